// Armature file lists a battle loads before it starts: the first-seen,
// no-duplicates merge every list uses, and the files a skill record needs
// (its own, its projectile's, its area's except particle files, its charge
// effect's and its buff's).
#pragma once

#include <string>
#include <vector>

class TemplateSkill;

// Appends each name of `more` that `list` does not hold yet, in order.
void appendArmatureFiles(std::vector<std::string>& list, const std::vector<std::string>& more);

// The armature files of a skill record, or of record `skillSN`.
std::vector<std::string> skillArmatureFiles(const TemplateSkill& skill);
std::vector<std::string> skillArmatureFiles(int skillSN);
