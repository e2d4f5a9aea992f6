package org.web3d.x3d.sai;
public interface MFNode extends X3DField {
    int size();
    X3DNode get1Value(int index);
    void append(X3DNode node);
}
