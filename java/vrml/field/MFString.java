package vrml.field;

import java.util.Arrays;
import vrml.BaseNode;
import vrml.InvalidFieldException;
import vrml.MField;

public class MFString extends MField {
    private String[] values = new String[0];

    public MFString() {}

    public MFString(String[] values) { setValue(values); }

    public MFString(int size, String[] values) { setValue(size, values); }

    String[] current() {
        if (isBound()) {
            check(36);
            String[] read = BaseNode._getMFStringField(host(), node(), index());
            if (read == null)
                throw new InvalidFieldException("The field is no longer available");
            values = read;
        }
        return values;
    }

    private void store(String[] next) {
        if (isBound()) {
            check(36);
            BaseNode._setMFStringField(host(), node(), index(), next);
        }
        values = next;
    }

    public int getSize() { return current().length; }

    public void clear() { store(new String[0]); }

    public void delete(int index) {
        String[] values = current();
        Values.checkIndex(index, values.length);
        String[] next = Arrays.copyOf(values, values.length - 1);
        System.arraycopy(values, index + 1, next, index, values.length - index - 1);
        store(next);
    }

    public void getValue(String[] values) {
        String[] current = current();
        System.arraycopy(current, 0, values, 0, current.length);
    }

    public String get1Value(int index) {
        String[] values = current();
        Values.checkIndex(index, values.length);
        return values[index];
    }

    public void setValue(String[] values) { setValue(values.length, values); }

    public void setValue(int size, String[] values) {
        Values.checkIndex(size, values.length + 1);
        store(Values.checked(Arrays.copyOf(values, size)));
    }

    public void setValue(MFString field) { store(field.current().clone()); }

    public void setValue(ConstMFString field) { store(field.field().current().clone()); }

    public void set1Value(int index, String value) {
        String[] next = current().clone();
        Values.checkIndex(index, next.length);
        next[index] = value;
        store(Values.checked(next));
    }

    public void addValue(String value) { insertValue(current().length, value); }

    public void insertValue(int index, String value) {
        String[] values = current();
        Values.checkIndex(index, values.length + 1);
        String[] next = Arrays.copyOf(values, values.length + 1);
        System.arraycopy(values, index, next, index + 1, values.length - index);
        next[index] = value;
        store(Values.checked(next));
    }

    public Object clone() { return new MFString(current()); }

    public String toString() {
        String[] values = current();
        StringBuilder text = new StringBuilder("[");
        for (int i = 0; i < values.length; ++i)
            text.append(i == 0 ? "" : ", ").append("\"" + values[i] + "\"");
        return text.append("]").toString();
    }
}
