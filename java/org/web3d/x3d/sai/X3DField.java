package org.web3d.x3d.sai;

public interface X3DField {
    String getName();
    boolean isReadable();
    boolean isWritable();
    void addX3DEventListener(X3DFieldEventListener listener);
    void removeX3DEventListener(X3DFieldEventListener listener);
    void dispose();
}
