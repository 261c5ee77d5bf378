// Linked into every program and library of the instrumented build: what LeakSanitizer leaves out of
// its report.
//
// fontconfig 2.14 loses a pattern of each <rejectfont> element while it reads its configuration
// (Debian's 70-no-bitmaps.conf has one), once per process that loads it, which is any that draws a
// character its face and linked faces lack. Nothing of the platform's own is left out, and the
// list of what was left out is not printed (programs' standard error is compared in tests).
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
