package vrml.field;

import vrml.BaseNode;
import vrml.ConstMField;

public class ConstMFNode extends ConstMField {
    private final MFNode field;

    public ConstMFNode(BaseNode[] values) { field = new MFNode(values); }

    /** A read-only view of the field. */
    public ConstMFNode(MFNode field) { this.field = field; }

    MFNode field() { return field; }

    public int getSize() { return field.getSize(); }

    public void getValue(BaseNode[] values) { field.getValue(values); }

    public BaseNode get1Value(int index) { return field.get1Value(index); }

    public Object clone() { return new ConstMFNode((MFNode) field.clone()); }

    public String toString() { return field.toString(); }
}
