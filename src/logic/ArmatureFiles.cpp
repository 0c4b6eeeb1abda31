// Merging armature file lists and gathering a skill's files.
#include "logic/ArmatureFiles.h"

#include <algorithm>
#include <memory>

#include "logic/Records.h"
#include "template/TemplateBuff.h"
#include "template/TemplateSkill.h"

void appendArmatureFiles(std::vector<std::string>& list, const std::vector<std::string>& more) {
  // The search sees names added a moment ago, so repeats inside `more` collapse too: {a, b} with
  // {b, c, c} gives {a, b, c}.
  for (const std::string& name : more)
    if (std::find(list.begin(), list.end(), name) == list.end()) list.push_back(name);
}

std::vector<std::string> skillArmatureFiles(int skillSN) {
  // The record lives only for this call; the returned names are copies and outlast it.
  const std::unique_ptr<TemplateSkill> skill(buildRecord<TemplateSkill>(skillSN));
  return skillArmatureFiles(*skill);
}

std::vector<std::string> skillArmatureFiles(const TemplateSkill& skillRecord) {
  const TemplateSkill* skill = &skillRecord;
  std::vector<std::string> files;
  appendArmatureFiles(files, skill->getArmatureFiles());
  appendArmatureFiles(files, skill->childObject.getArmatureFiles());
  // Area effects may be particle files, which the particle loader reads itself.
  std::vector<std::string> range;
  // The test matches "particle" anywhere in the name and applies to the area's files only.
  for (const std::string& name : skill->range.getArmatureFiles())
    if (name.find("particle") == std::string::npos) range.push_back(name);
  appendArmatureFiles(files, range);
  appendArmatureFiles(files, skill->charge.getArmatureFiles());
  // The skill holds just the number of its buff, so that record is built here and freed on return.
  const std::unique_ptr<TemplateBuff> buff(buildRecord<TemplateBuff>(skill->buff));
  appendArmatureFiles(files, buff->getArmatureFiles());
  return files;
}
