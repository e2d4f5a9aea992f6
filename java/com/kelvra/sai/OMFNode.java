package com.kelvra.sai;

import org.web3d.x3d.sai.X3DNode;

/** Nodes: a node never goes under itself or one of its ancestors. */
public class OMFNode extends OMField implements org.web3d.x3d.sai.MFNode {
    public OMFNode(int handle) { super(handle); }

    public void getValue(X3DNode[] values) { _getValue(handle, values); }
    public X3DNode get1Value(int index) { return (X3DNode) _get1Value(handle, index); }
    public void setValue(int count, X3DNode[] values) {
        int[] nodes = new int[Math.max(0, Math.min(count, values == null ? 0 : values.length))];
        for (int i = 0; i < nodes.length; ++i)
            nodes[i] = OScene.handleOf(values[i]);
        _setValue(handle, count, nodes);
    }
    /** A null node removes the element. */
    public void set1Value(int index, X3DNode value) { _set1Value(handle, index, OScene.handleOf(value)); }
    public void append(X3DNode value) { _append(handle, OScene.handleOf(value)); }
    public void insertValue(int index, X3DNode value) { _insertValue(handle, index, OScene.handleOf(value)); }

    private static native void _getValue(int handle, Object[] values);
    private static native Object _get1Value(int handle, int index);
    private static native void _setValue(int handle, int count, int[] nodes);
    private static native void _set1Value(int handle, int index, int node);
    private static native void _append(int handle, int node);
    private static native void _insertValue(int handle, int index, int node);
}
