// SchedulerTarget: whose callbacks a schedule belongs to. A Ref-derived
// pointer is keyed by its Ref part and retained while its callbacks run;
// any other pointer is only a key. Pass the same object the same way each time.
#pragma once

#include "engine/base/Ref.h"

namespace engine {

class SchedulerTarget {
 public:
  SchedulerTarget(Ref* object) : key_(object), ref_(object) {}
  SchedulerTarget(const Ref* object) : key_(object) {}
  SchedulerTarget(const void* object) : key_(object) {}

  const void* key() const { return key_; }
  // The object to retain during dispatch, or null for plain keys and const lookups.
  Ref* ref() const { return ref_; }

 private:
  const void* key_ = nullptr;
  Ref* ref_ = nullptr;
};

}  // namespace engine
