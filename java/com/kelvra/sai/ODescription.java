package com.kelvra.sai;

import java.lang.ref.Cleaner;

/** An object that only describes (a component, a profile, a field definition): it has no dispose of its own,
 * and a program may ask for many, so its engine peer goes when the object is collected. */
public abstract class ODescription {
    private static final Cleaner CLEANER = Cleaner.create();

    protected final int handle;

    protected ODescription(int handle) {
        this.handle = handle;
        final int released = handle;
        CLEANER.register(this, () -> _dispose(released));
    }

    private static native void _dispose(int handle);
}
