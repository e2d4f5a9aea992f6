package vrml;

/**
 * A field value. A field a script makes holds its own value; a field the browser hands out stands for a field
 * of a node and reads and writes that field on every use.
 */
public abstract class Field implements Cloneable {
    private Browser browser;
    private int node = -1;
    private int index = -1;

    protected Field() {}

    final void bind(Browser browser, int node, int index) {
        this.browser = browser;
        this.node = node;
        this.index = index;
    }

    /** Whether this object stands for a field of a node. */
    protected final boolean isBound() { return browser != null; }
    protected final Browser browser() { return browser; }
    protected final int host() { return browser.id; }
    protected final int node() { return node; }
    protected final int index() { return index; }

    /** Refuses the access when the node no longer has a field of this type at this place. */
    protected final void check(int type) {
        if (BaseNode._getFieldType(browser.id, node, index) != type)
            throw new InvalidFieldException("The field is no longer available");
    }

    /** The node id of a node for a field of this browser: -1 for null, refused for a node of another script. */
    protected final int nodeIdOf(BaseNode value) {
        if (value == null)
            return -1;
        if (value.browser == null || value.browser.id != browser.id)
            throw new IllegalArgumentException("The node belongs to another script");
        return value.nodeId;
    }

    /** A copy that holds the current value and stands for no node's field. */
    public abstract Object clone();
}
