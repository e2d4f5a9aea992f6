package com.kelvra.sai;

import org.web3d.x3d.sai.X3DField;
import org.web3d.x3d.sai.X3DFieldDefinition;
import org.web3d.x3d.sai.X3DFieldEventListener;

/** A field of a node; the typed field classes add its value. */
public class OField implements X3DField {
    protected final int handle;

    public OField(int handle) { this.handle = handle; }

    public String getName() { return _getName(handle); }
    /** The field's type as an X3DFieldTypes number (0 for a type without one). */
    public int getType() { return _getType(handle); }
    public boolean isReadable() { return _isReadable(handle); }
    public boolean isWritable() { return _isWritable(handle); }
    public X3DFieldDefinition getDefinition() { return (X3DFieldDefinition) _getDefinition(handle); }
    public void addX3DEventListener(X3DFieldEventListener listener) { _addFieldEventListener(handle, listener); }
    public void removeX3DEventListener(X3DFieldEventListener listener) { _removeFieldEventListener(handle, listener); }
    public void dispose() { _dispose(handle); }

    private native void _addFieldEventListener(int handle, Object listener);
    private static native void _removeFieldEventListener(int handle, Object listener);
    private static native String _getName(int handle);
    private static native int _getType(int handle);
    private static native boolean _isReadable(int handle);
    private static native boolean _isWritable(int handle);
    private static native Object _getDefinition(int handle);
    private static native void _dispose(int handle);
}
