#pragma once

#include <cstdint>

namespace core {

// How deep the copy of a subgraph (a prototype's body, a cloned node) has gone on this thread. Copies
// recurse once a level, so a chain of prototypes each instancing the one before would otherwise copy
// until the stack is gone; a copy that goes past the scene's deepest allowed graph is cut there and
// noted, and the outermost copy answers for it.
class CloneDepth {
public:
    // One level of copying below the current one.
    class Level {
    public:
        Level();
        ~Level();
        Level(const Level&) = delete;
        Level& operator=(const Level&) = delete;
    };
    // A copy whose heights and refusal a caller settles itself once it is done (a prototype's body).
    class Settled {
    public:
        Settled();
        ~Settled();
        Settled(const Settled&) = delete;
        Settled& operator=(const Settled&) = delete;
    };

    // Whether some copy or body build encloses the current one: heights are raised only for the owner,
    // and the enclosing one carries them upward.
    static bool Inside();
    static bool AtLimit();
    static void NoteCut();
    // Whether a copy was cut since the last call; clears the note.
    static bool TakeCut();

private:
    static thread_local uint32_t t_levels;
    static thread_local uint32_t t_settled;
    static thread_local bool t_cut;
};

} // namespace core
