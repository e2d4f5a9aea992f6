package vrml;

/** A list of values that cannot be changed through this object. */
public abstract class ConstMField extends ConstField {
    protected ConstMField() {}
    public abstract int getSize();
}
