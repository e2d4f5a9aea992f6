package com.kelvra.sai;

import org.web3d.x3d.sai.X3DFieldDefinition;
import org.web3d.x3d.sai.X3DProtoDeclaration;
import org.web3d.x3d.sai.X3DProtoInstance;

/** A PROTO declaration of a scene; instances are made by its current name in that scene. */
public class OProtoDeclaration implements X3DProtoDeclaration {
    protected final int handle;

    public OProtoDeclaration(int handle) { this.handle = handle; }

    public X3DFieldDefinition[] getFieldDefinitions() {
        return OScene.typed(_getFieldDefinitions(handle), X3DFieldDefinition[].class);
    }
    public X3DProtoInstance createInstance() { return (X3DProtoInstance) _createInstance(handle); }
    public boolean isExternproto() { return _isExternproto(handle); }
    public void dispose() { _dispose(handle); }

    private static native Object _createInstance(int handle);
    private static native Object[] _getFieldDefinitions(int handle);
    private static native boolean _isExternproto(int handle);
    private static native void _dispose(int handle);
}
