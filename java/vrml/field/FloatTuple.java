package vrml.field;

import vrml.Field;

/** A single value of a few floats (a vector, a colour, a rotation), read and written whole. */
abstract class FloatTuple extends Field {
    private final float[] value;

    FloatTuple(int size) { value = new float[size]; }

    abstract int type();
    abstract float[] read();
    abstract void write(float[] value);

    final float[] current() {
        if (isBound()) {
            check(type());
            Values.copy(read(), value);
        }
        return value;
    }

    public void getValue(float[] value) { System.arraycopy(current(), 0, value, 0, this.value.length); }

    public void setValue(float[] value) {
        float[] next = Values.head(value, this.value.length);
        if (isBound()) {
            check(type());
            write(next);
        }
        System.arraycopy(next, 0, this.value, 0, next.length);
    }

    public String toString() { return Values.text(current(), 0, value.length); }
}
