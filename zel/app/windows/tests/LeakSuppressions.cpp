// The system's font configuration library keeps caches for the life of the
// process; the leak checker is told so here, as the tests' environment
// cannot carry a suppression file.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
