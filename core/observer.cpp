#include "core/observer.h"

#include <algorithm>

CSubject::~CSubject() = default;

void CSubject::Attach(CObserver* observer) { m_observers.push_back(observer); }

void CSubject::Detach(CObserver* observer) {
  auto it = std::find(m_observers.begin(), m_observers.end(), observer);
  if (it == m_observers.end()) return;
  size_t removed = static_cast<size_t>(it - m_observers.begin());
  m_observers.erase(it);
  // A walk at or past the removed place steps back one, so its next step lands on the element that moved
  // into the gap (unsigned wrap-around from 0 is undone by that step).
  for (size_t* walk : m_walks) {
    if (removed <= *walk) --*walk;
  }
}

void CSubject::Notify() {
  size_t position = 0;
  struct WalkRecord {
    std::vector<size_t*>& walks;
    size_t* position;
    WalkRecord(std::vector<size_t*>& w, size_t* p) : walks(w), position(p) { walks.push_back(p); }
    ~WalkRecord() { walks.erase(std::find(walks.begin(), walks.end(), position)); }
  } record(m_walks, &position);
  for (; position < m_observers.size(); ++position) {
    if (CObserver* observer = m_observers[position]) observer->Update(this);
  }
}
