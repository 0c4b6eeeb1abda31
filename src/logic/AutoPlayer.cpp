/*
 * Plays battles without a player: once per frame it looks at the running scene and sends touches
 * to the dispatcher as fingers would. step() tries its choices in a fixed order: lift a pending
 * tap, let go when no battle can be played, slash during the super skill, then tap the super
 * skill, an item or a weapon, and otherwise aim. Taps, aiming and slashes stretch over several
 * frames, so their progress is kept in members between calls. Aiming and slashing share one
 * finger, which must be lifted before the other use presses it.
 */
#include "logic/AutoPlayer.h"

#include <cmath>
#include <limits>

#include "engine/app/Director.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scheduler/Scheduler.h"
#include "engine/ui/Widget.h"
#include "logic/BattleLayer.h"
#include "logic/BattleScene.h"
#include "logic/Enemy.h"
#include "logic/Hero.h"
#include "logic/Weapon.h"

namespace {
AutoPlayer* gBot = nullptr;
constexpr const char* kKey = "AutoPlayer";
// After the scene's own updates, so the bot sees the finished frame.
constexpr int kPriority = 100000;
constexpr int kTapPause = 6;        // frames between UI taps
constexpr int kStrokeFrames = 4;    // frames one slash takes
constexpr float kHurt = 0.5f;       // share of hit points below which items are used

engine::TouchDispatcher& touches() { return engine::Director::getInstance()->getTouchDispatcher(); }

// An enemy in state EAS_None does not count as a target either.
bool alive(Enemy* enemy) {
  const int state = enemy->getActionState();
  return enemy->getIsActive() && state != EAS_Dead && state != EAS_Removed && state != EAS_None;
}

// Fighter positions belong to the battle layer, while touches and widget boxes are in world space,
// so targets pass through here before they are compared or pressed.
engine::Vec2 onScreen(BattleLayer* battle, const engine::Vec2& layerPoint) {
  return battle->convertToWorldSpace(layerPoint);
}
}  // namespace

void AutoPlayer::install() {
  if (gBot) return;
  gBot = new AutoPlayer();
  engine::Director::getInstance()->getScheduler().scheduleUpdate(gBot, kPriority, false,
                                                                 [](float) { if (gBot) gBot->step(); });
}

void AutoPlayer::uninstall() {
  if (!gBot) return;
  // Unscheduled before the delete, because the scheduler knows the update by this pointer.
  engine::Director::getInstance()->getScheduler().unscheduleUpdate(gBot);
  delete gBot;
  gBot = nullptr;
}

bool AutoPlayer::isInstalled() { return gBot != nullptr; }

void AutoPlayer::press(int finger, const engine::Vec2& at) {
  touches().touchesBegan({{finger, at}});
}
void AutoPlayer::drag(int finger, const engine::Vec2& to) { touches().touchesMoved({{finger, to}}); }
void AutoPlayer::lift(int finger, const engine::Vec2& at) { touches().touchesEnded({{finger, at}}); }

void AutoPlayer::liftAim() {
  // The flag pairs each lift with one press, so callers may call this without knowing whether the
  // finger is down.
  if (!aimDown_) return;
  lift(kAimFinger, aimAt_);
  aimDown_ = false;
}

engine::ui::Widget* AutoPlayer::findWidget(engine::Node* root, const char* name) {
  if (!root) return nullptr;
  // Searches depth first. A node that has the name but is no widget does not end the search; its
  // children are still looked through.
  if (root->getName() == name)
    if (auto* widget = dynamic_cast<engine::ui::Widget*>(root)) return widget;
  for (engine::Node* child : root->getChildren())
    if (engine::ui::Widget* hit = findWidget(child, name)) return hit;
  return nullptr;
}

void AutoPlayer::collectTouchable(engine::Node* node, std::vector<engine::ui::Widget*>& out) {
  // A hidden node or a disabled widget cuts off its whole subtree, not just itself.
  if (!node->isVisible()) return;
  if (auto* widget = dynamic_cast<engine::ui::Widget*>(node)) {
    if (!widget->isEnabled()) return;
    if (widget->isTouchEnabled()) out.push_back(widget);
  }
  for (engine::Node* child : node->getChildren()) collectTouchable(child, out);
}

bool AutoPlayer::tapWidget(engine::ui::Widget* widget) {
  if (!widget || !widget->isShownInTree() || !widget->isTouchEnabled() || !widget->isEnabled()) return false;
  // The aiming finger goes up first, so the tap is the only touch that is down.
  liftAim();
  const engine::Rect box = widget->getWorldBoundingBox();
  tapAt_ = engine::Vec2(box.origin.x + box.size.width * 0.5f, box.origin.y + box.size.height * 0.5f);
  press(kTapFinger, tapAt_);
  tapDown_ = true;
  waitFrames_ = kTapPause;
  return true;
}

Enemy* AutoPlayer::mostDangerousEnemy(BattleLayer* battle) {
  Hero* hero = battle ? battle->getHero() : nullptr;
  if (!hero) return nullptr;
  const engine::Vec2 h = hero->getActualPosition();
  // While the hero is well, the end enemy on screen is the one that matters:
  // the crowd keeps coming until it falls.
  Enemy* end = battle->getEndEnemy();
  // The end enemy wins over nearer ones only while it is alive, not behind the hero, and the hero
  // has at least half of the maximum hit points.
  if (end && alive(end) && end->getActualPosition().x >= h.x && hero->getHitPoints() >= hero->getMaxHitPoints() * kHurt)
    return end;
  Enemy* best = nullptr;
  float bestScore = std::numeric_limits<float>::max();
  for (Enemy* enemy : battle->getEnemys()) {
    if (!alive(enemy)) continue;
    const engine::Vec2 e = enemy->getActualPosition();
    if (e.x < h.x) continue;  // behind the hero: the aim cannot turn there
    const float distance = std::sqrt((e.x - h.x) * (e.x - h.x) + (e.y - h.y) * (e.y - h.y));
    // The score is how far the enemy is from its own cast distance, and the lowest wins: at 500
    // with a cast distance of 400 it scores 100 and beats one at 200 with 50, which scores 150.
    const float score = distance - static_cast<float>(enemy->getCastDistance());
    if (score < bestScore) {
      bestScore = score;
      best = enemy;
    }
  }
  return best;
}

std::optional<engine::Vec2> AutoPlayer::freeAimPoint(BattleScene* scene, const engine::Vec2& hero,
                                                    const engine::Vec2& target) {
  std::vector<engine::ui::Widget*> widgets;
  if (engine::Node* ui = scene->getBattleUILayer()) collectTouchable(ui, widgets);
  const engine::Size win = engine::Director::getInstance()->getWinSize();
  // All shares lie on the line from hero to target, so the direction of the shot stays the same.
  // The target itself comes first, then nearer points, then points beyond. With the hero at (100,
  // 300) and a covered target at (900, 300), the next try is (740, 300).
  for (float share : {1.0f, 0.8f, 0.6f, 0.45f, 0.3f, 1.3f, 1.6f}) {
    const engine::Vec2 p = hero + (target - hero) * share;
    if (p.x < 0 || p.y < 0 || p.x >= win.width || p.y >= win.height) continue;
    bool covered = false;
    for (engine::ui::Widget* widget : widgets)
      if (widget->getWorldBoundingBox().containsPoint(p)) covered = true;
    if (!covered) return p;
  }
  return std::nullopt;
}

void AutoPlayer::step() {
  // Comes before the scene checks, so the finger is lifted even when the tap has changed the scene
  // or ended the battle.
  if (tapDown_) {  // every tap lifts on the frame after it went down
    lift(kTapFinger, tapAt_);
    tapDown_ = false;
    return;
  }
  auto* scene = dynamic_cast<BattleScene*>(engine::Director::getInstance()->getRunningScene());
  BattleLayer* battle = scene ? scene->getBattleLayer() : nullptr;
  Hero* hero = battle ? battle->getHero() : nullptr;
  // A hero implies a scene and a battle, so the tests after the first may use battle freely. Both
  // finger uses are released before waiting.
  if (!hero || !battle->isRunning() || battle->isStageEnded() || !touches().isDispatchEvents()) {
    liftAim();
    endStroke();
    return;
  }
  if (battle->getIsInSuperSkillState()) {
    liftAim();
    slash(battle);
    return;
  }
  // The super skill may end in mid-stroke; its finger must be up before aim() presses the same
  // one.
  endStroke();
  // A tap in frame 0 lifts in frame 1, frames 2 to 7 count the pause down, and frame 8 is the
  // first to act again.
  if (waitFrames_ > 0) {
    --waitFrames_;
    return;
  }
  engine::Node* ui = scene->getBattleUILayer();

  // Super skill at full power.
  if (hero->getMaxPowerValue() > 0 && hero->getPowerValue() >= hero->getMaxPowerValue() &&
      tapWidget(findWidget(ui, "superskill")))
    return;

  // An item when hurt.
  if (hero->getHitPoints() < hero->getMaxHitPoints() * kHurt) {
    if (engine::ui::Widget* row = findWidget(ui, "bg_item")) {
      std::vector<engine::ui::Widget*> icons;
      collectTouchable(row, icons);
      // Icons without a user object are passed over, and a refused tap moves on to the next icon.
      for (engine::ui::Widget* icon : icons)
        if (icon->getUserObject() && tapWidget(icon)) return;
    }
  }

  // Another weapon when this one overheats.
  Weapon* weapon = hero->getCurrentWeapon();
  if (weapon && weapon->getIsInForceCooldown()) {
    engine::RefVector<Weapon>& weapons = hero->getWeapons();
    engine::ui::Widget* column = findWidget(ui, "bg_weapon");
    // A weapon's icon is recognised by its tag, which must equal the weapon's index in the hero's
    // list. Without the column the loop does not run.
    for (std::size_t i = 0; column && i < weapons.size(); ++i) {
      if (weapons.at(i) == weapon || weapons.at(i)->getIsInForceCooldown()) continue;
      std::vector<engine::ui::Widget*> icons;
      collectTouchable(column, icons);
      for (engine::ui::Widget* icon : icons)
        if (icon->getTag() == static_cast<int>(i) && tapWidget(icon)) return;
    }
  }
  aim(scene, battle);
}

void AutoPlayer::aim(BattleScene* scene, BattleLayer* battle) {
  Hero* hero = battle->getHero();
  Enemy* target = mostDangerousEnemy(battle);
  if (!target) {
    liftAim();
    return;
  }
  const engine::Vec2 heroOnScreen = onScreen(battle, hero->getActualPosition());
  const std::optional<engine::Vec2> point =
      freeAimPoint(scene, heroOnScreen, onScreen(battle, target->getActualPosition()));
  if (!point) {
    liftAim();
    return;
  }
  Weapon* weapon = hero->getCurrentWeapon();
  const bool charging = weapon && weapon->getSkillIsCharge() == 1;
  if (chargeRelease_) {
    chargeRelease_ = false;
    return;  // one frame with the finger up, so the next press starts a new charge
  }
  // The press takes a frame of its own; later frames drag the held finger after the moving target.
  if (!aimDown_) {
    aimAt_ = *point;
    press(kAimFinger, aimAt_);
    aimDown_ = true;
    return;
  }
  aimAt_ = *point;
  drag(kAimFinger, aimAt_);
  // At full charge the finger lifts in this frame, stays up in the next and presses again in the
  // one after.
  if (charging && weapon->getChargePercent() >= 100.0f) {
    liftAim();
    chargeRelease_ = true;
  }
}

void AutoPlayer::endStroke() {
  if (strokeFrame_ < 0) return;
  // A stroke cut short is lifted at its planned end point, wherever the finger had got to.
  lift(kAimFinger, strokeTo_);
  strokeFrame_ = -1;
}

void AutoPlayer::slash(BattleLayer* battle) {
  // A negative strokeFrame_ means no stroke is running. This call only presses; the next three
  // drag to 1/4, 2/4 and 3/4 of the way, and the fourth lifts at the end.
  if (strokeFrame_ < 0) {
    Enemy* target = mostDangerousEnemy(battle);
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    const engine::Vec2 centre = target ? onScreen(battle, target->getActualPosition())
                                       : engine::Vec2(win.width * 0.6f, win.height * 0.5f);
    // Alternate diagonal strokes through the target.
    const float dir = (strokeCount_++ % 2 == 0) ? 1.0f : -1.0f;
    // With dir = 1 the stroke falls from (-160, 120) to (160, -120) around the centre, which is
    // (80, -60) per frame; with dir = -1 it rises.
    strokeFrom_ = centre + engine::Vec2(-160.0f, 120.0f * dir);
    strokeTo_ = centre + engine::Vec2(160.0f, -120.0f * dir);
    press(kAimFinger, strokeFrom_);
    strokeFrame_ = 1;
    return;
  }
  const float t = static_cast<float>(strokeFrame_) / kStrokeFrames;
  const engine::Vec2 at = strokeFrom_ + (strokeTo_ - strokeFrom_) * t;
  if (strokeFrame_ < kStrokeFrames) {
    drag(kAimFinger, at);
    ++strokeFrame_;
  } else {
    lift(kAimFinger, at);
    strokeFrame_ = -1;
  }
}
