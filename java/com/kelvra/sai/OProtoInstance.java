package com.kelvra.sai;

import org.web3d.x3d.sai.X3DProtoInstance;

public class OProtoInstance extends ONode implements X3DProtoInstance {
    public OProtoInstance(int handle) { super(handle); }

    public int[] getImplementationTypes() { return _getImplementationTypes(getHandle()); }

    private static native int[] _getImplementationTypes(int handle);
}
