// BattleUILayerDelegate: how the battle UI layer tells the battle layer about
// aiming and the super-skill button. The battle layer implements it; the UI
// layer holds it without a reference.
#pragma once

class Aiming;
class BattleUILayer;

class BattleUILayerDelegate {
 public:
  virtual ~BattleUILayerDelegate() = default;

  // The aiming marker moved (the aim position changed).
  virtual void onAimingChanged(BattleUILayer* layer, Aiming* aiming) = 0;
  // A new aiming touch began.
  virtual void onAimingShown(BattleUILayer* layer, Aiming* aiming) = 0;
  // The aiming touch ended (or was cancelled).
  virtual void onAimingHiden(BattleUILayer* layer, Aiming* aiming) = 0;
  // The super-skill button was released.
  virtual void onSuperSkillButtionClicked(BattleUILayer* layer) = 0;
};
