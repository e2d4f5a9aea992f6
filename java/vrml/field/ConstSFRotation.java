package vrml.field;

public class ConstSFRotation extends ConstFloatTuple {
    public ConstSFRotation(float axisX, float axisY, float axisZ, float angle) { super(new SFRotation(axisX, axisY, axisZ, angle)); }

    /** A read-only view of the field. */
    public ConstSFRotation(SFRotation field) { super(field); }

    public Object clone() { return new ConstSFRotation((SFRotation) field.clone()); }
}
