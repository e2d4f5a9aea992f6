package vrml.field;

import vrml.ConstField;

public class ConstSFRotation extends ConstField {
    private final SFRotation field;

    public ConstSFRotation(float axisX, float axisY, float axisZ, float angle) { field = new SFRotation(axisX, axisY, axisZ, angle); }

    /** A read-only view of the field. */
    public ConstSFRotation(SFRotation field) { this.field = field; }

    SFRotation field() { return field; }

    public void getValue(float[] value) { field.getValue(value); }

    public Object clone() { return new ConstSFRotation((SFRotation) field.clone()); }

    public String toString() { return field.toString(); }
}
