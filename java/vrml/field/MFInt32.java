package vrml.field;

import java.util.Arrays;
import vrml.BaseNode;
import vrml.InvalidFieldException;
import vrml.MField;

public class MFInt32 extends MField {
    private int[] values = new int[0];

    public MFInt32() {}

    public MFInt32(int[] values) { setValue(values); }

    public MFInt32(int size, int[] values) { setValue(size, values); }

    int[] current() {
        if (isBound()) {
            check(35);
            int[] read = BaseNode._getMFInt32Field(host(), node(), index());
            if (read == null)
                throw new InvalidFieldException("The field is no longer available");
            values = read;
        }
        return values;
    }

    private void store(int[] next) {
        if (isBound()) {
            check(35);
            BaseNode._setMFInt32Field(host(), node(), index(), next);
        }
        values = next;
    }

    public int getSize() { return current().length; }

    public void clear() { store(new int[0]); }

    public void delete(int index) {
        int[] values = current();
        Values.checkIndex(index, values.length);
        int[] next = Arrays.copyOf(values, values.length - 1);
        System.arraycopy(values, index + 1, next, index, values.length - index - 1);
        store(next);
    }

    public void getValue(int[] values) {
        int[] current = current();
        System.arraycopy(current, 0, values, 0, current.length);
    }

    public int get1Value(int index) {
        int[] values = current();
        Values.checkIndex(index, values.length);
        return values[index];
    }

    public void setValue(int[] values) { setValue(values.length, values); }

    public void setValue(int size, int[] values) {
        Values.checkIndex(size, values.length + 1);
        store(Values.checked(Arrays.copyOf(values, size)));
    }

    public void setValue(MFInt32 field) { store(field.current().clone()); }

    public void setValue(ConstMFInt32 field) { store(field.field().current().clone()); }

    public void set1Value(int index, int value) {
        int[] next = current().clone();
        Values.checkIndex(index, next.length);
        next[index] = value;
        store(Values.checked(next));
    }

    public void addValue(int value) { insertValue(current().length, value); }

    public void insertValue(int index, int value) {
        int[] values = current();
        Values.checkIndex(index, values.length + 1);
        int[] next = Arrays.copyOf(values, values.length + 1);
        System.arraycopy(values, index, next, index + 1, values.length - index);
        next[index] = value;
        store(Values.checked(next));
    }

    public Object clone() { return new MFInt32(current()); }

    public String toString() {
        int[] values = current();
        StringBuilder text = new StringBuilder("[");
        for (int i = 0; i < values.length; ++i)
            text.append(i == 0 ? "" : ", ").append(String.valueOf(values[i]));
        return text.append("]").toString();
    }
}
