package org.web3d.x3d.sai;

/** A scene's nodes, names and routes. */
public interface X3DExecutionContext {
    X3DNode getNamedNode(String name);
    X3DNode createNode(String typeName);
    X3DRoute addRoute(X3DNode fromNode, String fromField, X3DNode toNode, String toField);
    void deleteRoute(X3DRoute route);
    X3DNode[] getRootNodes();
    String getWorldURL();
    X3DProtoDeclaration getProtoDeclaration(String name);
    X3DExternProtoDeclaration getExternProtoDeclaration(String name);
    X3DProtoInstance createProto(String name);
    void updateProtoDeclaration(String name, X3DProtoDeclaration proto);
    void removeProtoDeclaration(String name);
    void updateExternProtoDeclaration(String name, X3DExternProtoDeclaration proto);
    void removeExternProtoDeclaration(String name);
    ProfileInfo getProfile();
    ComponentInfo[] getComponents();
    int getEncoding();
    String getSpecificationVersion();
    X3DRoute[] getRoutes();
    void updateNamedNode(String name, X3DNode node);
    void removeNamedNode(String name);
    X3DNode getImportedNode(String localName);
    void updateImportedNode(String localName, String exportedName);
    void removeImportedNode(String localName);
    X3DNode getExportedNode(String exportedName);
    void updateExportedNode(String localName, String exportedName);
    void removeExportedNode(String exportedName);
}
