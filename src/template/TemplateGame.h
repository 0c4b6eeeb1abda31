// TemplateGame: the game-wide design record (serial number 1, base of Game):
// energy rules, the catalogues, screen sounds and texts, the tutorial script,
// the enemy buffs and the daily-login rewards.
#pragma once

#include <string>
#include <vector>

#include "template/TemplateBase.h"

// Energy rules ("HeroUnLock").
class UHeroUnLock : public TemplateBase {
 public:
  int playerEnergyMAX = 0;       // "PlayerEnergyMAX": regeneration stops here
  int playerEnergyIncSpeed = 0;  // "PlayerEnergyIncSpeed": seconds per regenerated point

  bool ReadJsonImpl(const Json::Value& json) override;
};

// One tutorial step ("PlayerGuides").
class UNewPlayerGuide : public TemplateBase {
 public:
  int sn = 0;           // "SN": step number (a step, not a record: getSN() stays 0)
  std::string content;  // "Content": text of the tips box
  int nextSN = 0;       // "NextSN": the step that follows
  std::string memo;     // "Memo": designer's note

  bool ReadJsonImpl(const Json::Value& json) override;
};

// One day of the daily-login series ("NDayLoginInfo").
class UNDayLoginInfo : public TemplateBase {
 public:
  int addMoney = 0;  // "AddMoney"

  bool ReadJsonImpl(const Json::Value& json) override;
};

class TemplateGame : public TemplateBase {
 public:
  int sn = 0;
  std::string showName;                    // "ShowName"
  UHeroUnLock heroUnLock;                  // "HeroUnLock"
  std::vector<std::string> loadingText;    // "loadingText": loading-screen hints
  std::string aboutDuneMell;               // "aboutDuneMell": about-dialog text
  std::string changeWeaponAudio;           // "ChangeWeaponAudio"
  std::string changeItemAudio;             // "ChangeItemAudio"
  std::string heroUpgradeAudio;            // "HeroUpgradeAudio"
  std::string weaponAndEquipUpgradeAudio;  // "WeaponAndEquipUpgradeAudio"
  std::string moneyNotBuyAudio;            // "MoneyNotBuyAudio"
  std::string buyItemAudio;                // "BuyItemAudio"
  std::string winAudio;                    // "WinAudio"
  std::string loseAudio;                   // "LoseAudio"
  std::string superSkillBladeAudio;        // "SuperSkillBladeAudio"
  std::string superSkillBtnAudio;          // "SuperSkillBtnAudio"
  std::string powerFullAudio;              // "PowerFullAudio"
  std::string defenceSuccessAudio;         // "DefenceSuccessAudio"
  std::string energyNotEnoughText;         // "EnergyNotEnoughText"
  std::string notWeaponText;               // "NotWeaponText"
  std::string itemNotAllText;              // "ItemNotAllText"
  int initScene = 0;                       // "initScene": first stage's serial number
  std::vector<std::string> moneyAudio;     // "MoneyAudio": coin sounds
  int moneyExchangeIconProp = 0;           // "MoneyExchangeIconProp": money per coin icon
  int moneyExchangeIconPropMAX = 0;        // "MoneyExchangeIconPropMAX": most icons per drop
  std::vector<int> allWeapons;             // "AllWeapons", display order
  std::vector<int> allEquips;              // "AllEquips", display order
  std::vector<int> allItem;                // "AllItem"
  std::string uiBGMusic;                   // "UIBGMusic": music of the out-of-battle screens
  std::string changUIAudio;                // "ChangUIAudio": button click
  std::string changeBattleUIAudio;         // "ChangeBattleUIAudio": battle loading starts
  std::string energyFullNotify;            // "EnergyFullNotify"
  std::vector<std::string> aniUIAudio;     // "AniUIAudio": result-screen animation sounds
  std::vector<UNewPlayerGuide> playerGuides;  // "PlayerGuides": tutorial steps
  int enemyHealthBuff = 0;                 // "EnemyHealthBuff": buff serial number
  int enemyAttackBuff = 0;                 // "EnemyAttackBuff"
  int enemyDefenceBuff = 0;                // "EnemyDefenceBuff"
  std::vector<UNDayLoginInfo> nDayLoginInfo;  // "NDayLoginInfo": one per day, day 1 first

  bool ReadJsonImpl(const Json::Value& json) override;

 protected:
  int getSNImpl() const override { return sn; }
};
