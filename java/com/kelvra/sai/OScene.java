package com.kelvra.sai;

import java.util.Arrays;
import org.web3d.x3d.sai.ComponentInfo;
import org.web3d.x3d.sai.InvalidNodeException;
import org.web3d.x3d.sai.InvalidProtoException;
import org.web3d.x3d.sai.InvalidRouteException;
import org.web3d.x3d.sai.ProfileInfo;
import org.web3d.x3d.sai.X3DExternProtoDeclaration;
import org.web3d.x3d.sai.X3DNode;
import org.web3d.x3d.sai.X3DProtoDeclaration;
import org.web3d.x3d.sai.X3DProtoInstance;
import org.web3d.x3d.sai.X3DRoute;
import org.web3d.x3d.sai.X3DScene;

public class OScene implements X3DScene {
    private final int handle;

    public OScene(int handle) { this.handle = handle; }

    int getHandle() { return handle; }

    static int handleOf(X3DNode node) {
        if (node == null)
            return -1;
        if (!(node instanceof ONode))
            throw new InvalidNodeException("Not a node of this browser");
        return ((ONode) node).getHandle();
    }

    static int handleOf(X3DProtoDeclaration declaration) {
        if (declaration == null)
            return -1;
        if (!(declaration instanceof OProtoDeclaration))
            throw new InvalidProtoException("Not a declaration of this browser");
        return ((OProtoDeclaration) declaration).handle;
    }

    /** The objects a native found, as an array of their type; null stays null. */
    static <T> T[] typed(Object[] found, Class<T[]> type) {
        return found == null ? null : Arrays.copyOf(found, found.length, type);
    }

    public X3DNode getNamedNode(String name) { return (X3DNode) _getNamedNode(handle, name); }
    public X3DNode createNode(String typeName) { return (X3DNode) _createNode(handle, typeName); }
    public X3DRoute addRoute(X3DNode fromNode, String fromField, X3DNode toNode, String toField) {
        return (X3DRoute) _addRoute(handle, handleOf(fromNode), fromField, handleOf(toNode), toField);
    }
    /** The route leaves the scene; its object stays readable. */
    public void deleteRoute(X3DRoute route) {
        if (route != null && !(route instanceof ORoute))
            throw new InvalidRouteException("Not a route of this browser");
        _deleteRoute(handle, route == null ? -1 : ((ORoute) route).getHandle());
    }
    public void updateNamedNode(String name, X3DNode node) { _updateNamedNode(handle, handleOf(node), name); }
    /** Takes the named node out of every field that holds it. */
    public void removeNamedNode(String name) { _removeNamedNode(handle, name); }
    public X3DNode getImportedNode(String localName) { return (X3DNode) _getImportedNode(handle, localName); }
    public void updateImportedNode(String localName, String exportedName) {
        _updateImportedNode(handle, localName, exportedName, null);
    }
    public void removeImportedNode(String localName) { _removeImportedNode(handle, localName); }
    public X3DNode getExportedNode(String exportedName) { return (X3DNode) _getExportedNode(handle, exportedName); }
    /** Exports the node of a DEF name under another name. */
    public void updateExportedNode(String localName, String exportedName) {
        _updateExportedNode(handle, localName, exportedName);
    }
    public void removeExportedNode(String exportedName) { _removeExportedNode(handle, exportedName); }
    public X3DNode[] getRootNodes() { return typed(_getRootNodes(handle), X3DNode[].class); }
    public String getWorldURL() { return _getWorldURL(handle); }
    public void addRootNode(X3DNode node) { _addRootNode(handle, handleOf(node)); }
    public void removeRootNode(X3DNode node) { _removeRootNode(handle, handleOf(node)); }

    public X3DProtoDeclaration getProtoDeclaration(String name) {
        return (X3DProtoDeclaration) _getProtoDeclaration(handle, name);
    }
    public X3DExternProtoDeclaration getExternProtoDeclaration(String name) {
        return (X3DExternProtoDeclaration) _getExternProtoDeclaration(handle, name);
    }
    public X3DProtoInstance createProto(String name) { return (X3DProtoInstance) _createProto(handle, name); }
    /** The declaration takes the new name; its instances keep theirs. */
    public void updateProtoDeclaration(String name, X3DProtoDeclaration proto) {
        _updateProtoDeclaration(handle, name, handleOf(proto));
    }
    public void removeProtoDeclaration(String name) { _removeProtoDeclaration(handle, name); }
    public void updateExternProtoDeclaration(String name, X3DExternProtoDeclaration proto) {
        _updateExternProtoDeclaration(handle, name, handleOf(proto));
    }
    public void removeExternProtoDeclaration(String name) { _removeExternProtoDeclaration(handle, name); }
    public ProfileInfo getProfile() { return (ProfileInfo) _getProfile(handle); }
    /** Null for a scene file without component statements. */
    public ComponentInfo[] getComponents() { return typed(_getComponents(handle), ComponentInfo[].class); }
    /** 3 for VRML, 4 for XML, 1 for a scene made from a string, -1 for anything else. */
    public int getEncoding() { return _getEncoding(handle); }
    public String getSpecificationVersion() { return _getSpecificationVersion(handle); }
    public X3DRoute[] getRoutes() { return typed(_getRoutes(handle), X3DRoute[].class); }

    private static native Object _getProtoDeclaration(int handle, String name);
    private static native Object _getExternProtoDeclaration(int handle, String name);
    private static native Object _createProto(int handle, String name);
    private static native void _updateProtoDeclaration(int handle, String name, int declaration);
    private static native void _removeProtoDeclaration(int handle, String name);
    private static native void _updateExternProtoDeclaration(int handle, String name, int declaration);
    private static native void _removeExternProtoDeclaration(int handle, String name);
    private static native Object _getProfile(int handle);
    private static native Object[] _getComponents(int handle);
    private static native int _getEncoding(int handle);
    private static native String _getSpecificationVersion(int handle);
    private static native Object[] _getRoutes(int handle);
    private static native Object _getNamedNode(int handle, String name);
    private static native Object _createNode(int handle, String typeName);
    private static native Object _addRoute(int handle, int fromNode, String fromField, int toNode, String toField);
    private static native Object[] _getRootNodes(int handle);
    private static native String _getWorldURL(int handle);
    private static native void _addRootNode(int handle, int node);
    private static native void _removeRootNode(int handle, int node);
    private static native void _deleteRoute(int handle, int route);
    private static native void _updateNamedNode(int handle, int node, String name);
    private static native void _removeNamedNode(int handle, String name);
    private static native Object _getImportedNode(int handle, String localName);
    private static native void _updateImportedNode(int handle, String localName, String exportedName, Object unused);
    private static native void _removeImportedNode(int handle, String localName);
    private static native Object _getExportedNode(int handle, String exportedName);
    private static native void _updateExportedNode(int handle, String localName, String exportedName);
    private static native void _removeExportedNode(int handle, String exportedName);
}
