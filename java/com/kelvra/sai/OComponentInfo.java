package com.kelvra.sai;

import org.web3d.x3d.sai.ComponentInfo;

public class OComponentInfo extends ODescription implements ComponentInfo {
    public OComponentInfo(int handle) { super(handle); }

    public String getName() { return _getName(handle); }
    public int getLevel() { return _getLevel(handle); }
    public String toX3DString() { return _toX3DString(handle); }
    @Override
    public String toString() { return toX3DString(); }

    private static native String _getName(int handle);
    private static native int _getLevel(int handle);
    private static native String _toX3DString(int handle);
}
