package vrml.field;

import vrml.ConstMField;

/** A read-only list of values kept as one Java array. */
abstract class ConstValueList extends ConstMField {
    final ValueList field;

    ConstValueList(ValueList field) { this.field = field; }

    public int getSize() { return field.getSize(); }

    public String toString() { return field.toString(); }
}
