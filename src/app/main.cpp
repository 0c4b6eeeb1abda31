// Entry point of the game binary.
#include "engine/base/Log.h"

int main() {
  WF_LOG_INFO("app", "wagonfire: nothing to run yet");
  return 0;
}
