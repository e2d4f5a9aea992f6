package vrml.field;

import vrml.ConstField;

/** A read-only single value of one number or text. */
abstract class ConstSingleValue extends ConstField {
    final SingleValue field;

    ConstSingleValue(SingleValue field) { this.field = field; }

    public String toString() { return field.toString(); }
}
