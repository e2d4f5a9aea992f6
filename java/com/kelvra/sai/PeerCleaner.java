package com.kelvra.sai;

import java.lang.ref.Cleaner;
import java.util.function.IntConsumer;

/** Releases the engine peer of an object that only describes (a component, a profile, a field definition)
 * once the object is collected: such objects have no dispose of their own, and a program asks for many. */
final class PeerCleaner {
    private static final Cleaner CLEANER = Cleaner.create();

    private PeerCleaner() {}

    static void releaseWhenCollected(Object owner, int handle, IntConsumer release) {
        CLEANER.register(owner, () -> release.accept(handle));
    }
}
