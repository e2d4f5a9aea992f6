// Linked into every test program. fontconfig leaks a block while it parses its configuration, Mesa's
// software rasteriser keeps allocations of its own for the life of the process, and GTK with the
// libraries under it (GLib's type system, Pango, Cairo, the accessibility bridge) keeps its caches and
// types until the process ends; V8 keeps its platform and the code of its built-ins for the life of the
// process; libXext keeps a record per display for each X extension library, which a program that unloads
// the engine (and with it an extension library only the engine used) can no longer reach; none is ours
// to fix, and the leak checker would otherwise fail every test that builds a browser context, a GL
// context or a window.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:swrast_dri.so\nleak:libgtk-3.so\nleak:libgdk-3.so\n"
           "leak:libglib-2.0.so\nleak:libgobject-2.0.so\nleak:libgio-2.0.so\nleak:libpango\n"
           "leak:libcairo.so\nleak:libharfbuzz.so\nleak:libatk\nleak:libdbus\nleak:libnode.so\nleak:libXext.so\n";
}
