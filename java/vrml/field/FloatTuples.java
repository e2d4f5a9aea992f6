package vrml.field;

import java.util.Arrays;
import vrml.InvalidFieldException;
import vrml.MField;

/** A list of values of a few floats each, kept flat. */
abstract class FloatTuples extends MField {
    private final int size;
    private float[] values = new float[0];

    FloatTuples(int size) { this.size = size; }

    abstract int type();
    abstract Object[] read();
    abstract void write(Object[] values);

    final float[] current() {
        if (isBound()) {
            check(type());
            Object[] read = read();
            if (read == null)
                throw new InvalidFieldException("The field is no longer available");
            values = Values.flat(read, size);
        }
        return values;
    }

    final void store(float[] next) {
        if (isBound()) {
            check(type());
            write(Values.split(next, size));
        }
        values = next;
    }

    public int getSize() { return current().length / size; }

    public void clear() { store(new float[0]); }

    public void delete(int index) { store(Values.remove(current(), index, size)); }

    public void getValue(float[][] values) {
        float[] current = current();
        for (int i = 0; i < current.length / size; ++i)
            System.arraycopy(current, i * size, values[i], 0, size);
    }

    public void getValue(float[] values) {
        float[] current = current();
        System.arraycopy(current, 0, values, 0, current.length);
    }

    public void get1Value(int index, float[] value) {
        float[] current = current();
        Values.checkIndex(index, current.length / size);
        System.arraycopy(current, index * size, value, 0, size);
    }

    final void get1Value(int index, FloatTuple value) {
        float[] element = new float[size];
        get1Value(index, element);
        value.setValue(element);
    }

    public void setValue(float[][] values) {
        float[] next = new float[values.length * size];
        for (int i = 0; i < values.length; ++i)
            System.arraycopy(Values.head(values[i], size), 0, next, i * size, size);
        store(next);
    }

    public void setValue(int count, float[] values) {
        Values.checkIndex(count, values.length / size + 1);
        store(Arrays.copyOf(values, count * size));
    }

    final void set1(int index, float[] element) {
        float[] next = current().clone();
        Values.checkIndex(index, next.length / size);
        System.arraycopy(Values.head(element, size), 0, next, index * size, size);
        store(next);
    }

    final void insert(int index, float[] element) { store(Values.insert(current(), index, element)); }

    final void append(float[] element) { insert(current().length / size, element); }

    public String toString() {
        float[] values = current();
        StringBuilder text = new StringBuilder("[");
        for (int i = 0; i < values.length / size; ++i)
            text.append(i == 0 ? "" : ", ").append(Values.text(values, i * size, size));
        return text.append("]").toString();
    }
}
