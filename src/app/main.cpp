// Entry point of the game binary.
#include <malloc.h>

#include "app/AppDelegate.h"

int main(int argc, char** argv) {
  // Start-up decodes a run of large pictures into buffers freed soon after:
  // kept in the heap for the next one instead of handed back to the kernel
  // and faulted in afresh (a few thousand page faults at every start).
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
  AppDelegate app;
  return engine::Application::run(argc, argv, AppDelegate::identity(), app);
}
