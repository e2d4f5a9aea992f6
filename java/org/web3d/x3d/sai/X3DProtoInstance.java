package org.web3d.x3d.sai;

public interface X3DProtoInstance extends X3DNode {
    /** The node type numbers of the instance's most specific type. */
    int[] getImplementationTypes();
}
