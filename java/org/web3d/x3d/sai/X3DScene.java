package org.web3d.x3d.sai;

public interface X3DScene extends X3DExecutionContext {
    void addRootNode(X3DNode node);
    void removeRootNode(X3DNode node);
}
