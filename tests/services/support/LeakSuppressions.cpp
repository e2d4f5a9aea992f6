// fontconfig leaks a block while it parses its configuration files; that is not ours to fix, and
// the leak checker would otherwise fail every test that looks a font up.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
