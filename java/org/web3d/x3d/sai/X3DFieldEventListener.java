package org.web3d.x3d.sai;

public interface X3DFieldEventListener extends java.util.EventListener {
    void readableFieldChanged(X3DFieldEvent event);
}
