// The create() pattern of engine-facing objects: construct, run init(args...),
// and hand back an autoreleased object, or null (object deleted) when init
// reports failure.
#pragma once

#include <new>
#include <utility>

namespace engine {

template <class T, class... Args>
T* createAutoreleased(Args&&... args) {
  T* object = new (std::nothrow) T();
  if (object && object->init(std::forward<Args>(args)...)) {
    object->autorelease();
    return object;
  }
  delete object;
  return nullptr;
}

}  // namespace engine

// Declares `static T* create()` running T::init() inside the class, so it also
// works for classes whose constructor is not public.
#define WF_CREATE_FUNC(T)                        \
  static T* create() {                           \
    T* object = new (std::nothrow) T();          \
    if (object && object->init()) {              \
      object->autorelease();                     \
      return object;                             \
    }                                            \
    delete object;                               \
    return nullptr;                              \
  }
