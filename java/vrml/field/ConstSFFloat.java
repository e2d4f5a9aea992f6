package vrml.field;

import vrml.ConstField;

public class ConstSFFloat extends ConstField {
    private final SFFloat field;

    public ConstSFFloat(float value) { field = new SFFloat(value); }

    /** A read-only view of the field. */
    public ConstSFFloat(SFFloat field) { this.field = field; }

    public float getValue() { return field.getValue(); }

    public Object clone() { return new ConstSFFloat((SFFloat) field.clone()); }

    public String toString() { return field.toString(); }
}
