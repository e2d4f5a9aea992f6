package vrml.field;

import java.util.Arrays;
import vrml.BaseNode;
import vrml.InvalidFieldException;
import vrml.MField;
import vrml.node.Node;

public class MFNode extends MField {
    private BaseNode[] values = new BaseNode[0];

    public MFNode() {}

    public MFNode(BaseNode[] values) { setValue(values); }

    public MFNode(int size, BaseNode[] values) { setValue(size, values); }

    BaseNode[] current() {
        if (isBound()) {
            check(42);
            int[] ids = BaseNode._getMFNodeField(host(), node(), index());
            if (ids == null)
                throw new InvalidFieldException("The field is no longer available");
            values = new BaseNode[ids.length];
            for (int i = 0; i < ids.length; ++i)
                values[i] = new Node(browser(), ids[i]);
        }
        return values;
    }

    // A list of nodes holds no nulls: they are left out.
    private void store(BaseNode[] next) {
        next = Arrays.stream(next).filter(node -> node != null).toArray(BaseNode[]::new);
        if (isBound()) {
            check(42);
            int[] ids = new int[next.length];
            for (int i = 0; i < next.length; ++i)
                ids[i] = nodeIdOf(next[i]);
            BaseNode._setMFNodeField(host(), node(), index(), ids);
        }
        values = next;
    }

    public int getSize() { return current().length; }

    public void clear() { store(new BaseNode[0]); }

    public void delete(int index) {
        BaseNode[] values = current();
        Values.checkIndex(index, values.length);
        BaseNode[] next = Arrays.copyOf(values, values.length - 1);
        System.arraycopy(values, index + 1, next, index, values.length - index - 1);
        store(next);
    }

    public void getValue(BaseNode[] values) {
        BaseNode[] current = current();
        System.arraycopy(current, 0, values, 0, current.length);
    }

    public BaseNode get1Value(int index) {
        BaseNode[] values = current();
        Values.checkIndex(index, values.length);
        return values[index];
    }

    public void setValue(BaseNode[] values) { setValue(values.length, values); }

    public void setValue(int size, BaseNode[] values) {
        Values.checkIndex(size, values.length + 1);
        store(Arrays.copyOf(values, size));
    }

    public void setValue(MFNode field) { store(field.current().clone()); }

    public void setValue(ConstMFNode field) { store(field.field().current().clone()); }

    public void set1Value(int index, BaseNode node) {
        BaseNode[] next = current().clone();
        Values.checkIndex(index, next.length);
        next[index] = node;
        store(next);
    }

    public void addValue(BaseNode node) { insertValue(current().length, node); }

    public void insertValue(int index, BaseNode node) {
        BaseNode[] values = current();
        Values.checkIndex(index, values.length + 1);
        BaseNode[] next = Arrays.copyOf(values, values.length + 1);
        System.arraycopy(values, index, next, index + 1, values.length - index);
        next[index] = node;
        store(next);
    }

    public Object clone() { return new MFNode(current()); }

    public String toString() { return Arrays.toString(current()); }
}
