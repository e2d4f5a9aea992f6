package com.kelvra.sai;

import org.web3d.x3d.sai.X3DFieldDefinition;

public class OFieldDefinition extends ODescription implements X3DFieldDefinition {
    public OFieldDefinition(int handle) { super(handle); }

    public String getName() { return _getName(handle); }
    public int getAccessType() { return _getAccessType(handle); }
    public int getFieldType() { return _getFieldType(handle); }
    public String getFieldTypeString() { return _getFieldTypeString(handle); }

    private static native int _getAccessType(int handle);
    private static native int _getFieldType(int handle);
    private static native String _getFieldTypeString(int handle);
    private static native String _getName(int handle);
}
