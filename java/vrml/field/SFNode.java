package vrml.field;

import vrml.BaseNode;
import vrml.Field;
import vrml.InvalidFieldException;
import vrml.node.Node;

public class SFNode extends Field {
    private BaseNode value;

    public SFNode() {}

    public SFNode(BaseNode value) { this.value = value; }

    /** The node, or null when the field holds none. */
    public BaseNode getValue() {
        if (isBound()) {
            check(10);
            int id = BaseNode._getSFNodeField(host(), node(), index());
            if (id < 0)
                throw new InvalidFieldException("The field is no longer available");
            value = BaseNode._getNodeType(host(), id).isEmpty() ? null : new Node(browser(), id);
        }
        return value;
    }

    /** A null node leaves a node's field as it is: a script does not empty it this way. */
    public void setValue(BaseNode node) {
        if (isBound()) {
            check(10);
            BaseNode._setSFNodeField(host(), node(), index(), nodeIdOf(node));
        }
        value = node;
    }

    public void setValue(ConstSFNode node) { setValue(node.getValue()); }

    public void setValue(SFNode node) { setValue(node.getValue()); }

    public Object clone() { return new SFNode(getValue()); }

    public String toString() {
        BaseNode node = getValue();
        return node == null ? "NULL" : node.toString();
    }
}
