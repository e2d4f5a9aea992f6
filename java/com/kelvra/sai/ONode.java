package com.kelvra.sai;

import org.web3d.x3d.sai.X3DField;
import org.web3d.x3d.sai.X3DFieldDefinition;
import org.web3d.x3d.sai.X3DNode;

/** A node of the scene: the base of the class of each node type (com.kelvra.sai.node.ONode + type name). */
public class ONode implements X3DNode {
    private final int handle;

    public ONode(int handle) { this.handle = handle; }

    public int getHandle() { return handle; }
    public X3DField getField(String name) { return (X3DField) _getField(handle, name); }
    /** The node's type name, as getTypeName. */
    public String getNodeName() { return _getNodeName(handle); }
    public String getTypeName() { return _getNodeName(handle); }
    public X3DFieldDefinition[] getFieldDefinitions() {
        return OScene.typed(_getFieldDefinitions(handle), X3DFieldDefinition[].class);
    }
    /** The X3DNodeTypes numbers of the node's most specific abstract type. */
    public int[] getNodeType() { return _getType(handle); }
    public boolean isRealized() { return _isRealized(handle); }
    public void dispose() { _dispose(handle); }

    @Override
    public boolean equals(Object other) {
        return other instanceof ONode && _isSameNode(handle, ((ONode) other).handle);
    }
    @Override
    public int hashCode() { return getTypeName().hashCode(); }

    private static native Object _getField(int handle, String name);
    private static native String _getNodeName(int handle);
    private static native Object[] _getFieldDefinitions(int handle);
    private static native int[] _getType(int handle);
    private static native boolean _isRealized(int handle);
    private static native boolean _isSameNode(int handle, int other);
    private static native void _dispose(int handle);
}
