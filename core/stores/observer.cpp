#include "core/stores/observer.h"

#include <algorithm>

CSubject::~CSubject() = default;

void CSubject::Attach(CObserver* observer) { m_observers.push_back(observer); }

void CSubject::Detach(CObserver* observer) {
  auto it = std::find(m_observers.begin(), m_observers.end(), observer);
  if (it == m_observers.end()) return;
  std::ptrdiff_t removed = it - m_observers.begin();
  m_observers.erase(it);
  // A walk at or past the removed place steps back one, so its next step lands on the element that moved
  // into the gap.
  for (std::ptrdiff_t* walk : m_walks) {
    if (removed <= *walk) --*walk;
  }
}

void CSubject::Notify() {
  std::ptrdiff_t position = 0;
  struct WalkRecord {
    std::vector<std::ptrdiff_t*>& walks;
    std::ptrdiff_t* position;
    WalkRecord(std::vector<std::ptrdiff_t*>& w, std::ptrdiff_t* p) : walks(w), position(p) { walks.push_back(p); }
    ~WalkRecord() { walks.erase(std::find(walks.begin(), walks.end(), position)); }
  } record(m_walks, &position);
  for (; position < static_cast<std::ptrdiff_t>(m_observers.size()); ++position) {
    if (CObserver* observer = m_observers[static_cast<size_t>(position)]) observer->Update(this);
  }
}
