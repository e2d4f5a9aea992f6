package vrml;

/** A field of a list of values. */
public abstract class MField extends Field {
    protected MField() {}
    public abstract int getSize();
    public abstract void clear();
    public abstract void delete(int index);
}
