// Ref: the intrusive reference count every engine-facing object carries.
// A new object holds one reference; release() deletes it at zero.
#pragma once

namespace engine {

class Ref {
 public:
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;
  virtual ~Ref();

  void retain();
  // Drops one reference; the object is deleted when none is left.
  void release();
  // Hands one reference to the current autorelease pool, which releases it
  // when the pool is drained (once per frame). Returns this.
  Ref* autorelease();

  unsigned getReferenceCount() const { return referenceCount_; }

 protected:
  Ref() = default;

 private:
  unsigned referenceCount_ = 1;
};

}  // namespace engine
