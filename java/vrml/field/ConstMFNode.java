package vrml.field;

import vrml.BaseNode;

public class ConstMFNode extends ConstValueList {
    public ConstMFNode(BaseNode[] values) { super(new MFNode(values)); }

    public ConstMFNode(int size, BaseNode[] values) { super(new MFNode(size, values)); }

    /** A read-only view of the field. */
    public ConstMFNode(MFNode field) { super(field); }

    public void getValue(BaseNode[] values) { ((MFNode) field).getValue(values); }

    public BaseNode get1Value(int index) { return ((MFNode) field).get1Value(index); }

    public Object clone() { return new ConstMFNode((MFNode) field.clone()); }
}
