// ActionObject: one named widget action of a layout file, bound to the
// widget tree last loaded from that file. Playing it runs its keyframes on
// the tree's widgets in frame steps of the unit time; it is driven by a
// schedule of the tree's root, so it runs while that tree is on the running
// scene and stops with it.
#pragma once

#include <functional>
#include <string>

#include "engine/base/Ref.h"
#include "engine/ui/LayoutDef.h"

namespace engine::ui {

class Widget;

class ActionObject : public Ref {
 public:
  using Callback = std::function<void()>;

  const std::string& getName() const { return def_.name; }
  // Seconds per frame (the game times its sounds by it).
  float getUnitTime() const { return def_.unitTime; }
  // Values at or below 0 are refused.
  void setUnitTime(float seconds);
  bool getLoop() const { return def_.loop; }
  void setLoop(bool loop) { def_.loop = loop; }
  // The last keyframe's time: its frame number times the unit time.
  float getTotalTime() const;
  // Seconds since the (current loop of the) play began.
  float getCurrentTime() const { return static_cast<float>(elapsed_); }

  // Starts from frame 0 (again, when playing): the first frame's values are
  // set at once. Without a bound tree it logs and does nothing.
  void play();
  // The same, with `callback` replacing the end callback.
  void play(Callback callback);
  // Stops where it is; the end callback does not run.
  void stop();
  bool isPlaying() const { return playing_; }
  // Runs once when a play that does not loop reaches its end (the end
  // values already set). Looping actions never end.
  void setCallback(Callback callback) { callback_ = std::move(callback); }

  // ---- for the action manager ----
  explicit ActionObject(ActionDef def) : def_(std::move(def)) {}
  void setDefinition(ActionDef def);
  // Null unbinds. The manager keeps the binding valid (the root's
  // destructor unbinds it).
  void bind(Widget* root);
  Widget* getRoot() const { return root_; }

 private:
  void tick(float dt);
  void applyAt(double seconds);
  std::string timerKey() const { return "ui.action." + def_.name; }

  ActionDef def_;
  Widget* root_ = nullptr;
  bool playing_ = false;
  double elapsed_ = 0;
  Callback callback_;
};

}  // namespace engine::ui
