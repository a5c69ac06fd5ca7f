// A small observer pattern: the places store tells its observers (the File-page painter, the site
// pages) when an account's folders change or an account is dropped.
#pragma once

#include <cstddef>
#include <vector>

class CSubject;

class CObserver {
 public:
  virtual ~CObserver() = default;
  virtual void Update(CSubject* subject) = 0;
};

class CSubject {
 public:
  CSubject() = default;
  // Forgets the observers without telling them.
  virtual ~CSubject();
  CSubject(const CSubject&) = delete;
  CSubject& operator=(const CSubject&) = delete;

  // Appends, without looking for an earlier occurrence.
  virtual void Attach(CObserver* observer);
  // Removes the first occurrence; nothing when absent.
  virtual void Detach(CObserver* observer);
  // Update on every non-null observer in list order. An observer may detach itself or others, attach
  // others or notify again from within Update: one removed before its turn is not called, and the walk
  // ends at the list's current end.
  virtual void Notify();

  const std::vector<CObserver*>& observers() const { return m_observers; }

 protected:
  std::vector<CObserver*> m_observers;

 private:
  // The positions of the notifications under way, kept in step with removals.
  std::vector<std::ptrdiff_t*> m_walks;
};
