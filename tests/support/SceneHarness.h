// SceneHarness: runs a scene in-process the way the headless runner does —
// fixed 1/60-second frames on a fixed clock — opens registered screens as
// --start does, and lets a test inject touches and inspect the tree.
#pragma once

#include <gtest/gtest.h>
#include <json/json.h>

#include <string>
#include <typeinfo>

#include "engine/app/Director.h"
#include "engine/app/Scene.h"
#include "engine/app/ScreenRegistry.h"
#include "engine/app/StateDump.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Clock.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scheduler/Scheduler.h"

class SceneHarness {
 public:
  static constexpr float kStep = 1.0f / 60.0f;

  explicit SceneHarness(std::int64_t epoch = 1'800'000'000) {
    engine::Clock::setFixed(epoch);
    auto* d = engine::Director::getInstance();
    d->reset();
    d->setFrameSize(engine::Size(960, 640));
    d->setDesignResolutionSize(960, 640);
  }
  ~SceneHarness() {
    engine::Director::getInstance()->reset();
    engine::drainCurrentPool();
    engine::Clock::useSystem();
  }

  engine::Director& director() { return *engine::Director::getInstance(); }

  // Runs (or replaces with) `scene` and steps one frame so it has entered.
  void show(engine::Scene* scene) {
    if (director().getRunningScene()) director().replaceScene(scene);
    else director().runWithScene(scene);
    step();
  }

  // Opens the screen registered as `name` and shows it; null, failing the
  // test, when nothing is registered under that name.
  engine::Scene* showScreen(const std::string& name, const std::string& argument = "") {
    engine::Scene* scene = engine::screens::create(name, argument);
    EXPECT_NE(scene, nullptr) << "no screen \"" << name << "\"";
    if (scene) show(scene);
    return scene;
  }
  // The layer a registered screen's scene holds first, as T; null when the
  // running scene holds something else.
  template <class T>
  T* screenLayer() {
    engine::Scene* scene = director().getRunningScene();
    if (!scene || scene->getChildren().empty()) return nullptr;
    return dynamic_cast<T*>(scene->getChildren().front());
  }

  void step(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      director().applyPendingScene();
      director().mainLoop(kStep);
      engine::Clock::advance(kStep);
    }
  }
  void stepSeconds(float seconds) { step(static_cast<int>(seconds * 60.0f + 0.5f)); }

  void down(float x, float y, int id = 0) { touches().touchesBegan({{id, engine::TouchPoint(x, y)}}); }
  void move(float x, float y, int id = 0) { touches().touchesMoved({{id, engine::TouchPoint(x, y)}}); }
  void up(float x, float y, int id = 0) { touches().touchesEnded({{id, engine::TouchPoint(x, y)}}); }
  void tap(float x, float y, int id = 0) {
    down(x, y, id);
    up(x, y, id);
  }

  // The first node named `name` in the running scene, depth first.
  engine::Node* find(const std::string& name) {
    auto* scene = director().getRunningScene();
    return scene ? findIn(scene, name) : nullptr;
  }

  // The first node of exactly type T in the running scene, depth first.
  template <class T>
  T* findOfType() {
    return dynamic_cast<T*>(findOfType(director().getRunningScene(), typeid(T)));
  }

  Json::Value dump() { return engine::state_dump::build(director().getTotalFrames()); }

 private:
  engine::TouchDispatcher& touches() { return director().getTouchDispatcher(); }
  static engine::Node* findOfType(engine::Node* node, const std::type_info& type) {
    if (!node) return nullptr;
    if (typeid(*node) == type) return node;
    for (engine::Node* child : node->getChildren())
      if (engine::Node* hit = findOfType(child, type)) return hit;
    return nullptr;
  }
  static engine::Node* findIn(engine::Node* node, const std::string& name) {
    if (node->getName() == name) return node;
    for (engine::Node* child : node->getChildren())
      if (engine::Node* hit = findIn(child, name)) return hit;
    return nullptr;
  }
};
