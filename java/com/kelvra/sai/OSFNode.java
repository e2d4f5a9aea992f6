package com.kelvra.sai;

import org.web3d.x3d.sai.X3DNode;

public class OSFNode extends OField implements org.web3d.x3d.sai.SFNode {
    public OSFNode(int handle) { super(handle); }
    public X3DNode getValue() { return (X3DNode) _getValue(handle); }
    public void setValue(X3DNode value) { _setValue(handle, OScene.handleOf(value)); }
    private static native Object _getValue(int handle);
    private static native void _setValue(int handle, int node);
}
