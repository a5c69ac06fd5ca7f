// Objects that live as long as the module and are built on first use. Each one is recorded when it is
// made; at unload they are destroyed in the reverse order of their creation, before the values built at
// load (the record list is the last of those, so it goes first).
#pragma once

#include <utility>
#include <vector>

namespace nf {

class FirstUseObjects {
 public:
  FirstUseObjects() = default;
  ~FirstUseObjects();
  FirstUseObjects(const FirstUseObjects&) = delete;
  FirstUseObjects& operator=(const FirstUseObjects&) = delete;

  void Record(const char16_t* name, void (*destroy)(void*), void* object);
  // Destroys every recorded object, newest first. Runs once; later records are destroyed by the next call.
  void DestroyAll();

 private:
  struct Entry {
    const char16_t* name;
    void (*destroy)(void*);
    void* object;
  };
  std::vector<Entry> entries_;
};

FirstUseObjects& GetFirstUseObjects();

// The slot of one first-use object: a plain pointer, so it needs no construction order of its own.
template <class T>
class FirstUse {
 public:
  constexpr explicit FirstUse(const char16_t* name) : name_(name) {}

  template <class... Args>
  T& Get(Args&&... args) {
    if (!object_) {
      object_ = new T(std::forward<Args>(args)...);
      GetFirstUseObjects().Record(name_, &FirstUse::Destroy, this);
    }
    return *object_;
  }
  bool Exists() const { return object_ != nullptr; }
  T* Peek() const { return object_; }

 private:
  static void Destroy(void* self) {
    auto* slot = static_cast<FirstUse*>(self);
    T* object = slot->object_;
    slot->object_ = nullptr;
    delete object;
  }
  const char16_t* name_;
  T* object_ = nullptr;
};

}  // namespace nf
