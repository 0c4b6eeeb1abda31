// Level texts of weapons, equipment and items, guarded by the table sizes.
#include "logic/UI/ArsenalTexts.h"

#include <cstddef>
#include <memory>

#include "template/TemplateEquipment.h"
#include "template/TemplateItem.h"
#include "template/TemplateMgr.h"
#include "template/TemplateSkill.h"
#include "template/TemplateWeapon.h"

namespace {

// The skill record `sn`, or null when there is no such record.
std::unique_ptr<TemplateSkill> skillRecord(int sn) {
  const TemplateMgr* mgr = TemplateMgr::getInstance();
  // The manager and the record are both tested before the typed get. The unique_ptr owns the
  // object it returns, so the callers below copy the text out before it is freed.
  if (!mgr || mgr->getRecord(sn).isNull()) return nullptr;
  return std::unique_ptr<TemplateSkill>(mgr->get<TemplateSkill>(sn));
}

// Levels count from 1 and rows from 0, so level 3 reads table[2]. Level 0, a negative level or one
// above the table's size gives null. The pointer aims into the caller's table and must not outlive
// it.
template <class Row>
const Row* rowOf(const std::vector<Row>& table, int level) {
  if (level < 1 || static_cast<std::size_t>(level) > table.size()) return nullptr;
  return &table[static_cast<std::size_t>(level - 1)];
}

std::unique_ptr<TemplateSkill> weaponSkill(const TemplateWeapon& weapon, int level) {
  const UWeaponLevelUp* row = rowOf(weapon.weaponLevelUp, level);
  return row ? skillRecord(row->skill) : nullptr;
}

}  // namespace

namespace arsenal_texts {

std::string weaponLevelText(const TemplateWeapon& weapon, int level) {
  const std::unique_ptr<TemplateSkill> skill = weaponSkill(weapon, level);
  return skill ? skill->hurtEffectText : std::string();
}

std::string weaponLevelTips(const TemplateWeapon& weapon, int level) {
  const std::unique_ptr<TemplateSkill> skill = weaponSkill(weapon, level);
  return skill ? skill->tips : std::string();
}

std::string equipmentLevelText(const TemplateEquipment& equipment, int level) {
  // An equipment row carries its own text, so unlike the weapon texts this needs no second lookup
  // in the skill records.
  const ULevelUp* row = rowOf(equipment.equipmentLevel, level);
  return row ? row->effectExplain : std::string();
}

std::string itemText(const TemplateItem& item) {
  const std::unique_ptr<TemplateSkill> skill = skillRecord(item.itemSkill);
  return skill ? skill->hurtEffectText : std::string();
}

}  // namespace arsenal_texts
