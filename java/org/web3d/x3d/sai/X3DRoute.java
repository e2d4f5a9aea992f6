package org.web3d.x3d.sai;

public interface X3DRoute {
    String getSourceField();
    String getDestinationField();
    X3DNode getSourceNode();
    X3DNode getDestinationNode();
    void dispose();
}
