// ArsenalTexts: what the out-of-battle screens say about a weapon,
// equipment or item at a level — read from its level table by row number
// (level L is row L - 1), with every read guarded, so a level past the table
// reads as no text instead of past its end.
#pragma once

#include <string>

class TemplateEquipment;
class TemplateItem;
class TemplateSkill;
class TemplateWeapon;

namespace arsenal_texts {

// The skill's "hurt_effect_text" for weapon level `level`, "" without a row.
std::string weaponLevelText(const TemplateWeapon& weapon, int level);
// The skill's "Tips" for weapon level `level`, "" without a row.
std::string weaponLevelTips(const TemplateWeapon& weapon, int level);
// The row's "effect_explain" for equipment level `level`, "" without a row.
std::string equipmentLevelText(const TemplateEquipment& equipment, int level);
// The "hurt_effect_text" of the item's "ItemSkill".
std::string itemText(const TemplateItem& item);

}  // namespace arsenal_texts
