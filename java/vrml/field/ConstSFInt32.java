package vrml.field;

import vrml.ConstField;

public class ConstSFInt32 extends ConstField {
    private final SFInt32 field;

    public ConstSFInt32(int value) { field = new SFInt32(value); }

    /** A read-only view of the field. */
    public ConstSFInt32(SFInt32 field) { this.field = field; }

    public int getValue() { return field.getValue(); }

    public Object clone() { return new ConstSFInt32((SFInt32) field.clone()); }

    public String toString() { return field.toString(); }
}
