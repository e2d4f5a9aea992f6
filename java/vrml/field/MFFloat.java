package vrml.field;

import java.util.Arrays;
import vrml.BaseNode;
import vrml.InvalidFieldException;
import vrml.MField;

public class MFFloat extends MField {
    private float[] values = new float[0];

    public MFFloat() {}

    public MFFloat(float[] values) { setValue(values); }

    public MFFloat(int size, float[] values) { setValue(size, values); }

    float[] current() {
        if (isBound()) {
            check(33);
            float[] read = BaseNode._getMFFloatField(host(), node(), index());
            if (read == null)
                throw new InvalidFieldException("The field is no longer available");
            values = read;
        }
        return values;
    }

    private void store(float[] next) {
        if (isBound()) {
            check(33);
            BaseNode._setMFFloatField(host(), node(), index(), next);
        }
        values = next;
    }

    public int getSize() { return current().length; }

    public void clear() { store(new float[0]); }

    public void delete(int index) {
        float[] values = current();
        Values.checkIndex(index, values.length);
        float[] next = Arrays.copyOf(values, values.length - 1);
        System.arraycopy(values, index + 1, next, index, values.length - index - 1);
        store(next);
    }

    public void getValue(float[] values) {
        float[] current = current();
        System.arraycopy(current, 0, values, 0, current.length);
    }

    public float get1Value(int index) {
        float[] values = current();
        Values.checkIndex(index, values.length);
        return values[index];
    }

    public void setValue(float[] values) { setValue(values.length, values); }

    public void setValue(int size, float[] values) {
        Values.checkIndex(size, values.length + 1);
        store(Values.checked(Arrays.copyOf(values, size)));
    }

    public void setValue(MFFloat field) { store(field.current().clone()); }

    public void setValue(ConstMFFloat field) { store(field.field().current().clone()); }

    public void set1Value(int index, float value) {
        float[] next = current().clone();
        Values.checkIndex(index, next.length);
        next[index] = value;
        store(Values.checked(next));
    }

    public void addValue(float value) { insertValue(current().length, value); }

    public void insertValue(int index, float value) {
        float[] values = current();
        Values.checkIndex(index, values.length + 1);
        float[] next = Arrays.copyOf(values, values.length + 1);
        System.arraycopy(values, index, next, index + 1, values.length - index);
        next[index] = value;
        store(Values.checked(next));
    }

    public Object clone() { return new MFFloat(current()); }

    public String toString() {
        float[] values = current();
        StringBuilder text = new StringBuilder("[");
        for (int i = 0; i < values.length; ++i)
            text.append(i == 0 ? "" : ", ").append(String.valueOf(values[i]));
        return text.append("]").toString();
    }
}
