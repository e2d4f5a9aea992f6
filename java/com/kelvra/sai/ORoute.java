package com.kelvra.sai;

import org.web3d.x3d.sai.X3DNode;
import org.web3d.x3d.sai.X3DRoute;

public class ORoute implements X3DRoute {
    private final int handle;

    public ORoute(int handle) { this.handle = handle; }

    int getHandle() { return handle; }

    public String getSourceField() { return _getSourceField(handle); }
    public String getDestinationField() { return _getDestinationField(handle); }
    public X3DNode getSourceNode() { return (X3DNode) _getSourceNode(handle); }
    public X3DNode getDestinationNode() { return (X3DNode) _getDestinationNode(handle); }
    /** Forgets the route object; the route stays in the scene. */
    public void dispose() { _dispose(handle); }

    private static native String _getSourceField(int handle);
    private static native String _getDestinationField(int handle);
    private static native Object _getSourceNode(int handle);
    private static native Object _getDestinationNode(int handle);
    private static native void _dispose(int handle);
}
