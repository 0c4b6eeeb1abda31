// Reading the game-wide record.
#include "template/TemplateGame.h"

// Fills the game-wide record from JSON. The top-level reader takes its own scalars and lists, and
// hands the energy rules, tutorial steps and login days to the nested readers here. Bad values
// leave defaults and the read still returns true, so callers cannot detect them from the result.
bool UHeroUnLock::ReadJsonImpl(const Json::Value& json) {
  read(json, "PlayerEnergyMAX", playerEnergyMAX);
  read(json, "PlayerEnergyIncSpeed", playerEnergyIncSpeed);
  return true;
}

bool UNewPlayerGuide::ReadJsonImpl(const Json::Value& json) {
  // Keys match by exact case: a step uses "SN", the game record "sn".
  read(json, "SN", sn);
  read(json, "Content", content);
  read(json, "NextSN", nextSN);
  read(json, "Memo", memo);
  return true;
}

bool UNDayLoginInfo::ReadJsonImpl(const Json::Value& json) {
  read(json, "AddMoney", addMoney);
  return true;
}

bool TemplateGame::ReadJsonImpl(const Json::Value& json) {
  read(json, "sn", sn);
  read(json, "ShowName", showName);
  readRecord(json, "HeroUnLock", heroUnLock);
  read(json, "loadingText", loadingText);
  read(json, "aboutDuneMell", aboutDuneMell);
  read(json, "ChangeWeaponAudio", changeWeaponAudio);
  read(json, "ChangeItemAudio", changeItemAudio);
  read(json, "HeroUpgradeAudio", heroUpgradeAudio);
  read(json, "WeaponAndEquipUpgradeAudio", weaponAndEquipUpgradeAudio);
  read(json, "MoneyNotBuyAudio", moneyNotBuyAudio);
  read(json, "BuyItemAudio", buyItemAudio);
  read(json, "WinAudio", winAudio);
  read(json, "LoseAudio", loseAudio);
  read(json, "SuperSkillBladeAudio", superSkillBladeAudio);
  read(json, "SuperSkillBtnAudio", superSkillBtnAudio);
  read(json, "PowerFullAudio", powerFullAudio);
  read(json, "DefenceSuccessAudio", defenceSuccessAudio);
  read(json, "EnergyNotEnoughText", energyNotEnoughText);
  read(json, "NotWeaponText", notWeaponText);
  read(json, "ItemNotAllText", itemNotAllText);
  // Integers or numeric strings only; 3.0 counts as a real and leaves 0.
  read(json, "initScene", initScene);
  read(json, "MoneyAudio", moneyAudio);
  read(json, "MoneyExchangeIconProp", moneyExchangeIconProp);
  read(json, "MoneyExchangeIconPropMAX", moneyExchangeIconPropMAX);
  read(json, "AllWeapons", allWeapons);
  read(json, "AllEquips", allEquips);
  read(json, "AllItem", allItem);
  read(json, "UIBGMusic", uiBGMusic);
  // The key must keep this spelling to match the data; otherwise the field stays empty.
  read(json, "ChangUIAudio", changUIAudio);
  read(json, "ChangeBattleUIAudio", changeBattleUIAudio);
  read(json, "EnergyFullNotify", energyFullNotify);
  read(json, "AniUIAudio", aniUIAudio);
  readRecords(json, "PlayerGuides", playerGuides);
  read(json, "EnemyHealthBuff", enemyHealthBuff);
  read(json, "EnemyAttackBuff", enemyAttackBuff);
  read(json, "EnemyDefenceBuff", enemyDefenceBuff);
  // A null element still adds a day with addMoney 0, so later days keep their positions.
  readRecords(json, "NDayLoginInfo", nDayLoginInfo);
  return true;
}
