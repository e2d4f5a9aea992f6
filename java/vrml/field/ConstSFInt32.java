package vrml.field;

public class ConstSFInt32 extends ConstSingleValue {
    public ConstSFInt32(int value) { super(new SFInt32(value)); }

    /** A read-only view of the field. */
    public ConstSFInt32(SFInt32 field) { super(field); }

    public int getValue() { return ((SFInt32) field).getValue(); }

    public Object clone() { return new ConstSFInt32((SFInt32) field.clone()); }
}
