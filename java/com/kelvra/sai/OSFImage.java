package com.kelvra.sai;

public class OSFImage extends OField implements org.web3d.x3d.sai.SFImage {
    public OSFImage(int handle) { super(handle); }
    public int getWidth() { return _getWidth(handle); }
    public int getHeight() { return _getHeight(handle); }
    public int getComponents() { return _getComponents(handle); }
    public void getPixels(int[] pixels) { _getPixels(handle, pixels); }
    public void setValue(int width, int height, int components, int[] pixels) {
        _setValue(handle, width, height, components, pixels);
    }
    private static native int _getComponents(int handle);
    private static native int _getHeight(int handle);
    private static native void _getPixels(int handle, int[] pixels);
    private static native int _getWidth(int handle);
    private static native void _setValue(int handle, int width, int height, int components, int[] pixels);
}
