// AutoPlayer: the --autoplay bot. Each frame it looks at the running battle
// and plays it through the touch dispatcher, as a player's fingers would:
// it aims at the most dangerous enemy, holds charge weapons to full, changes
// weapon on overheat, uses items when hurt and slashes with the super skill.
#pragma once

#include <optional>
#include <vector>

#include "engine/math/Vec2.h"

class BattleLayer;
class BattleScene;
class Enemy;
class Hero;

namespace engine {
class Node;
namespace ui {
class Widget;
}
}  // namespace engine

class AutoPlayer {
 public:
  // Starts the bot on the director's scheduler (once; later calls do nothing).
  static void install();
  static void uninstall();
  static bool isInstalled();

  // One decision: what the fingers do this frame.
  void step();

  // The enemy the bot shoots at: the end enemy once it is on screen while
  // the hero is well, else the living, visible one that is closest to having
  // the hero in its attack range; null when there is none.
  static Enemy* mostDangerousEnemy(BattleLayer* battle);

 private:
  static constexpr int kAimFinger = 0;
  static constexpr int kTapFinger = 1;

  void aim(BattleScene* scene, BattleLayer* battle);
  void slash(BattleLayer* battle);
  bool tapWidget(engine::ui::Widget* widget);
  void press(int finger, const engine::Vec2& at);
  void drag(int finger, const engine::Vec2& to);
  void lift(int finger, const engine::Vec2& at);
  void liftAim();
  void endStroke();
  // A point on the line from the hero through `target` that no touchable
  // widget of the battle UI covers (only the aim's direction counts).
  static std::optional<engine::Vec2> freeAimPoint(BattleScene* scene, const engine::Vec2& hero,
                                                 const engine::Vec2& target);
  static engine::ui::Widget* findWidget(engine::Node* root, const char* name);
  static void collectTouchable(engine::Node* node, std::vector<engine::ui::Widget*>& out);

  bool aimDown_ = false;
  engine::Vec2 aimAt_;
  bool chargeRelease_ = false;  // a charged shot was released; press again next frame
  bool tapDown_ = false;
  engine::Vec2 tapAt_;
  int waitFrames_ = 0;          // frames to leave the UI alone after a tap
  // Super-skill stroke in progress.
  int strokeFrame_ = -1;
  engine::Vec2 strokeFrom_, strokeTo_;
  int strokeCount_ = 0;
};
