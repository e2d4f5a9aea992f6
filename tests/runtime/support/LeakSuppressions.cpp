// Every browser context reads the installed fonts, and fontconfig leaks a block while it parses its
// configuration files; that is not ours to fix, and the leak checker would otherwise fail every test
// that builds a context.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
