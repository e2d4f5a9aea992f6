package vrml.field;

import vrml.BaseNode;
import vrml.InvalidFieldException;
import vrml.MField;

public class MFVec2f extends MField {
    private float[] values = new float[0];

    public MFVec2f() {}

    public MFVec2f(float[][] values) { setValue(values); }

    public MFVec2f(int size, float[] values) { setValue(size, values); }

    float[] current() {
        if (isBound()) {
            check(38);
            Object[] read = BaseNode._getMFVec2fField(host(), node(), index());
            if (read == null)
                throw new InvalidFieldException("The field is no longer available");
            values = Values.flat(read, 2);
        }
        return values;
    }

    private void store(float[] next) {
        if (isBound()) {
            check(38);
            BaseNode._setMFVec2fField(host(), node(), index(), Values.split(next, 2));
        }
        values = next;
    }

    public int getSize() { return current().length / 2; }

    public void clear() { store(new float[0]); }

    public void delete(int index) { store(Values.remove(current(), index, 2)); }

    public void getValue(float[][] values) {
        float[] current = current();
        for (int i = 0; i < current.length / 2; ++i)
            System.arraycopy(current, i * 2, values[i], 0, 2);
    }

    public void getValue(float[] values) {
        float[] current = current();
        System.arraycopy(current, 0, values, 0, current.length);
    }

    public void get1Value(int index, float[] value) {
        float[] current = current();
        Values.checkIndex(index, current.length / 2);
        System.arraycopy(current, index * 2, value, 0, 2);
    }

    public void get1Value(int index, SFVec2f value) {
        float[] element = new float[2];
        get1Value(index, element);
        value.setValue(element);
    }

    public void setValue(float[][] values) {
        float[] next = new float[values.length * 2];
        for (int i = 0; i < values.length; ++i)
            System.arraycopy(Values.head(values[i], 2), 0, next, i * 2, 2);
        store(next);
    }

    public void setValue(int size, float[] values) {
        Values.checkIndex(size, values.length / 2 + 1);
        store(java.util.Arrays.copyOf(values, size * 2));
    }

    public void setValue(MFVec2f field) { store(field.current().clone()); }

    public void setValue(ConstMFVec2f field) { store(field.field().current().clone()); }

    public void set1Value(int index, float x, float y) {
        float[] next = current().clone();
        Values.checkIndex(index, next.length / 2);
        System.arraycopy(new float[] {x, y}, 0, next, index * 2, 2);
        store(next);
    }

    public void set1Value(int index, ConstSFVec2f value) {
        float[] element = new float[2];
        value.getValue(element);
        set1Value(index, element[0], element[1]);
    }

    public void addValue(float x, float y) { insertValue(current().length / 2, x, y); }

    public void insertValue(int index, float x, float y) {
        store(Values.insert(current(), index, new float[] {x, y}));
    }

    public Object clone() { return new MFVec2f(current().length / 2, current()); }

    public String toString() {
        float[] values = current();
        StringBuilder text = new StringBuilder("[");
        for (int i = 0; i < values.length / 2; ++i)
            text.append(i == 0 ? "" : ", ").append(Values.text(values, i * 2, 2));
        return text.append("]").toString();
    }
}
