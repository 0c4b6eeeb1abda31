// Instant actions that call game code: CallFunc (no arguments), CallFuncN
// (the node) and CallFuncND (the node and a data pointer). The callback may
// remove the node or stop its actions, including the sequence it is in.
#pragma once

#include <functional>

#include "engine/action/Action.h"

namespace engine {

class CallFunc : public ActionInstant {
 public:
  static CallFunc* create(std::function<void()> callback);
  bool init(std::function<void()> callback);
  CallFunc* clone() const override;
  void update(float t) override;

 private:
  std::function<void()> callback_;
};

class CallFuncN : public ActionInstant {
 public:
  static CallFuncN* create(std::function<void(Node*)> callback);
  bool init(std::function<void(Node*)> callback);
  CallFuncN* clone() const override;
  void update(float t) override;

 private:
  std::function<void(Node*)> callback_;
};

class CallFuncND : public ActionInstant {
 public:
  static CallFuncND* create(std::function<void(Node*, void*)> callback, void* data);
  bool init(std::function<void(Node*, void*)> callback, void* data);
  CallFuncND* clone() const override;
  void update(float t) override;

 private:
  std::function<void(Node*, void*)> callback_;
  void* data_ = nullptr;
};

}  // namespace engine
