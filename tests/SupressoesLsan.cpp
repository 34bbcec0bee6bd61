// Allocations that the desktop's font and windowing libraries keep for the life of the
// process; the leak checker of the sanitizer build is told they are not the program's.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\nleak:libfreetype\nleak:libglib\nleak:libdbus\n";
}
