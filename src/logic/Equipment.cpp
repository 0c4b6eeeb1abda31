// The equipment's level and the buff it gives.
#include "logic/Equipment.h"

#include "logic/Records.h"

// The result is not autoreleased here, so the caller takes over its ownership.
Equipment* Equipment::create(int equipmentSN) {
  Equipment* equipment = buildRecord<Equipment>(equipmentSN);
  equipment->init();
  return equipment;
}

bool Equipment::init() {
  if (const ULevelUp* row = findLevel(level_)) currBuff_.reset(buildRecord<TemplateBuff>(row->buff));
  return true;
}

// A level without a row is still stored, while the buff of the previous level stays in place.
void Equipment::setLevel(int level) {
  level_ = level;
  if (const ULevelUp* row = findLevel(level)) currBuff_.reset(buildRecord<TemplateBuff>(row->buff));
}

const ULevelUp* Equipment::findLevel(int level) const {
  // The first matching row wins, and the pointer is good only while equipmentLevel stays
  // unchanged.
  for (const ULevelUp& row : equipmentLevel)
    if (row.level == level) return &row;
  return nullptr;
}
