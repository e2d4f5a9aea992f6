package org.web3d.x3d.sai;

public interface X3DProtoDeclaration {
    X3DFieldDefinition[] getFieldDefinitions();
    X3DProtoInstance createInstance();
    boolean isExternproto();
    void dispose();
}
