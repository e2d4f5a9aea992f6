package vrml.field;

import java.util.Arrays;
import vrml.BaseNode;
import vrml.node.Node;

public class MFNode extends ValueList {
    public MFNode() { super(new BaseNode[0]); }

    public MFNode(BaseNode[] values) {
        this();
        setValue(values);
    }

    public MFNode(int size, BaseNode[] values) {
        this();
        setValue(size, values);
    }

    int type() { return 42; }
    Object newArray(int length) { return new BaseNode[length]; }
    Object read() {
        int[] ids = BaseNode._getMFNodeField(host(), node(), index());
        if (ids == null)
            return null;
        BaseNode[] nodes = new BaseNode[ids.length];
        for (int i = 0; i < ids.length; ++i)
            nodes[i] = new Node(browser(), ids[i]);
        return nodes;
    }

    void write(Object values) {
        BaseNode[] nodes = (BaseNode[]) values;
        int[] ids = new int[nodes.length];
        for (int i = 0; i < nodes.length; ++i)
            ids[i] = nodeIdOf(nodes[i]);
        BaseNode._setMFNodeField(host(), node(), index(), ids);
    }

    // A list of nodes holds no nulls: they are left out.
    Object checked(Object values) {
        return Arrays.stream((BaseNode[]) values).filter(node -> node != null).toArray(BaseNode[]::new);
    }

    public void getValue(BaseNode[] values) { getInto(values); }

    public BaseNode get1Value(int index) { return ((BaseNode[]) at(index))[index]; }

    public void setValue(BaseNode[] values) { setAll(values.length, values); }

    public void setValue(int size, BaseNode[] values) { setAll(size, values); }

    public void setValue(MFNode field) { store(copy(field.current(), field.getSize())); }

    public void setValue(ConstMFNode field) { setValue((MFNode) field.field); }

    public void set1Value(int index, BaseNode value) { set1(index, value); }

    public void addValue(BaseNode value) { append(value); }

    public void insertValue(int index, BaseNode value) { insert(index, value); }

    public Object clone() { return new MFNode((BaseNode[]) current()); }
}
