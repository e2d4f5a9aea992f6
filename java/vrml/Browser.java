package vrml;

import vrml.node.Node;

/** The browser as a script sees it; the engine makes one per script with the id of the script's host. */
public class Browser {
    final int id;

    public Browser(int id) { this.id = id; }

    public String toString() { return getName() + " " + getVersion(); }

    public String getName() { return _getName(id); }
    public String getVersion() { return _getVersion(id); }
    public float getCurrentSpeed() { return _getCurrentSpeed(id); }
    public float getCurrentFrameRate() { return _getCurrentFrameRate(id); }
    public String getWorldURL() { return _getWorldURL(id); }

    public void replaceWorld(BaseNode[] nodes) {
        if (nodes == null)
            throw new IllegalArgumentException("No nodes");
        _replaceWorld(id, nodeIds(nodes));
    }

    public BaseNode[] createVrmlFromString(String vrmlSyntax) throws InvalidVRMLSyntaxException {
        if (vrmlSyntax == null)
            throw new InvalidVRMLSyntaxException("No scene text");
        int[] ids = _createVrmlFromString(id, vrmlSyntax);
        if (ids == null)
            throw new InvalidVRMLSyntaxException("The script is no longer running");
        if (ids.length == 0 && !vrmlSyntax.isBlank())
            throw new InvalidVRMLSyntaxException("The text makes no nodes");
        BaseNode[] nodes = new BaseNode[ids.length];
        for (int i = 0; i < ids.length; ++i)
            nodes[i] = new Node(this, ids[i]);
        return nodes;
    }

    /** Loads the first url and sends its nodes to the node's eventIn when they are read. */
    public void createVrmlFromURL(String[] url, BaseNode node, String event) throws InvalidVRMLSyntaxException {
        if (url == null || event == null)
            throw new IllegalArgumentException("No url or no event name");
        _createVrmlFromURL(id, url, nodeId(node), event);
    }

    public void addRoute(BaseNode fromNode, String fromEventOut, BaseNode toNode, String toEventIn) {
        if (fromNode == null || toNode == null)
            throw new InvalidRouteException("No node");
        int from = nodeId(fromNode);
        int to = nodeId(toNode);
        int source = routeEnd(from, fromEventOut, 1, "", "_changed");
        int destination = routeEnd(to, toEventIn, 0, "set_", "");
        if (source < 0 || destination < 0)
            throw new InvalidRouteException("No field " + (source < 0 ? fromEventOut : toEventIn));
        if (BaseNode._getFieldType(id, from, source) != BaseNode._getFieldType(id, to, destination))
            throw new InvalidRouteException(fromEventOut + " and " + toEventIn + " are of different types");
        _addRoute(id, from, fromEventOut, to, toEventIn);
    }

    /** Removes the route when there is one; nothing happens when there is none. */
    public void deleteRoute(BaseNode fromNode, String fromEventOut, BaseNode toNode, String toEventIn) {
        if (fromNode == null || toNode == null)
            throw new InvalidRouteException("No node");
        int from = nodeId(fromNode);
        int to = nodeId(toNode);
        if (fromEventOut == null || toEventIn == null)
            throw new InvalidRouteException("No field name");
        _deleteRoute(id, from, fromEventOut, to, toEventIn);
    }

    public void loadURL(String[] url, String[] parameter) throws InvalidVRMLSyntaxException {
        if (url == null)
            throw new IllegalArgumentException("No url");
        _loadURL(id, url, parameter == null ? new String[0] : parameter);
    }

    public void setDescription(String description) { _setDescription(id, description == null ? "" : description); }

    public void print(Object value) { _print(id, String.valueOf(value)); }

    private int nodeId(BaseNode node) {
        if (node == null)
            throw new IllegalArgumentException("No node");
        if (node.browser == null || node.browser.id != id)
            throw new IllegalArgumentException("The node belongs to another script");
        return node.nodeId;
    }

    private int[] nodeIds(BaseNode[] nodes) {
        int[] ids = new int[nodes.length];
        for (int i = 0; i < nodes.length; ++i)
            ids[i] = nodes[i] == null ? -1 : nodeId(nodes[i]);
        return ids;
    }

    // The index of the field as a route end: the name as given, else without the prefix or the suffix.
    private int routeEnd(int node, String name, int kind, String prefix, String suffix) {
        if (name == null)
            return -1;
        int index = BaseNode._getFieldId(id, node, name, kind);
        if (index < 0 && !prefix.isEmpty() && name.startsWith(prefix))
            index = BaseNode._getFieldId(id, node, name.substring(prefix.length()), kind);
        if (index < 0 && !suffix.isEmpty() && name.endsWith(suffix) && name.length() > suffix.length())
            index = BaseNode._getFieldId(id, node, name.substring(0, name.length() - suffix.length()), kind);
        return index;
    }

    private static native String _getName(int id);
    private static native String _getVersion(int id);
    private static native float _getCurrentSpeed(int id);
    private static native float _getCurrentFrameRate(int id);
    private static native String _getWorldURL(int id);
    private static native void _replaceWorld(int id, int[] nodes);
    private static native int[] _createVrmlFromString(int id, String text);
    private static native void _createVrmlFromURL(int id, String[] url, int node, String event);
    private static native void _addRoute(int id, int fromNode, String fromField, int toNode, String toField);
    private static native void _deleteRoute(int id, int fromNode, String fromField, int toNode, String toField);
    private static native void _loadURL(int id, String[] url, String[] parameter);
    private static native void _setDescription(int id, String description);
    private static native void _print(int id, String text);
}
