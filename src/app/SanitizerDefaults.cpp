// Leak-checker defaults for the sanitized game binary: the desktop's D-Bus
// library, which SDL opens for a window, keeps buffers to process exit that
// are not ours, and would otherwise fail every sanitized window run.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
