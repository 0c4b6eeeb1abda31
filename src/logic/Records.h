// buildRecord<T>: a design object built from the registry, or one with the
// record's defaults when the registry could not be loaded, so the profile and
// the game-wide state stay usable (and logged) without "data/data.dat".
#pragma once

#include "template/TemplateMgr.h"

// Logs that record `sn` fell back to its defaults (out of line: this header
// is read widely and the log's header need not be).
void logRecordDefaults(int sn);

// A new T for record `sn`, owned by the caller (engine objects carry their
// one reference, not autoreleased). Never null.
template <class T>
T* buildRecord(int sn) {
  TemplateMgr* mgr = TemplateMgr::getInstance();
  T* object = mgr ? mgr->get<T>(sn) : nullptr;
  if (!object) {
    logRecordDefaults(sn);
    object = new T();
  }
  return object;
}
