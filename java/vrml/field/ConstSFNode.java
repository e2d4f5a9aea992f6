package vrml.field;

import vrml.BaseNode;
import vrml.ConstField;

public class ConstSFNode extends ConstField {
    private final SFNode field;

    public ConstSFNode(BaseNode value) { field = new SFNode(value); }

    /** A read-only view of the field. */
    public ConstSFNode(SFNode field) { this.field = field; }

    public BaseNode getValue() { return field.getValue(); }

    public Object clone() { return new ConstSFNode((SFNode) field.clone()); }

    public String toString() { return field.toString(); }
}
