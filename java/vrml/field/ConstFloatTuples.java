package vrml.field;

import vrml.ConstMField;

/** A read-only list of values of a few floats each. */
abstract class ConstFloatTuples extends ConstMField {
    final FloatTuples field;

    ConstFloatTuples(FloatTuples field) { this.field = field; }

    public int getSize() { return field.getSize(); }

    public void getValue(float[][] values) { field.getValue(values); }

    public void getValue(float[] values) { field.getValue(values); }

    public void get1Value(int index, float[] value) { field.get1Value(index, value); }

    public String toString() { return field.toString(); }
}
