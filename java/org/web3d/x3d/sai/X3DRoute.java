package org.web3d.x3d.sai;

public interface X3DRoute {
    String getSourceField();
    String getDestinationField();
    void dispose();
}
