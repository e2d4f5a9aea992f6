// Node 18 itself, started from the libnode the V8 host runs on: the script benchmark's peer runs the same
// V8 as ours. Debian's libnode reads a few of its built-in modules from /usr/share/nodejs, which the
// packages node-cjs-module-lexer, node-acorn and node-undici put there.
#include <node.h>

int main(int argc, char** argv) {
    return node::Start(argc, argv);
}
