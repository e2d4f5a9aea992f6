#pragma once

struct _XDisplay;

namespace core {

// The process's own connection to the X display named by DISPLAY, opened on first use and kept for the life
// of the process; nullptr when there is no display. The GL contexts share it, so that share partners live on
// one connection, and anything else that only asks the server a question uses it too: a connection opened and
// closed while it is the server's only client makes a bare X server reset itself.
_XDisplay* SharedXDisplay();

// Keeps the GL driver that serves the connection loaded for the life of the process, once a GLX call has
// loaded it. The driver keeps what it learnt of the connection (screens, configurations, extension strings)
// reached only from its own statics; the GL dispatch library unloads it as the process ends, while the
// connection is still open, and what it held would then read as lost memory.
void KeepGLDriverLoaded();

} // namespace core
