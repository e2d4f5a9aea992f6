package org.web3d.x3d.sai;

/** An image: width, height, components per pixel (0 to 4) and one packed number per pixel. */
public interface SFImage extends X3DField {
    int getWidth();
    int getHeight();
    int getComponents();
    void getPixels(int[] pixels);
    void setValue(int width, int height, int components, int[] pixels);
}
