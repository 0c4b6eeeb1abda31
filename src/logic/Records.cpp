// The out-of-line log line of buildRecord.
#include "logic/Records.h"

#include "engine/base/Log.h"

void logRecordDefaults(int sn) { WF_LOG_ERROR("TemplateMgr", "record %d: no design data, defaults used", sn); }
