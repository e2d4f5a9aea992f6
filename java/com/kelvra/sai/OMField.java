package com.kelvra.sai;

import org.web3d.x3d.sai.MField;

/** A field of several values: what every list offers, whatever its values. */
public abstract class OMField extends OField implements MField {
    protected OMField(int handle) { super(handle); }

    public int size() { return _size(handle); }
    public void clear() { _clear(handle); }
    public void remove(int index) { _remove(handle, index); }

    private static native int _size(int handle);
    private static native void _clear(int handle);
    private static native void _remove(int handle, int index);
}
