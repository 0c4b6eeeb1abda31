// RefVector<T>: an ordered list of Ref objects that holds one reference on
// each element while it is in the list (the game's lists of enemies,
// projectiles and icons). Null elements are refused.
#pragma once

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <vector>

#include "engine/base/Assert.h"

namespace engine {

template <class T>
class RefVector {
 public:
  using const_iterator = typename std::vector<T*>::const_iterator;
  using const_reverse_iterator = typename std::vector<T*>::const_reverse_iterator;

  RefVector() = default;
  RefVector(std::initializer_list<T*> objects) {
    reserve(objects.size());
    for (T* object : objects) pushBack(object);
  }
  RefVector(const RefVector& other) : items_(other.items_) { retainAll(); }
  RefVector(RefVector&& other) noexcept : items_(std::move(other.items_)) { other.items_.clear(); }
  RefVector& operator=(const RefVector& other) {
    if (this != &other) {
      RefVector copy(other);
      swap(copy);
    }
    return *this;
  }
  RefVector& operator=(RefVector&& other) noexcept {
    if (this != &other) {
      clear();
      items_.swap(other.items_);
    }
    return *this;
  }
  ~RefVector() { clear(); }

  void reserve(std::size_t n) { items_.reserve(n); }
  std::size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }

  // Element access; at() of an index past the end logs and returns null.
  T* at(std::size_t index) const {
    WF_ASSERT(index < items_.size(), "RefVector index out of range");
    return index < items_.size() ? items_[index] : nullptr;
  }
  T* front() const { return empty() ? nullptr : items_.front(); }
  T* back() const { return empty() ? nullptr : items_.back(); }
  const std::vector<T*>& data() const { return items_; }

  bool contains(const T* object) const { return std::find(items_.begin(), items_.end(), object) != items_.end(); }
  // The index of the first occurrence, or -1.
  long getIndex(const T* object) const {
    auto it = std::find(items_.begin(), items_.end(), object);
    return it == items_.end() ? -1 : static_cast<long>(it - items_.begin());
  }

  void pushBack(T* object) {
    if (!accept(object)) return;
    object->retain();
    items_.push_back(object);
  }
  void pushBack(const RefVector& other) {
    for (T* object : RefVector(other)) pushBack(object);  // copy: `other` may be *this
  }
  // Inserts before `index` (at the end when index == size()).
  void insert(std::size_t index, T* object) {
    if (!accept(object)) return;
    if (index > items_.size()) index = items_.size();
    object->retain();
    items_.insert(items_.begin() + static_cast<long>(index), object);
  }
  // Puts `object` at `index` in place of the element there.
  void replace(std::size_t index, T* object) {
    WF_ASSERT(index < items_.size(), "RefVector index out of range");
    if (index >= items_.size() || !accept(object)) return;
    object->retain();
    T* old = items_[index];
    items_[index] = object;
    old->release();
  }

  void popBack() {
    if (empty()) return;
    T* last = items_.back();
    items_.pop_back();
    last->release();
  }
  // Removes the first occurrence (every occurrence when `all`); true when found.
  bool erase(T* object, bool all = false) {
    bool found = false;
    for (auto it = items_.begin(); it != items_.end();) {
      if (*it == object) {
        it = items_.erase(it);
        object->release();
        found = true;
        if (!all) break;
      } else {
        ++it;
      }
    }
    return found;
  }
  void eraseAt(std::size_t index) {
    WF_ASSERT(index < items_.size(), "RefVector index out of range");
    if (index >= items_.size()) return;
    T* object = items_[index];
    items_.erase(items_.begin() + static_cast<long>(index));
    object->release();
  }
  // Releases every element. The list is emptied first, so a destructor that
  // looks at this list sees it empty.
  void clear() {
    std::vector<T*> old;
    old.swap(items_);
    for (T* object : old) object->release();
  }

  void swap(RefVector& other) noexcept { items_.swap(other.items_); }

  const_iterator begin() const { return items_.begin(); }
  const_iterator end() const { return items_.end(); }
  const_reverse_iterator rbegin() const { return items_.rbegin(); }
  const_reverse_iterator rend() const { return items_.rend(); }

 private:
  static bool accept(const T* object) {
    WF_ASSERT(object != nullptr, "RefVector refuses null elements");
    return object != nullptr;
  }
  void retainAll() {
    for (T* object : items_) object->retain();
  }

  std::vector<T*> items_;
};

}  // namespace engine
