package vrml;

import vrml.field.*;

/**
 * A node a script knows: the script's browser and the node's id in the table of the script's host. The static
 * natives are the engine's entry points; the classes of this package and its subpackages call them.
 */
public abstract class BaseNode {
    Browser browser;
    int nodeId = -1;

    protected BaseNode() {}

    protected BaseNode(Browser browser, int nodeId) {
        this.browser = browser;
        this.nodeId = nodeId;
    }

    /** Joins this node object to its browser and its node; the engine does it once for a script. */
    protected final void attach(Browser browser, int nodeId) {
        this.browser = browser;
        this.nodeId = nodeId;
    }

    /** The node's type name; empty when the node is gone. */
    public String getType() { return browser == null ? "" : _getNodeType(browser.id, nodeId); }

    public Browser getBrowser() { return browser; }

    public String toString() { return getType(); }

    /**
     * The node's field of the name, accepted by its kind (0 eventIn, 1 eventOut, 2 exposedField, 3 field,
     * 4 any), as a read-only view when constant is set; null when the node has none of a type scripts know.
     */
    protected final Field fieldOf(String name, int kind, boolean constant) {
        if (browser == null || name == null)
            return null;
        int index = _getFieldId(browser.id, nodeId, name, kind);
        if (index < 0 || index == 0xFFFF)
            return null;
        Field field = newField(_getFieldType(browser.id, nodeId, index));
        if (field == null)
            return null;
        field.bind(browser, nodeId, index);
        return constant ? constant(field) : field;
    }

    private static Field newField(int type) {
        switch (type) {
        case 0: return new SFBool();
        case 1: return new SFFloat();
        case 2: return new SFTime();
        case 3: return new SFInt32();
        case 4: return new SFString();
        case 5: return new SFVec3f();
        case 6: return new SFVec2f();
        case 7: return new SFColor();
        case 8: return new SFRotation();
        case 9: return new SFImage();
        case 10: return new SFNode();
        case 33: return new MFFloat();
        case 34: return new MFTime();
        case 35: return new MFInt32();
        case 36: return new MFString();
        case 37: return new MFVec3f();
        case 38: return new MFVec2f();
        case 39: return new MFColor();
        case 40: return new MFRotation();
        case 42: return new MFNode();
        default: return null;
        }
    }

    private static ConstField constant(Field field) {
        if (field instanceof SFBool) return new ConstSFBool((SFBool) field);
        if (field instanceof SFFloat) return new ConstSFFloat((SFFloat) field);
        if (field instanceof SFTime) return new ConstSFTime((SFTime) field);
        if (field instanceof SFInt32) return new ConstSFInt32((SFInt32) field);
        if (field instanceof SFString) return new ConstSFString((SFString) field);
        if (field instanceof SFVec3f) return new ConstSFVec3f((SFVec3f) field);
        if (field instanceof SFVec2f) return new ConstSFVec2f((SFVec2f) field);
        if (field instanceof SFColor) return new ConstSFColor((SFColor) field);
        if (field instanceof SFRotation) return new ConstSFRotation((SFRotation) field);
        if (field instanceof SFImage) return new ConstSFImage((SFImage) field);
        if (field instanceof SFNode) return new ConstSFNode((SFNode) field);
        if (field instanceof MFFloat) return new ConstMFFloat((MFFloat) field);
        if (field instanceof MFTime) return new ConstMFTime((MFTime) field);
        if (field instanceof MFInt32) return new ConstMFInt32((MFInt32) field);
        if (field instanceof MFString) return new ConstMFString((MFString) field);
        if (field instanceof MFVec3f) return new ConstMFVec3f((MFVec3f) field);
        if (field instanceof MFVec2f) return new ConstMFVec2f((MFVec2f) field);
        if (field instanceof MFColor) return new ConstMFColor((MFColor) field);
        if (field instanceof MFRotation) return new ConstMFRotation((MFRotation) field);
        return new ConstMFNode((MFNode) field);
    }

    public static native int _getFieldId(int id, int node, String name, int kind);
    public static native int _getFieldType(int id, int node, int index);
    public static native String _getNodeType(int id, int node);
    public static native Object[] _getMFColorField(int id, int node, int index);
    public static native void _setMFColorField(int id, int node, int index, Object[] value);
    public static native float[] _getMFFloatField(int id, int node, int index);
    public static native void _setMFFloatField(int id, int node, int index, float[] value);
    public static native int[] _getMFInt32Field(int id, int node, int index);
    public static native void _setMFInt32Field(int id, int node, int index, int[] value);
    public static native int[] _getMFNodeField(int id, int node, int index);
    public static native void _setMFNodeField(int id, int node, int index, int[] value);
    public static native Object[] _getMFRotationField(int id, int node, int index);
    public static native void _setMFRotationField(int id, int node, int index, Object[] value);
    public static native String[] _getMFStringField(int id, int node, int index);
    public static native void _setMFStringField(int id, int node, int index, String[] value);
    public static native double[] _getMFTimeField(int id, int node, int index);
    public static native void _setMFTimeField(int id, int node, int index, double[] value);
    public static native Object[] _getMFVec2fField(int id, int node, int index);
    public static native void _setMFVec2fField(int id, int node, int index, Object[] value);
    public static native Object[] _getMFVec3fField(int id, int node, int index);
    public static native void _setMFVec3fField(int id, int node, int index, Object[] value);
    public static native boolean _getSFBoolField(int id, int node, int index);
    public static native void _setSFBoolField(int id, int node, int index, boolean value);
    public static native float[] _getSFColorField(int id, int node, int index);
    public static native void _setSFColorField(int id, int node, int index, float[] value);
    public static native float _getSFFloatField(int id, int node, int index);
    public static native void _setSFFloatField(int id, int node, int index, float value);
    public static native int[] _getSFImageDimensions(int id, int node, int index);
    public static native byte[] _getSFImagePixels(int id, int node, int index);
    public static native void _setSFImageField(int id, int node, int index, int[] dimensions, byte[] pixels);
    public static native int _getSFInt32Field(int id, int node, int index);
    public static native void _setSFInt32Field(int id, int node, int index, int value);
    public static native int _getSFNodeField(int id, int node, int index);
    public static native void _setSFNodeField(int id, int node, int index, int value);
    public static native float[] _getSFRotationField(int id, int node, int index);
    public static native void _setSFRotationField(int id, int node, int index, float[] value);
    public static native String _getSFStringField(int id, int node, int index);
    public static native void _setSFStringField(int id, int node, int index, String value);
    public static native double _getSFTimeField(int id, int node, int index);
    public static native void _setSFTimeField(int id, int node, int index, double value);
    public static native float[] _getSFVec2fField(int id, int node, int index);
    public static native void _setSFVec2fField(int id, int node, int index, float[] value);
    public static native float[] _getSFVec3fField(int id, int node, int index);
    public static native void _setSFVec3fField(int id, int node, int index, float[] value);
}
