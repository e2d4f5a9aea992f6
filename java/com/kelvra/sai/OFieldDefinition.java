package com.kelvra.sai;

import org.web3d.x3d.sai.X3DFieldDefinition;

public class OFieldDefinition implements X3DFieldDefinition {
    private final int handle;

    public OFieldDefinition(int handle) {
        this.handle = handle;
        PeerCleaner.releaseWhenCollected(this, handle, OFieldDefinition::_dispose);
    }

    public String getName() { return _getName(handle); }
    public int getAccessType() { return _getAccessType(handle); }
    public int getFieldType() { return _getFieldType(handle); }
    public String getFieldTypeString() { return _getFieldTypeString(handle); }

    private static native int _getAccessType(int handle);
    private static native int _getFieldType(int handle);
    private static native String _getFieldTypeString(int handle);
    private static native String _getName(int handle);
    private static native void _dispose(int handle);
}
