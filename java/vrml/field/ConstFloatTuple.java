package vrml.field;

import vrml.ConstField;

/** A read-only single value of a few floats. */
abstract class ConstFloatTuple extends ConstField {
    final FloatTuple field;

    ConstFloatTuple(FloatTuple field) { this.field = field; }

    public void getValue(float[] value) { field.getValue(value); }

    public String toString() { return field.toString(); }
}
