package vrml.field;

import vrml.BaseNode;
import vrml.InvalidFieldException;
import vrml.MField;

public class MFRotation extends MField {
    private float[] values = new float[0];

    public MFRotation() {}

    public MFRotation(float[][] values) { setValue(values); }

    public MFRotation(int size, float[] values) { setValue(size, values); }

    float[] current() {
        if (isBound()) {
            check(40);
            Object[] read = BaseNode._getMFRotationField(host(), node(), index());
            if (read == null)
                throw new InvalidFieldException("The field is no longer available");
            values = Values.flat(read, 4);
        }
        return values;
    }

    private void store(float[] next) {
        if (isBound()) {
            check(40);
            BaseNode._setMFRotationField(host(), node(), index(), Values.split(next, 4));
        }
        values = next;
    }

    public int getSize() { return current().length / 4; }

    public void clear() { store(new float[0]); }

    public void delete(int index) { store(Values.remove(current(), index, 4)); }

    public void getValue(float[][] values) {
        float[] current = current();
        for (int i = 0; i < current.length / 4; ++i)
            System.arraycopy(current, i * 4, values[i], 0, 4);
    }

    public void getValue(float[] values) {
        float[] current = current();
        System.arraycopy(current, 0, values, 0, current.length);
    }

    public void get1Value(int index, float[] value) {
        float[] current = current();
        Values.checkIndex(index, current.length / 4);
        System.arraycopy(current, index * 4, value, 0, 4);
    }

    public void get1Value(int index, SFRotation value) {
        float[] element = new float[4];
        get1Value(index, element);
        value.setValue(element);
    }

    public void setValue(float[][] values) {
        float[] next = new float[values.length * 4];
        for (int i = 0; i < values.length; ++i)
            System.arraycopy(Values.head(values[i], 4), 0, next, i * 4, 4);
        store(next);
    }

    public void setValue(int size, float[] values) {
        Values.checkIndex(size, values.length / 4 + 1);
        store(java.util.Arrays.copyOf(values, size * 4));
    }

    public void setValue(MFRotation field) { store(field.current().clone()); }

    public void setValue(ConstMFRotation field) { store(field.field().current().clone()); }

    public void set1Value(int index, float axisX, float axisY, float axisZ, float angle) {
        float[] next = current().clone();
        Values.checkIndex(index, next.length / 4);
        System.arraycopy(new float[] {axisX, axisY, axisZ, angle}, 0, next, index * 4, 4);
        store(next);
    }

    public void set1Value(int index, ConstSFRotation value) {
        float[] element = new float[4];
        value.getValue(element);
        set1Value(index, element[0], element[1], element[2], element[3]);
    }

    public void addValue(float axisX, float axisY, float axisZ, float angle) { insertValue(current().length / 4, axisX, axisY, axisZ, angle); }

    public void insertValue(int index, float axisX, float axisY, float axisZ, float angle) {
        store(Values.insert(current(), index, new float[] {axisX, axisY, axisZ, angle}));
    }

    public Object clone() { return new MFRotation(current().length / 4, current()); }

    public String toString() {
        float[] values = current();
        StringBuilder text = new StringBuilder("[");
        for (int i = 0; i < values.length / 4; ++i)
            text.append(i == 0 ? "" : ", ").append(Values.text(values, i * 4, 4));
        return text.append("]").toString();
    }
}
