package vrml.field;

import vrml.ConstField;

public class ConstSFImage extends ConstField {
    private final SFImage field;

    public ConstSFImage(int width, int height, int components, byte[] pixels) {
        field = new SFImage(width, height, components, pixels);
    }

    /** A read-only view of the field. */
    public ConstSFImage(SFImage field) { this.field = field; }

    SFImage field() { return field; }

    public int getWidth() { return field.getWidth(); }
    public int getHeight() { return field.getHeight(); }
    public int getComponents() { return field.getComponents(); }
    public void getPixels(byte[] pixels) { field.getPixels(pixels); }

    public Object clone() { return new ConstSFImage((SFImage) field.clone()); }

    public String toString() { return field.toString(); }
}
