// CallFunc, CallFuncN and CallFuncND.
#include "engine/action/CallFunc.h"

#include <utility>

#include "engine/base/CreateFunc.h"
#include "engine/base/Log.h"

namespace engine {

namespace {
// Runs a stored function once the action is updated, passing nothing, the target node, or the node
// and a data pointer. Each init() stores the function and uses accept() to refuse an empty one,
// which is what lets update() call it without a test.
bool accept(bool present) {
  WF_ASSERT(present, "CallFunc: callback is empty");
  return present;
}
}  // namespace

CallFunc* CallFunc::create(std::function<void()> callback) {
  return createAutoreleased<CallFunc>(std::move(callback));
}
bool CallFunc::init(std::function<void()> callback) {
  callback_ = std::move(callback);
  // Tests the member, since the parameter has just been moved from.
  return accept(static_cast<bool>(callback_));
}
CallFunc* CallFunc::clone() const { return create(callback_); }
void CallFunc::update(float) { callback_(); }

CallFuncN* CallFuncN::create(std::function<void(Node*)> callback) {
  return createAutoreleased<CallFuncN>(std::move(callback));
}
bool CallFuncN::init(std::function<void(Node*)> callback) {
  callback_ = std::move(callback);
  return accept(static_cast<bool>(callback_));
}
CallFuncN* CallFuncN::clone() const { return create(callback_); }
void CallFuncN::update(float) { callback_(target_); }

CallFuncND* CallFuncND::create(std::function<void(Node*, void*)> callback, void* data) {
  return createAutoreleased<CallFuncND>(std::move(callback), data);
}
bool CallFuncND::init(std::function<void(Node*, void*)> callback, void* data) {
  callback_ = std::move(callback);
  // Only the pointer is kept, and clones share it, so the data must outlive every copy that may
  // still run.
  data_ = data;
  return accept(static_cast<bool>(callback_));
}
CallFuncND* CallFuncND::clone() const { return create(callback_, data_); }
void CallFuncND::update(float) { callback_(target_, data_); }

}  // namespace engine
