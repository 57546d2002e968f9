// The system's font configuration library keeps caches for the whole run,
// which the leak checker would report once Qt has drawn text.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
