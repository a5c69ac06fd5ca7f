#include "core/lifecycle/first_use.h"

#include <string>

#include "platform/kernel/kernel.h"

namespace nf {

FirstUseObjects::~FirstUseObjects() { DestroyAll(); }

void FirstUseObjects::Record(const char16_t* name, void (*destroy)(void*), void* object) {
  entries_.push_back({name, destroy, object});
}

void FirstUseObjects::DestroyAll() {
  while (!entries_.empty()) {
    Entry entry = entries_.back();
    entries_.pop_back();
    // The order is part of the module's contract with the host; leave a trace of it.
    std::u16string line = u"Nimbusfolio: released ";
    line += entry.name;
    line += u"\n";
    OutputDebugStringW(line.c_str());
    entry.destroy(entry.object);
  }
}

}  // namespace nf
