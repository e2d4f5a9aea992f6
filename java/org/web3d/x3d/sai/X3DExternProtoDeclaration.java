package org.web3d.x3d.sai;

public interface X3DExternProtoDeclaration extends X3DProtoDeclaration {
    int LOADED = 3;
    int NOT_LOADED = 4;

    int checkLoadState();
    void loadNow();
}
