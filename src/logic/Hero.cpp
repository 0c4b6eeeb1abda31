// The hero: statistics and level, aiming and firing, movements, items,
// gains, equipment sums, body and death.
#include "logic/Hero.h"

#include <box2d/box2d.h>

#include <cmath>

#include "common/AdsMgr.h"
#include "common/LuaHelper.h"
#include "common/SoundMgr.h"
#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/math/Size.h"
#include "logic/BUFF.h"
#include "logic/BattleLayer.h"
#include "logic/PhysicsDefs.h"
#include "logic/Player.h"
#include "logic/Skill.h"
#include "logic/UI/Game.h"
#include "template/TemplateMgr.h"

namespace {

constexpr const char* kTag = "Hero";

// Whether record `sn` exists and has member `key` (what tells its kind).
bool recordHas(int sn, const char* key) {
  const TemplateMgr* mgr = TemplateMgr::getInstance();
  if (!mgr) return false;
  const Json::Value& record = mgr->getRecord(sn);
  // The object test must come first: JsonCpp's isMember() may only be asked of an object or a null
  // value.
  return record.isObject() && record.isMember(key);
}

}  // namespace

Hero::Hero() = default;
Hero::~Hero() { LuaHelper::forgetUsertype(this); }

bool Hero::init() {
  if (!ActionSprite::init()) return false;
  heroActionState_ = 0;  // so the first idle() plays its movement
  walkSpeed_ = maxWalkSpeed_ = static_cast<float>(speed);
  setStats(static_cast<float>(initHP), static_cast<float>(initAttack), static_cast<float>(initDefence));
  maxPowerValue_ = initEnergy;
  // Centred on the position: at (300, 200) the box starts at (250, 150). setPosition() keeps this
  // centring afterwards from the box's own size.
  hitbox_ = engine::Rect(getPosition() - engine::Vec2(50.0f, 50.0f), engine::Size(100.0f, 100.0f));
  return true;
}

void Hero::setLevel(int level) {
  level_ = level;
  if (level == 1) {
    // Back to the init values too, so a reset hero does not keep a higher level's statistics.
    setStats(static_cast<float>(initHP), static_cast<float>(initAttack), static_cast<float>(initDefence));
    return;
  }
  // The first row with the level wins. Taking a row goes through setStats(), so a change of level
  // also restores the hero to full hit points.
  for (const HeroLevelUp& row : levelUp) {
    if (row.heroLevel != level) continue;
    setStats(static_cast<float>(row.hp), static_cast<float>(row.attack), static_cast<float>(row.defence));
    return;
  }
}

// Sets current values and maximums together, so each call refills the hero: at 40 of 100 hit
// points, a row with 120 leaves him at 120 of 120.
void Hero::setStats(float hitPoints, float attack, float defence) {
  hitPoints_ = maxHitPoints_ = hitPoints;
  attack_ = maxAttack_ = attack;
  defence_ = maxDefence_ = defence;
}

bool Hero::initArmature() {
  if (modelScale > 0.0f) setScale(modelScale);
  if (!initArmature(model.getName())) return false;
  baseAnimationSpeed_ = 0.5f;
  armature_->getAnimation().setSpeedScale(0.5f);
  // The hero's own movements report to animationEvent(), which takes him from firing back to the
  // aim pose or to walking. Without this callback a finished shot would leave him in EHAS_Attack.
  armature_->getAnimation().setMovementEventCallFunc(
      [this](engine::Armature* armature, engine::MovementEventType type, const std::string& name) {
        animationEvent(armature, type, name);
      });
  return true;
}

// ---- weapons and aiming ----

Weapon* Hero::getCurrentWeapon() const {
  // The sign is tested before the cast, which would turn -1 into a huge index. Null is an ordinary
  // answer here, and callers must expect it.
  if (currentWeaponIndex_ < 0 || static_cast<std::size_t>(currentWeaponIndex_) >= weapons_.size()) return nullptr;
  return weapons_.at(static_cast<std::size_t>(currentWeaponIndex_));
}

// The index is not checked against the list: one out of range is stored and leaves the hero
// without a current weapon. The angle is read before the switch because getCurrentWeapon() depends
// on the index; with no old weapon the new one starts at 0.
void Hero::changeCurrentWeapon(int index) {
  if (index == currentWeaponIndex_) return;
  float angle = 0.0f;
  if (Weapon* old = getCurrentWeapon()) {
    angle = old->getShootRadian();
    old->setIsInAttackState(false);
    old->stopCharge();
  }
  currentWeaponIndex_ = index;
  if (Weapon* now = getCurrentWeapon()) now->setShootRadian(angle);
}

Weapon* Hero::getEquipWeaponBySN(int weaponSN) const {
  for (Weapon* weapon : weapons_)
    if (weapon->getSN() == weaponSN) return weapon;
  return nullptr;
}

// Spreads the aim over the skeleton instead of turning it in one piece: for 1 radian the hips take
// 0.12, the trunk 0.25 and the head 0.2. Weapon hand 1 gives the second arm 0.6 instead of 0.25.
// Both hand cases cover the same four bones, so an angle of 0 clears them whichever of the two
// weapons set them. Bones the armature lacks are skipped.
void Hero::setCastRadian(float radians) {
  if (!armature_) return;
  auto turn = [&](const char* bone, float factor) {
    if (engine::Bone* b = armature_->getBone(bone)) b->setRotationOffset(radians * factor);
  };
  turn("crotch", 0.12f);
  for (const char* bone : {"scarf1", "scarf2", "belt", "body"}) turn(bone, 0.25f);
  for (const char* bone : {"hat", "hair", "head"}) turn(bone, 0.2f);
  const Weapon* weapon = getCurrentWeapon();
  const int hand = weapon ? weapon->weaponHand : 0;
  if (hand == 0) {
    for (const char* bone : {"arm1", "hand1", "arm2", "hand2"}) turn(bone, 0.25f);
  } else if (hand == 1) {
    for (const char* bone : {"arm1", "hand1"}) turn(bone, 0.25f);
    for (const char* bone : {"arm2", "hand2"}) turn(bone, 0.6f);
  }
}

engine::Vec2 Hero::getCastPosition() {
  const Weapon* weapon = getCurrentWeapon();
  const char* boneName = weapon && weapon->weaponHand != 0 ? "firepos1" : "firepos2";
  engine::Bone* bone = armature_ ? armature_->getBone(boneName) : nullptr;
  if (!bone) return getActualPosition();
  engine::Vec2 p = bone->getWorldPosition();
  // Effects are children of the battle layer, so its horizontal scroll is taken out: a bone at x =
  // 500 with the layer at -200 gives 700. Only x is corrected; y stays the world value.
  if (BattleLayer* layer = BattleLayer::getCurrentBattleLayer()) p.x -= layer->getPositionX();
  return p;
}

void Hero::playMovement(const std::string& name, int loop) {
  if (!armature_) return;
  auto& animation = armature_->getAnimation();
  animation.stop();
  animation.play(name, engine::ArmatureAnimation::kFromMovement, engine::ArmatureAnimation::kFromMovement, loop);
}

void Hero::showWeaponModel() {
  const Weapon* weapon = getCurrentWeapon();
  // A negative model index leaves the bone's present display as it is.
  if (!weapon || weapon->modelIndex < 0 || !armature_) return;
  if (engine::Bone* bone = armature_->getBone("weapon")) bone->changeDisplayWithIndex(weapon->modelIndex, true);
}

void Hero::readyAttack() {
  Weapon* weapon = getCurrentWeapon();
  showWeaponModel();
  const TemplateSkill* skill = weapon ? weapon->getSkill() : nullptr;
  if (skill) playMovement(skill->castAction + "_pre", 1);
  // Set even when there is no skill or armature to animate, because Cast() fires only from this
  // state or from EHAS_Attack.
  heroActionState_ = EHAS_Ready;
}

// The result tells whether the weapon readied a skill. The charge effect is only decoration, so
// every exit after that point returns true, even when the effect cannot be shown.
bool Hero::CreateReadySkill() {
  Weapon* weapon = getCurrentWeapon();
  if (!weapon || !weapon->CreateReadySkill()) return false;
  Skill* skill = weapon->getReadySkill();
  if (!skill || skill->isCharge != 1) return true;
  readyAttack();
  // An effect already on the layer is kept, so readying again neither stacks a second one nor
  // restarts its growth.
  if (chargeEffect_) return true;
  const std::string name = skill->charge.effect.getName();
  if (name.empty()) return true;
  engine::Armature* effect = engine::Armature::create(name);
  BattleLayer* layer = BattleLayer::getCurrentBattleLayer();
  if (!effect || !layer) return true;
  effect->getAnimation().playWithIndex(0, engine::ArmatureAnimation::kFromMovement,
                                       engine::ArmatureAnimation::kFromMovement, 1);
  effect->getAnimation().setMovementEventCallFunc(
      [this](engine::Armature* armature, engine::MovementEventType type, const std::string& movement) {
        animationEvent(armature, type, movement);
      });
  // The tag is how animationEvent() tells effects from the hero and removes them when their
  // movement ends.
  effect->setTag(kEffectTag);
  effect->setPosition(getCastPosition());
  layer->addChild(effect);
  const float s = skill->charge.effectScale > 0.0f ? skill->charge.effectScale : 1.0f;
  // Grows from a fifth of the full size over the longest charge time, given in milliseconds: scale
  // 1.5 and 2000 ms run from 0.3 to 1.5 in 2 seconds. A scale that is not positive counts as 1.
  effect->setScale(0.2f * s);
  effect->runAction(engine::ScaleTo::create(static_cast<float>(skill->charge.maxTimespan) / 1000.0f, s));
  // Remembered so that update() can keep it at the cast position and Cast() or knockout() can
  // remove it.
  chargeEffect_.reset(effect);
  return true;
}

void Hero::removeChargeEffect() {
  if (!chargeEffect_) return;
  chargeEffect_->removeFromParent();
  chargeEffect_.reset();
}

Skill* Hero::Cast() {
  if (heroActionState_ != EHAS_Ready && heroActionState_ != EHAS_Attack) return nullptr;
  Weapon* weapon = getCurrentWeapon();
  if (!weapon) return nullptr;
  // Nothing has changed on the hero up to here: when the weapon yields no skill, his state,
  // movement and charge effect all stay as they were.
  Skill* skill = weapon->Cast(weapon->getShootRadian());
  if (!skill) return nullptr;
  removeChargeEffect();
  // A cast movement already playing is not restarted, so rapid fire does not jump back to its
  // first frame with every shot. Automatic weapons loop it; others use the movement's own setting.
  if (armature_ && armature_->getAnimation().getCurrentMovementID() != skill->castAction) {
    showWeaponModel();
    playMovement(skill->castAction, weapon->isAutoFire == 1 ? 1 : engine::ArmatureAnimation::kFromMovement);
  }
  // With a short cool-down the effect shows at once. Otherwise it waits for the skill's ready
  // time: cool-down 500 and ready time 150 show it after 0.15 s.
  if (skill->coolDown <= 200) playWeaponCastEffect();
  else scheduleOnce([this](float dt) { playWeaponCastEffect(dt); }, static_cast<float>(skill->readyTime) / 1000.0f,
                    "castEffect");
  skill->setTargetType(1);
  skill->setOwner(this);
  heroActionState_ = EHAS_Attack;
  return skill;
}

void Hero::playWeaponCastEffect(float) {
  // Looked up when the effect plays, not when the shot was fired, so a delayed call uses whichever
  // weapon is current by then.
  Weapon* weapon = getCurrentWeapon();
  BattleLayer* layer = BattleLayer::getCurrentBattleLayer();
  if (!weapon || !layer || weapon->castEffect.empty()) return;
  engine::Armature* effect = engine::Armature::create(weapon->castEffect.getName());
  if (!effect) return;
  effect->setTag(kEffectTag);
  effect->getAnimation().playWithIndex(0);
  effect->getAnimation().setMovementEventCallFunc(
      [this](engine::Armature* armature, engine::MovementEventType type, const std::string& movement) {
        animationEvent(armature, type, movement);
      });
  if (weapon->castEffectScale > 0.0f) effect->setScale(weapon->castEffectScale);
  effect->setPosition(getCastPosition());
  effect->setRotation(weapon->getRotation());
  layer->addChild(effect);
}

// ---- movements ----

void Hero::idle() {
  // Skips the restart when he already walks, which lets animationEvent() call this after every
  // loop.
  if (heroActionState_ == EHAS_Idle) return;
  playMovement("walk");
  heroActionState_ = EHAS_Idle;
}

void Hero::victory() { playMovement("victory"); }
void Hero::readySuperSkill() { playMovement("superskill0"); }

void Hero::superSkill() {
  playMovement("superskill" + std::to_string(superSkillStep_));
  // Steps 1, 2, 3, 4 and back to 1, since 4 % 4 + 1 = 1. Step 0 is never reached here; that
  // movement is the ready pose.
  superSkillStep_ = superSkillStep_ % 4 + 1;
}

void Hero::onPlayHeroDeadAnimation() {
  playMovement("dead");
  // The carriage is the battle's: it takes its dead state there.
  if (BattleLayer* layer = BattleLayer::getCurrentBattleLayer()) layer->onHeroDeadAnimation();
}

// Receives the events of the hero's armature and of his charge and cast effects alike, so each
// branch must make sure whose movement ended.
void Hero::animationEvent(engine::Armature* armature, engine::MovementEventType type, const std::string& name) {
  BattleLayer* layer = BattleLayer::getCurrentBattleLayer();
  const bool aiming = layer && layer->isAiming();
  if (type == engine::MovementEventType::COMPLETE) {
    // Effects leave before the name tests below, so an effect whose movement is called "attack"
    // cannot change the hero's state. The charge reference is cleared as well, or update() would
    // go on moving an effect that is no longer shown.
    if (armature && armature != armature_.get() && armature->getTag() == kEffectTag) {
      if (armature == chargeEffect_.get()) chargeEffect_.reset();
      armature->removeFromParent();
      return;
    }
    // The aim pose's name is the cast action plus "_pre", so it may contain "attack" too; it is
    // excluded because only a finished shot should end the firing state.
    if (name.find("attack") != std::string::npos && name.find("_pre") == std::string::npos &&
        heroActionState_ == EHAS_Attack) {
      if (aiming) {
        readyAttack();
      } else {
        idle();
        resetCastRadian();
      }
    }
    // The test also matches "superskill0", so the ready pose starts again each time it completes,
    // until another movement takes over.
    if (name.find("superskill") != std::string::npos) readySuperSkill();
  } else if (type == engine::MovementEventType::LOOP_COMPLETE) {
    // A looping movement, such as an automatic weapon's cast, reports here rather than as
    // complete. Once the player stops aiming, the end of the current loop returns the hero to
    // walking.
    if (layer && !aiming && armature == armature_.get()) {
      idle();
      resetCastRadian();
    }
  }
}

// ---- items, buffs, gains ----

Skill* Hero::useItem(Item* item) {
  if (!item) return nullptr;
  if (!items_.contains(item)) WF_ASSERT(false, "player not equip this item");
  if (item->getUseTime() <= 0) WF_ASSERT(false, "item usetime <= 0");
  Skill* skill = item->Use();
  // Leaving the hero's list may drop the last reference, and the profile still needs the pointer
  // below; this one keeps the item alive until the function ends. The save comes last so that it
  // records the loadout without the item.
  const engine::RefPtr<Item> keep(item);
  items_.erase(item);
  Player* player = Player::getInstance();
  player->deleteEquippedItem(item);
  player->save();
  return skill;
}

Skill* Hero::useItem(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= items_.size()) return nullptr;
  // The item stays in the hero's list and in the profile, and nothing is saved.
  return items_.at(static_cast<std::size_t>(index))->Use();
}

void Hero::addBuff(BUFF* buff) {
  if (heroActionState_ == EHAS_SuperSkill) {
    // Still owned by the caller, who drops it.
    return;
  }
  ActionSprite::addBuff(buff);
}

void Hero::gainMoney(int amount) { Player::getInstance()->moneyChange(amount); }

bool Hero::gainItem(int itemSN) {
  // The member tells the kind of record: a serial number that belongs to a weapon or another
  // record without "ItemSkill" is refused.
  if (!recordHas(itemSN, "ItemSkill")) {
    WF_ASSERT(false, "invalid item sn");
    return false;
  }
  for (Item* item : Player::getInstance()->getItems()) {
    if (item->getSN() != itemSN) continue;
    item->setUseTime(item->getUseTime() + 1);
    break;
  }
  return true;
}

bool Hero::gainEquip(int equipSN) {
  if (!recordHas(equipSN, "EquipmentLevel")) {
    WF_ASSERT(false, "invalid item sn");
    return false;
  }
  // The creation reference is released on return, so the piece lives on only through the profile.
  const auto equipment = engine::RefPtr<Equipment>::adopt(Equipment::create(equipSN));
  Player::getInstance()->addEquipment(equipment.get());
  return true;
}

float Hero::sumEquipment(int type, int valueType) const {
  float sum = 0.0f;
  for (const Equipment* equipment : equipments_) {
    const TemplateBuff* buff = equipment->getCurrBUFF();
    if (!buff) continue;  // a piece whose level names no buff adds nothing
    // Every matching effect counts, several in one buff included. Two pieces with values 5 and 8
    // of the asked type and value type give 13; an effect of the same type but another value type
    // is passed over.
    for (const BuffEffect& effect : buff->buffEffect)
      if (effect.buffEffectType == type && effect.valueType == valueType) sum += static_cast<float>(effect.value);
  }
  return sum;
}

// Defence and attack sum effects of value type 1, the air and land damage bonuses those of value
// type 2, so the two kinds never mix in one sum.
float Hero::getEquipmentDefenceValue() const { return sumEquipment(BET_Defence, 1); }
float Hero::getEquipmentAttackValue() const { return sumEquipment(BET_Attack, 1); }
float Hero::getEquipmentAddAirDamageValue() const { return sumEquipment(BET_AirDamage, 2); }
float Hero::getEquipmentAddLandDamageValue() const { return sumEquipment(BET_LandDamage, 2); }

// ---- body ----

void Hero::setPosition(const engine::Vec2& position) {
  // The qualified name reaches the base version; unqualified, the call would come back to this
  // method. The hit box must move along with the node, since its origin is stored and not derived
  // on demand.
  engine::Node::setPosition(position);
  hitbox_.origin = position - engine::Vec2(hitbox_.size.width * 0.5f, hitbox_.size.height * 0.5f);
}

void Hero::setPhyPosition(const engine::Vec2& position) {
  // The angle is passed back unchanged, so only the place moves. Box2D does not allow
  // SetTransform() while the world is stepping, so call this between steps.
  if (body_) body_->SetTransform(physics::toMetres(position), body_->GetAngle());
}

void Hero::updatePostion(const b2Vec2& bodyPosition) {
  // While the hero lives, the body has no say over the vehicle; the direction turns round only
  // after death.
  if (hitPoints_ > 0.0f) return;
  BattleLayer* layer = BattleLayer::getCurrentBattleLayer();
  engine::Node* vehicle = layer ? layer->getHeroVehicle() : nullptr;
  if (!vehicle) return;
  if (bodyPosition.y > physics::kFloorMetres) {
    vehicle->setPosition(physics::toPoints(bodyPosition));
    // Box2D angles are radians counted counter-clockwise while node rotation is clockwise degrees,
    // hence the sign: 0.5 rad becomes about -28.6 degrees.
    if (body_) vehicle->setRotation(-(body_->GetAngle() * physics::kRadToDeg));
    return;
  }
  // At the floor the vehicle keeps its last position and is laid on its side, chosen by its
  // rotation without sign or full turns: -400 becomes 40 and gives 90, while 200 gives 270. Both
  // results map to themselves, so later calls do not flip it.
  const float a = std::fabs(std::fmod(vehicle->getRotation(), 360.0f));
  vehicle->setRotation(a > 180.0f ? 270.0f : 90.0f);
}

bool Hero::getIsStand() const {
  const BattleLayer* layer = BattleLayer::getCurrentBattleLayer();
  return layer && layer->isCarriageStanding();
}

void Hero::knockout(Skill*) {
  BattleLayer* layer = BattleLayer::getCurrentBattleLayer();
  if (layer) layer->switchViewToHero();
  AdsMgr::getInstance()->loadInterstitialAd();
  if (layer && layer->getIsInSuperSkillState()) layer->forceEndSuperSkill();
  removeChargeEffect();
  // Lifts the half speed set by initArmature(), so the death movement runs at the armature's
  // normal rate.
  baseAnimationSpeed_ = 1.0f;
  if (armature_) armature_->getAnimation().setSpeedScale(1.0f);
  // The death movement starts first and the battle is told to finish 4 seconds later. The layer is
  // looked up again at that moment instead of being captured, because it may be gone by then.
  runAction(engine::Sequence::create(engine::CallFunc::create([this] { onPlayHeroDeadAnimation(); }),
                                     engine::DelayTime::create(4.0f), engine::CallFunc::create([] {
                                       if (BattleLayer* current = BattleLayer::getCurrentBattleLayer())
                                         current->onSceneFinsh();
                                     })));
  if (Game* game = Game::getInstance(); game && !game->loseAudio.empty())
    SoundMgr::getInstance()->playEffect(game->loseAudio, false);
}

void Hero::update(float dt) {
  ActionSprite::update(dt);
  // Follows the hand each frame, because the effect is a child of the battle layer and would
  // otherwise stay where it was created.
  if (chargeEffect_) chargeEffect_->setPosition(getCastPosition());
}

void Hero::battleUpdate(float dt) {
  // The armature steps first, so update() places the charge effect by the new pose.
  if (armature_) armature_->update(dt);
  update(dt);
}
