// The start-up floor as a program of its own: exit status 0 once the box is drawn.
#include "support/BareGlxFirstFrame.h"

int main() {
    return benchsupport::BareGlxFirstFrame() ? 0 : 1;
}
