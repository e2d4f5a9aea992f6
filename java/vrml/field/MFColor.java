package vrml.field;

import vrml.BaseNode;
import vrml.InvalidFieldException;
import vrml.MField;

public class MFColor extends MField {
    private float[] values = new float[0];

    public MFColor() {}

    public MFColor(float[][] values) { setValue(values); }

    public MFColor(int size, float[] values) { setValue(size, values); }

    float[] current() {
        if (isBound()) {
            check(39);
            Object[] read = BaseNode._getMFColorField(host(), node(), index());
            if (read == null)
                throw new InvalidFieldException("The field is no longer available");
            values = Values.flat(read, 3);
        }
        return values;
    }

    private void store(float[] next) {
        if (isBound()) {
            check(39);
            BaseNode._setMFColorField(host(), node(), index(), Values.split(next, 3));
        }
        values = next;
    }

    public int getSize() { return current().length / 3; }

    public void clear() { store(new float[0]); }

    public void delete(int index) { store(Values.remove(current(), index, 3)); }

    public void getValue(float[][] values) {
        float[] current = current();
        for (int i = 0; i < current.length / 3; ++i)
            System.arraycopy(current, i * 3, values[i], 0, 3);
    }

    public void getValue(float[] values) {
        float[] current = current();
        System.arraycopy(current, 0, values, 0, current.length);
    }

    public void get1Value(int index, float[] value) {
        float[] current = current();
        Values.checkIndex(index, current.length / 3);
        System.arraycopy(current, index * 3, value, 0, 3);
    }

    public void get1Value(int index, SFColor value) {
        float[] element = new float[3];
        get1Value(index, element);
        value.setValue(element);
    }

    public void setValue(float[][] values) {
        float[] next = new float[values.length * 3];
        for (int i = 0; i < values.length; ++i)
            System.arraycopy(Values.head(values[i], 3), 0, next, i * 3, 3);
        store(next);
    }

    public void setValue(int size, float[] values) {
        Values.checkIndex(size, values.length / 3 + 1);
        store(java.util.Arrays.copyOf(values, size * 3));
    }

    public void setValue(MFColor field) { store(field.current().clone()); }

    public void setValue(ConstMFColor field) { store(field.field().current().clone()); }

    public void set1Value(int index, float red, float green, float blue) {
        float[] next = current().clone();
        Values.checkIndex(index, next.length / 3);
        System.arraycopy(new float[] {red, green, blue}, 0, next, index * 3, 3);
        store(next);
    }

    public void set1Value(int index, ConstSFColor value) {
        float[] element = new float[3];
        value.getValue(element);
        set1Value(index, element[0], element[1], element[2]);
    }

    public void addValue(float red, float green, float blue) { insertValue(current().length / 3, red, green, blue); }

    public void insertValue(int index, float red, float green, float blue) {
        store(Values.insert(current(), index, new float[] {red, green, blue}));
    }

    public Object clone() { return new MFColor(current().length / 3, current()); }

    public String toString() {
        float[] values = current();
        StringBuilder text = new StringBuilder("[");
        for (int i = 0; i < values.length / 3; ++i)
            text.append(i == 0 ? "" : ", ").append(Values.text(values, i * 3, 3));
        return text.append("]").toString();
    }
}
