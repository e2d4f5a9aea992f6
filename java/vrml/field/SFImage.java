package vrml.field;

import java.util.Arrays;
import vrml.BaseNode;
import vrml.Field;
import vrml.InvalidFieldException;

/** An image: width, height, components per pixel (1 to 4) and the pixels' bytes, first component first. */
public class SFImage extends Field {
    private int width;
    private int height;
    private int components;
    private byte[] pixels = new byte[0];

    public SFImage() {}

    public SFImage(int width, int height, int components, byte[] pixels) {
        setValue(width, height, components, pixels);
    }

    private void load() {
        if (!isBound())
            return;
        check(9);
        int[] size = BaseNode._getSFImageDimensions(host(), node(), index());
        byte[] bytes = BaseNode._getSFImagePixels(host(), node(), index());
        if (size == null || size.length < 3 || bytes == null)
            throw new InvalidFieldException("The field is no longer available");
        width = size[0];
        height = size[1];
        components = size[2];
        pixels = bytes;
    }

    public int getWidth() { load(); return width; }
    public int getHeight() { load(); return height; }
    public int getComponents() { load(); return components; }

    public void getPixels(byte[] pixels) {
        load();
        System.arraycopy(this.pixels, 0, pixels, 0, this.pixels.length);
    }

    public void setValue(int width, int height, int components, byte[] pixels) {
        if (width < 0 || height < 0 || components < 0 || components > 4 || pixels == null)
            throw new IllegalArgumentException("Not an image: " + width + " x " + height + " x " + components);
        long size = (long) width * height * components;
        if (size > pixels.length)
            throw new ArrayIndexOutOfBoundsException("The image needs " + size + " bytes, not " + pixels.length);
        byte[] next = Arrays.copyOf(pixels, (int) size);
        if (isBound()) {
            check(9);
            BaseNode._setSFImageField(host(), node(), index(), new int[] {width, height, components}, next);
        }
        this.width = width;
        this.height = height;
        this.components = components;
        this.pixels = next;
    }

    public void setValue(SFImage image) {
        image.load();
        setValue(image.width, image.height, image.components, image.pixels);
    }

    public void setValue(ConstSFImage image) { setValue(image.field()); }

    public Object clone() {
        load();
        return new SFImage(width, height, components, pixels);
    }

    public String toString() {
        load();
        return width + " " + height + " " + components;
    }
}
