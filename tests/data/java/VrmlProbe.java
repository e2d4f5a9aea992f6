import java.util.Arrays;
import vrml.BaseNode;
import vrml.Browser;
import vrml.Event;
import vrml.InvalidEventInException;
import vrml.InvalidEventOutException;
import vrml.InvalidExposedFieldException;
import vrml.InvalidFieldException;
import vrml.InvalidRouteException;
import vrml.InvalidVRMLSyntaxException;
import vrml.field.*;
import vrml.node.Node;
import vrml.node.Script;

/**
 * Checks the VRML script classes and their natives from inside a running script; every finding is printed
 * as a line starting "PROBLEM", and "probe done" ends the checks. Events then move the target by route.
 */
public class VrmlProbe extends Script {
    private static final int NO_HOST = 0x7FFFFFF0;
    private int id;
    private int self;
    private SFVec3f moved;
    private SFInt32 heard;

    private void problem(String text) { getBrowser().print("PROBLEM: " + text); }

    private void expect(boolean ok, String text) {
        if (!ok)
            problem(text);
    }

    private void expectThrows(Class<?> type, Runnable action, String text) {
        try {
            action.run();
            problem(text + ": no " + type.getSimpleName());
        } catch (Throwable e) {
            if (!type.isInstance(e))
                problem(text + ": " + e);
        }
    }

    private void expectQuiet(Runnable action, String text) {
        try {
            action.run();
        } catch (Throwable e) {
            problem(text + ": " + e);
        }
    }

    private void expectSyntaxError(Browser browser, String text, String what) {
        try {
            browser.createVrmlFromString(text);
            problem(what + ": no InvalidVRMLSyntaxException");
        } catch (InvalidVRMLSyntaxException e) {
            // expected
        }
    }

    private static int hidden(Object owner, Class<?> type, String name) {
        try {
            java.lang.reflect.Field field = type.getDeclaredField(name);
            field.setAccessible(true);
            return field.getInt(owner);
        } catch (ReflectiveOperationException e) {
            return -2;
        }
    }

    private int index(String name) { return BaseNode._getFieldId(id, self, name, 4); }

    public void initialize() {
        id = hidden(getBrowser(), Browser.class, "id");
        self = hidden(this, BaseNode.class, "nodeId");
        moved = (SFVec3f) getEventOut("moved");
        heard = (SFInt32) getEventOut("heard");
        try {
            values();
            neutralResults();
            writes();
            badInput();
            nodes();
        } catch (Throwable e) {
            problem("unexpected " + e);
        }
        getBrowser().setDescription("probed");
        getBrowser().print("world " + getBrowser().getWorldURL() + " at " + getBrowser().getCurrentFrameRate());
        getBrowser().print("probe done");
    }

    private void values() {
        expect(((SFBool) getField("b")).getValue(), "SFBool");
        expect(((SFFloat) getField("f")).getValue() == 1.5f, "SFFloat");
        expect(((SFInt32) getField("i")).getValue() == 7, "SFInt32");
        expect(((SFTime) getField("t")).getValue() == 2.5, "SFTime");
        expect(((SFString) getField("s")).getValue().equals("hi"), "SFString");
        SFVec3f v = (SFVec3f) getField("v");
        expect(v.getX() == 1 && v.getY() == 2 && v.getZ() == 3, "SFVec3f " + v);
        SFVec2f w = (SFVec2f) getField("w");
        expect(w.getX() == 4 && w.getY() == 5, "SFVec2f " + w);
        SFColor c = (SFColor) getField("c");
        expect(c.getRed() == 1 && c.getGreen() == 0 && c.getBlue() == 0.5f, "SFColor " + c);
        float[] r = new float[4];
        ((SFRotation) getField("r")).getValue(r);
        expect(Arrays.equals(r, new float[] {0, 1, 0, 1.5f}), "SFRotation " + Arrays.toString(r));
        SFImage img = (SFImage) getField("img");
        byte[] pixels = new byte[6];
        img.getPixels(pixels);
        expect(img.getWidth() == 2 && img.getHeight() == 1 && img.getComponents() == 3, "SFImage size " + img);
        expect(Arrays.equals(pixels, new byte[] {(byte) 0xFF, 0, 0, 0, (byte) 0xFF, 0}),
               "SFImage pixels " + Arrays.toString(pixels));
        MFFloat mf = (MFFloat) getField("mf");
        expect(mf.getSize() == 2 && mf.get1Value(1) == 2, "MFFloat " + mf);
        int[] mi = new int[3];
        ((MFInt32) getField("mi")).getValue(mi);
        expect(Arrays.equals(mi, new int[] {3, 4, 5}), "MFInt32 " + Arrays.toString(mi));
        expect(((MFTime) getField("mt")).get1Value(0) == 0.5, "MFTime");
        expect(((MFString) getField("ms")).toString().equals("[\"a\", \"b\"]"), "MFString " + getField("ms"));
        MFVec3f points = (MFVec3f) getField("points");
        float[] point = new float[3];
        points.get1Value(1, point);
        expect(points.getSize() == 2 && Arrays.equals(point, new float[] {4, 5, 6}), "MFVec3f " + points);
        expect(((MFVec3f) getField("none")).getSize() == 0, "empty MFVec3f");
        float[][] colors = new float[1][3];
        ((MFColor) getField("mc")).getValue(colors);
        expect(Arrays.equals(colors[0], new float[] {0, 1, 0}), "MFColor");
        expect(((MFRotation) getField("mr")).toString().equals("[1.0 0.0 0.0 3.0]"), "MFRotation " + getField("mr"));
        expect(((MFVec2f) getField("mv2")).getSize() == 1, "MFVec2f");
    }

    private void neutralResults() {
        // Readers of another type give their neutral result; the reader of the field's own type its value.
        expect(BaseNode._getSFFloatField(id, self, index("i")) == -1f, "SFFloat reader on an SFInt32 field");
        expect(BaseNode._getSFInt32Field(id, self, index("i")) == 7, "SFInt32 reader");
        expect(BaseNode._getSFTimeField(id, self, index("i")) == -1.0, "SFTime reader on an SFInt32 field");
        expect(BaseNode._getMFFloatField(id, self, index("i")) == null, "MFFloat reader on an SFInt32 field");
        expect(BaseNode._getSFStringField(id, self, index("i")).equals(""), "SFString reader on an SFInt32 field");
        Object[] none = BaseNode._getMFVec3fField(id, self, index("none"));
        expect(none != null && none.length == 0, "empty MFVec3f as Object[]");
        Object[] points = BaseNode._getMFVec3fField(id, self, index("points"));
        expect(points.length == 2 && points[0] instanceof float[] && ((float[]) points[1]).length == 3,
               "MFVec3f as Object[] of float[3]");
        expect(BaseNode._getFieldId(id, self, "set_fraction", 2) == -1, "exposedField lookup of an eventIn");
        expect(BaseNode._getFieldId(id, self, "set_fraction", 0) == index("set_fraction"), "eventIn lookup");
        expect(BaseNode._getFieldId(id, self, "f", 1) == -1, "eventOut lookup of a field");
        for (int kind = 0; kind < 4; ++kind)
            expect(BaseNode._getFieldId(id, self, "nosuch", kind) == -1, "missing field, kind " + kind);
        expect(BaseNode._getFieldId(id, self, "nosuch", 4) == 65535, "missing field, kind 4");
        expect(BaseNode._getFieldType(id, self, index("points")) == 37, "field type");
        expect(BaseNode._getNodeType(id, self).equals("Script"), "node type " + BaseNode._getNodeType(id, self));
        // An id that names no host, or a node id beyond the table: neutral results, never null texts.
        expect(new Browser(NO_HOST).getName().equals(""), "name without a host");
        expect(BaseNode._getNodeType(NO_HOST, self).equals(""), "node type without a host");
        expect(BaseNode._getNodeType(id, 99999).equals(""), "node type of an unknown node");
        expect(BaseNode._getSFInt32Field(id, 99999, 0) == -1, "reader of an unknown node");
        expect(BaseNode._getSFInt32Field(id, self, index("i") + 0x10000) == 7, "only 16 bits of an index count");
        expectSyntaxError(new Browser(NO_HOST), "Group {}", "scene text without a host");
    }

    private void writes() {
        SFImage img = (SFImage) getField("img");
        img.setValue(1, 2, 2, new byte[] {1, 2, (byte) 0x80, 4});
        byte[] back = BaseNode._getSFImagePixels(id, self, index("img"));
        expect(Arrays.equals(back, new byte[] {1, 2, (byte) 0x80, 4}), "SFImage write " + Arrays.toString(back));
        expect(Arrays.equals(BaseNode._getSFImageDimensions(id, self, index("img")), new int[] {1, 2, 2}),
               "SFImage size after write");
        // A node id that names no node leaves an SFNode field as it is.
        BaseNode._setSFNodeField(id, self, index("target"), -1);
        BaseNode target = ((SFNode) getField("target")).getValue();
        expect(target != null && target.getType().equals("Transform"), "SFNode after a write of -1");
        MFString ms = (MFString) getField("ms");
        ms.insertValue(1, "x");
        ms.delete(0);
        ms.addValue(null);
        expect(ms.toString().equals("[\"x\", \"b\", \"\"]"), "MFString edits " + ms);
        MFVec3f points = (MFVec3f) getField("points");
        points.set1Value(0, 7, 8, 9);
        points.addValue(1, 1, 1);
        expect(points.getSize() == 3 && points.toString().startsWith("[7.0 8.0 9.0, 4.0"), "MFVec3f edits " + points);
        ((SFFloat) getField("f")).setValue(2.5f);
        expect(BaseNode._getSFFloatField(id, self, index("f")) == 2.5f, "SFFloat write");
    }

    private void badInput() {
        // The natives raise nothing: a short, null or wrongly typed array leaves the field as it was.
        SFVec3f v = (SFVec3f) getField("v");
        expectQuiet(() -> BaseNode._setSFVec3fField(id, self, index("v"), new float[2]), "short SFVec3f array");
        expectQuiet(() -> BaseNode._setSFVec3fField(id, self, index("v"), null), "null SFVec3f array");
        expectThrows(ArrayIndexOutOfBoundsException.class, () -> v.setValue(new float[1]), "short Java SFVec3f");
        expect(v.getX() == 1 && v.getY() == 2 && v.getZ() == 3, "SFVec3f after refused writes " + v);
        int img = index("img");
        expectQuiet(() -> BaseNode._setSFImageField(id, self, img, new int[] {2, 2, 3}, new byte[3]), "short pixels");
        expectQuiet(() -> BaseNode._setSFImageField(id, self, img, new int[] {2, 2}, new byte[12]), "short size");
        expectQuiet(() -> BaseNode._setSFImageField(id, self, img, new int[] {-1, 1, 1}, new byte[1]), "bad size");
        expectQuiet(() -> BaseNode._setSFImageField(id, self, img, new int[] {65536, 65536, 4}, new byte[1]),
                    "huge image");
        expectQuiet(() -> BaseNode._setSFImageField(id, self, img, null, null), "null image arrays");
        expect(((SFImage) getField("img")).getWidth() == 1, "SFImage after refused writes");
        int points = index("points");
        expectQuiet(() -> BaseNode._setMFVec3fField(id, self, points, new Object[] {new float[2]}), "short element");
        expectQuiet(() -> BaseNode._setMFVec3fField(id, self, points, new Object[] {"x"}), "element of a wrong type");
        expectQuiet(() -> BaseNode._setMFVec3fField(id, self, points, new Object[] {null}), "null element");
        expectQuiet(() -> BaseNode._setMFVec3fField(id, self, points, null), "null list");
        expectQuiet(() -> BaseNode._setMFFloatField(id, self, index("mf"), null), "null MFFloat array");
        expectQuiet(() -> BaseNode._setMFStringField(id, self, index("ms"), null), "null MFString array");
        expect(((MFVec3f) getField("points")).getSize() == 3, "MFVec3f after refused writes");
        expect(((MFFloat) getField("mf")).getSize() == 2, "MFFloat after a refused write");
        MFVec3f list = (MFVec3f) getField("points");
        expectThrows(ArrayIndexOutOfBoundsException.class, () -> list.get1Value(5, new float[3]), "get1Value(5)");
        expectThrows(ArrayIndexOutOfBoundsException.class, () -> ((MFInt32) getField("mi")).set1Value(9, 1),
                     "set1Value(9)");
        expectThrows(ArrayIndexOutOfBoundsException.class, () -> ((MFInt32) getField("mi")).delete(-1), "delete(-1)");
        expectThrows(ClassCastException.class, () -> ((SFFloat) getField("i")).getValue(), "SFInt32 as SFFloat");
        expectThrows(InvalidFieldException.class, () -> getField("nosuch"), "missing field");
        expectThrows(InvalidEventOutException.class, () -> getEventOut("f"), "a field as an eventOut");
        expectThrows(InvalidEventInException.class, () -> getEventIn("moved"), "an eventOut as an eventIn");
        // Nodes of no host, or ids the host never gave out.
        Node stale = new Node(new Browser(NO_HOST), 0);
        expect(stale.getType().equals(""), "type of a node without a host");
        expectThrows(InvalidExposedFieldException.class, () -> stale.getExposedField("translation"), "stale node");
        expectThrows(InvalidEventInException.class, () -> new Node(getBrowser(), 99999).getEventIn("set_translation"),
                     "unknown node id");
        expectThrows(IllegalArgumentException.class, () -> ((SFNode) getField("target")).setValue(stale),
                     "a node of another script");
        expectThrows(InvalidRouteException.class,
                     () -> getBrowser().addRoute(this, "heard", ((SFNode) getField("target")).getValue(),
                                                 "set_translation"),
                     "route between different types");
        expectThrows(IllegalArgumentException.class, () -> getBrowser().addRoute(this, "nosuch", stale, "x"),
                     "route from a node of another script");
    }

    private void nodes() throws InvalidVRMLSyntaxException {
        BaseNode[] made = getBrowser().createVrmlFromString("Transform { translation 1 2 3 } Group {}");
        expect(made.length == 2 && made[0].getType().equals("Transform") && made[1].getType().equals("Group"),
               "createVrmlFromString " + Arrays.toString(made));
        SFVec3f translation = (SFVec3f) ((Node) made[0]).getExposedField("translation");
        expect(translation.getX() == 1 && translation.getZ() == 3, "field of a created node " + translation);
        expectSyntaxError(getBrowser(), "Transform { translation [[[", "text that does not parse");
        // Reading a node list twice gives new ids for the same nodes; all of them work.
        Node group = (Node) ((SFNode) getField("group")).getValue();
        MFNode first = (MFNode) group.getExposedField("children");
        BaseNode a = first.get1Value(0);
        BaseNode b = first.get1Value(0);
        expect(hidden(a, BaseNode.class, "nodeId") != hidden(b, BaseNode.class, "nodeId"), "new ids on each read");
        expect(a.getType().equals("Transform") && b.getType().equals("Transform"), "both ids work");
        expect(first.getSize() == 2, "children " + first);
        // Events of this script move the world's Transform through a route made here.
        getBrowser().addRoute(this, "moved", ((SFNode) getField("target")).getValue(), "set_translation");
    }

    public void processEvent(Event event) {
        if (!event.getName().equals("set_fraction") || !(event.getValue() instanceof ConstSFFloat)
            || event.getTimeStamp() <= 0)
            problem("event " + event);
        moved.setValue(5, 6, 7);
        heard.setValue(heard.getValue() + 1);
    }
}
