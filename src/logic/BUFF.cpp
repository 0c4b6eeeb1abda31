// A buff's start, ticking and end, and the damage-script call.
#include "logic/BUFF.h"

#include <algorithm>
#include <cmath>

#include "common/LuaHelper.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/platform/FileUtils.h"
#include "logic/ActionSprite.h"
#include "logic/Hero.h"
#include "logic/Skill.h"

// Valid indexes are 0 to 9: the types from BET_ScriptDamage (10) on have no entry, so a caller has
// to rule them out before indexing.
const char* const g_strBuffIcon[10] = {
    "icon/buff/0.png", "icon/buff/1.png", "icon/buff/2.png", "icon/buff/3.png", "icon/buff/4.png",
    "icon/buff/5.png", "icon/buff/6.png", "icon/buff/7.png", "icon/buff/8.png", "icon/buff/9.png",
};

// Defined here because the header only forward-declares ActionSprite and Skill, and releasing the
// RefPtr members needs the full types.
BUFF::~BUFF() = default;

void BUFF::setCaster(ActionSprite* caster) { caster_.reset(caster); }
void BUFF::setSkill(Skill* skill) { skill_.reset(skill); }

bool BUFF::init() {
  engine::Node::init();
  buffState_ = kCreated;
  if (!continueLightEffect.empty()) {
    // The file has to be registered with the data manager before the armature can be created by
    // name; when either test fails, lightEffect_ stays null.
    const std::string file = "armature/" + continueLightEffect + ".ExportJson";
    // A missing light effect is simply not shown.
    if (engine::FileUtils::getInstance()->isFileExist(file) &&
        engine::ArmatureDataManager::getInstance()->addArmatureFileInfo(file))
      lightEffect_.reset(engine::Armature::create(continueLightEffect.getName()));
  }
  return true;
}

// A value of 20 gives 20 under valueType 1 and, with a maximum of 150, 30 under valueType 2. A
// negative value gives a negative amount, so one effect type can both raise and lower.
float BUFF::amountOf(const BuffEffect& effect, float maximum) {
  if (effect.valueType == 1) return static_cast<float>(effect.value);
  if (effect.valueType == 2) return static_cast<float>(effect.value) * maximum / 100.0f;
  return 0.0f;
}

float BUFF::scriptDamage(const BuffEffect& effect, const ActionSprite* caster, const Skill* skill, bool targetFlies) {
  if (!caster) {
    WF_LOG_ERROR("BUFF", "damage script \"%s\" without a caster: no damage", effect.luaScript.c_str());
    return 0.0f;
  }
  const Hero* hero = caster->isHero() ? static_cast<const Hero*>(caster) : nullptr;
  const int equipAttack = hero ? static_cast<int>(hero->getEquipmentAttackValue()) : 0;
  LuaHelper* lua = LuaHelper::getInstance();
  // The script takes its arguments by position, so this order and the count of 8 below belong
  // together. A caster that is no hero passes 0 for the equipment values, and a call that yields
  // no number means 0 damage.
  lua->pushInt(static_cast<int>(caster->getAttack()));
  lua->pushInt(equipAttack);
  lua->pushInt(equipAttack);
  lua->pushInt(hero ? static_cast<int>(hero->getEquipmentAddAirDamageValue()) : 0);
  lua->pushInt(hero ? static_cast<int>(hero->getEquipmentAddLandDamageValue()) : 0);
  lua->pushInt(skill ? skill->level : 0);
  lua->pushInt(skill ? skill->getChargeTimespan() : 0);
  lua->pushBoolean(targetFlies);
  return static_cast<float>(lua->executeGlobalNumber(effect.luaScript.c_str(), 8).value_or(0.0));
}

void BUFF::validate() {
  isStart_ = true;
  buffState_ = kActive;
  for (BuffEffect& effect : buffEffect) {
    const long roll = engine::Random::roll(100) + 1;
    if (roll <= effect.probability) apply(effect);
  }
  isStarted_ = true;
}

// Clamped to 0..maximum: at 90 of 100, a heal of 20 ends at 100. The target is not tested here;
// apply() and update() do that before calling.
void BUFF::heal(const BuffEffect& effect) {
  ActionSprite* t = target_;
  const float hp = t->getHitPoints() + amountOf(effect, t->getMaxHitPoints());
  t->setHitPoints(std::max(std::min(hp, t->getMaxHitPoints()), 0.0f));
}

void BUFF::apply(BuffEffect& effect) {
  ActionSprite* t = target_;
  if (!t) return;
  switch (effect.buffEffectType) {
    case BET_Slow: t->reduceSpeed(amountOf(effect, t->getMaxWalkSpeed())); break;
    case BET_Freeze: t->frozen(); break;
    // The percentage is taken of the maximum but added to the current value, so buffs add up
    // instead of compounding: two of 20 percent on 100 give 140, not 144.
    case BET_Attack: t->setAttack(std::max(t->getAttack() + amountOf(effect, t->getMaxAttack()), 0.0f)); break;
    case BET_Defence: t->setDefence(std::max(t->getDefence() + amountOf(effect, t->getMaxDefence()), 0.0f)); break;
    case BET_Heal: heal(effect); break;
    case BET_Power: {
      const auto maxPower = static_cast<float>(t->getMaxPowerValue());
      const float power = static_cast<float>(t->getPowerValue()) + amountOf(effect, maxPower);
      t->setPowerValue(static_cast<int>(std::max(std::min(power, maxPower), 0.0f)));
      break;
    }
    case BET_MaxHitPoints: t->setMaxHitPoints(t->getMaxHitPoints() + amountOf(effect, t->getMaxHitPoints())); break;
    case BET_MaxPower: {
      const auto maxPower = static_cast<float>(t->getMaxPowerValue());
      t->setMaxPowerValue(static_cast<int>(maxPower + amountOf(effect, maxPower)));
      break;
    }
    case BET_ScriptDamage: {
      const float damage = scriptDamage(effect, caster_.get(), skill_.get(), t->getIsFly());
      t->hurtWithDamage(damage, skill_.get());
      break;
    }
    default: break;  // 7 ticks in update; 11 and 12 are only summed over equipment
  }
}

void BUFF::update(float dt) {
  if (buffState_ != kActive) return;
  const float ms = dt * 1000.0f;
  // Counted in milliseconds, like continuetime. Running out only stops the ticking here; the state
  // stays kActive until invalidate() is called.
  timeSpan_ += ms;
  // An expiring buff does not tick on its last frame.
  if (timeSpan_ >= static_cast<float>(continuetime) && isForever != 1) return;
  for (BuffEffect& effect : buffEffect) {
    if (effect.buffEffectType != BET_HealOverTime) continue;
    effect.intervalAccumulator = static_cast<int>(static_cast<float>(effect.intervalAccumulator) + ms);
    // The sum must exceed the interval, and the overshoot is dropped: with 1000 and frames of 50
    // ms, the heal comes on the 21st frame, at 1050.
    if (effect.intervalAccumulator > effect.intervalTime) {
      if (target_) heal(effect);
      effect.intervalAccumulator = 0;
    }
  }
}

void BUFF::undo(const BuffEffect& effect) {
  ActionSprite* t = target_;
  switch (effect.buffEffectType) {
    case BET_Slow: t->resumeSpeed(); break;
    case BET_Freeze: t->unfrozen(); break;
    // Set back to the maximum instead of subtracting what was added, so no buff has to remember
    // the amount it applied.
    case BET_Attack: t->setAttack(t->getMaxAttack()); break;
    case BET_Defence: t->setDefence(t->getMaxDefence()); break;
    default: break;
  }
}

void BUFF::invalidate() {
  buffState_ = kEnded;
  if (!target_) return;
  // Removing this node from the target may drop the last reference to it, and the loop below still
  // reads buffEffect.
  const engine::RefPtr<BUFF> keep(this);
  engine::Node* light = target_->getChildByTag(kLightEffectTag);
  // Light effects share one tag, so the user data tells whether the one found belongs to this
  // buff; another buff's light stays.
  if (light && light->getUserData() == this) target_->removeChild(light);
  target_->removeChild(this);
  for (const BuffEffect& effect : buffEffect) undo(effect);
}
