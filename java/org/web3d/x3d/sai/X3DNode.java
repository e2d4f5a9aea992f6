package org.web3d.x3d.sai;

public interface X3DNode {
    X3DField getField(String name);
    String getNodeName();
    String getTypeName();
    void dispose();
}
