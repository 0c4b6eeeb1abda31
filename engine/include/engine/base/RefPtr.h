// RefPtr<T>: an owning handle on a Ref-counted object. Copies retain, the
// destructor releases; adopt() takes over a reference the caller already owns
// (a +1 pointer such as TemplateMgr::get<T> returns).
#pragma once

#include <cstddef>
#include <type_traits>
#include <utility>

namespace engine {

template <class T>
class RefPtr {
 public:
  RefPtr() noexcept = default;
  RefPtr(std::nullptr_t) noexcept {}
  // Retains `object` (an autoreleased object from create() stays alive).
  RefPtr(T* object) noexcept : object_(object) { retainObject(); }
  RefPtr(const RefPtr& other) noexcept : object_(other.object_) { retainObject(); }
  RefPtr(RefPtr&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  RefPtr(const RefPtr<U>& other) noexcept : object_(other.get()) { retainObject(); }
  ~RefPtr() { releaseObject(); }

  RefPtr& operator=(const RefPtr& other) noexcept {
    reset(other.object_);
    return *this;
  }
  RefPtr& operator=(RefPtr&& other) noexcept {
    if (this != &other) {
      releaseObject();
      object_ = std::exchange(other.object_, nullptr);
    }
    return *this;
  }
  RefPtr& operator=(T* object) noexcept {
    reset(object);
    return *this;
  }
  RefPtr& operator=(std::nullptr_t) noexcept {
    reset();
    return *this;
  }

  // Wraps a pointer whose reference the caller already holds, without retaining.
  [[nodiscard]] static RefPtr adopt(T* object) noexcept {
    RefPtr handle;
    handle.object_ = object;
    return handle;
  }

  // Points at `object` (retained) and releases the previous one.
  void reset(T* object = nullptr) noexcept {
    if (object) object->retain();  // first, so resetting to the same object is safe
    T* old = std::exchange(object_, object);
    if (old) old->release();
  }

  T* get() const noexcept { return object_; }
  T* operator->() const noexcept { return object_; }
  T& operator*() const noexcept { return *object_; }
  explicit operator bool() const noexcept { return object_ != nullptr; }

  void swap(RefPtr& other) noexcept { std::swap(object_, other.object_); }

  friend bool operator==(const RefPtr& a, const RefPtr& b) noexcept { return a.object_ == b.object_; }
  friend bool operator==(const RefPtr& a, const T* b) noexcept { return a.object_ == b; }
  friend bool operator==(const RefPtr& a, std::nullptr_t) noexcept { return a.object_ == nullptr; }

 private:
  void retainObject() noexcept {
    if (object_) object_->retain();
  }
  void releaseObject() noexcept {
    if (object_) std::exchange(object_, nullptr)->release();
  }

  T* object_ = nullptr;
};

}  // namespace engine
