package com.kelvra.sai;

import org.web3d.x3d.sai.X3DExternProtoDeclaration;

public class OExternProtoDeclaration extends OProtoDeclaration implements X3DExternProtoDeclaration {
    public OExternProtoDeclaration(int handle) { super(handle); }

    public int checkLoadState() { return _checkLoadState(handle); }
    public void loadNow() { _loadNow(handle); }

    private static native int _checkLoadState(int handle);
    private static native void _loadNow(int handle);
}
