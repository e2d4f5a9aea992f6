package com.kelvra.sai;

import org.web3d.x3d.sai.X3DNode;

public class OMFNode extends OField implements org.web3d.x3d.sai.MFNode {
    public OMFNode(int handle) { super(handle); }
    public int size() { return _size(handle); }
    public X3DNode get1Value(int index) { return (X3DNode) _get1Value(handle, index); }
    public void append(X3DNode node) { _append(handle, OScene.handleOf(node)); }
    private static native int _size(int handle);
    private static native Object _get1Value(int handle, int index);
    private static native void _append(int handle, int node);
}
