// Linked into every test program. fontconfig leaks a block while it parses its configuration, and Mesa's
// software rasteriser keeps allocations of its own for the life of the process; neither is ours to fix,
// and the leak checker would otherwise fail every test that builds a browser context or a GL context.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:swrast_dri.so\n";
}
