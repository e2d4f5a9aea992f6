import com.kelvra.sai.KelvraBrowser;
import java.util.Arrays;
import org.web3d.x3d.sai.*;

/** Drives the value peers of every field kind through the scene-access classes: values go round, bad
 * lengths and indices throw and keep the old value, and disposed handles fail. Each step answers the
 * failures it saw, one "FAIL: ..." line each, or nothing. */
public class ValuePeersDriver {
    static StringBuilder report;

    static void check(boolean ok, String what) {
        if (!ok)
            report.append("FAIL: ").append(what).append('\n');
    }

    static void expect(Class<? extends Throwable> kind, String what, Runnable step) {
        try {
            step.run();
            report.append("FAIL: ").append(what).append(" did not throw\n");
        } catch (Throwable thrown) {
            check(kind.isInstance(thrown), what + " threw " + thrown);
            // The peers' exceptions carry no text of their own.
            String message = thrown.getMessage();
            check(message == null || message.isEmpty(), what + " said \"" + message + "\"");
        }
    }

    /** A refusal the Java runtime makes itself (a region copy into too short an array): its own message. */
    static void expectRuntime(Class<? extends Throwable> kind, String what, Runnable step) {
        try {
            step.run();
            report.append("FAIL: ").append(what).append(" did not throw\n");
        } catch (Throwable thrown) {
            check(kind.isInstance(thrown), what + " threw " + thrown);
            String message = thrown.getMessage();
            check(message != null && message.contains("out of bounds"), what + " said \"" + message + "\"");
        }
    }

    static X3DNode holder() {
        return KelvraBrowser.getExternalBrowser().getExecutionContext().getNamedNode("HOLDER");
    }

    static X3DField field(String name) { return holder().getField(name); }

    /** Single values of the double vectors, the matrices and the image. */
    public static String singles() {
        report = new StringBuilder();
        SFVec3d v3d = (SFVec3d) field("v3d");
        double[] three = new double[5];
        Arrays.fill(three, 9);
        v3d.getValue(three);
        check(Arrays.equals(three, new double[] {1, 2, 3, 9, 9}), "SFVec3d read leaves the rest " + Arrays.toString(three));
        v3d.setValue(new double[] {0.1, 0.2, 0.3});
        v3d.getValue(three);
        check(three[0] == 0.1 && three[2] == 0.3, "SFVec3d keeps doubles");
        expect(ArrayIndexOutOfBoundsException.class, "SFVec3d short read", () -> v3d.getValue(new double[2]));
        expect(ArrayIndexOutOfBoundsException.class, "SFVec3d short write", () -> v3d.setValue(new double[] {7, 7}));
        v3d.getValue(three);
        check(three[0] == 0.1, "SFVec3d short write kept the old value");

        SFVec2d v2d = (SFVec2d) field("v2d");
        v2d.setValue(new double[] {5, 6});
        double[] two = new double[2];
        v2d.getValue(two);
        check(two[1] == 6, "SFVec2d round trip");
        SFVec4d v4d = (SFVec4d) field("v4d");
        v4d.setValue(new double[] {4, 3, 2, 1});
        double[] four = new double[4];
        v4d.getValue(four);
        check(four[3] == 1 && four[0] == 4, "SFVec4d round trip");

        float[] m3 = {1, 2, 3, 4, 5, 6, 7, 8, 9};
        SFMatrix3f m3f = (SFMatrix3f) field("m3f");
        m3f.setValue(m3);
        float[] m3read = new float[9];
        m3f.getValue(m3read);
        check(Arrays.equals(m3, m3read), "SFMatrix3f round trip " + Arrays.toString(m3read));
        expect(ArrayIndexOutOfBoundsException.class, "SFMatrix3f short write", () -> m3f.setValue(new float[8]));
        SFMatrix4f m4f = (SFMatrix4f) field("m4f");
        float[] m4 = new float[16];
        for (int i = 0; i < 16; ++i)
            m4[i] = i;
        m4f.setValue(m4);
        float[] m4read = new float[16];
        m4f.getValue(m4read);
        check(Arrays.equals(m4, m4read), "SFMatrix4f round trip");
        SFMatrix3d m3d = (SFMatrix3d) field("m3d");
        m3d.setValue(new double[] {9, 8, 7, 6, 5, 4, 3, 2, 1});
        double[] m3dread = new double[9];
        m3d.getValue(m3dread);
        check(m3dread[0] == 9 && m3dread[8] == 1, "SFMatrix3d round trip");
        SFMatrix4d m4d = (SFMatrix4d) field("m4d");
        double[] m4dvalues = new double[16];
        m4dvalues[15] = 0.5;
        m4d.setValue(m4dvalues);
        double[] m4dread = new double[16];
        m4d.getValue(m4dread);
        check(m4dread[15] == 0.5 && m4dread[0] == 0, "SFMatrix4d round trip");

        SFImage image = (SFImage) field("image");
        check(image.getWidth() == 2 && image.getHeight() == 1 && image.getComponents() == 3, "SFImage size");
        int[] pixels = new int[3];
        image.getPixels(pixels);
        check(pixels[0] == 0xFF0000 && pixels[1] == 0x00FF00 && pixels[2] == 0, "SFImage pixels " + Arrays.toString(pixels));
        image.setValue(1, 2, 1, new int[] {10, 20, 30});
        int[] one = new int[1];
        image.getPixels(one);
        check(image.getHeight() == 2 && image.getComponents() == 1 && one[0] == 10, "SFImage written, short read");
        expect(ArrayIndexOutOfBoundsException.class, "SFImage with too few pixels",
               () -> image.setValue(3, 3, 1, new int[8]));
        expect(IllegalArgumentException.class, "SFImage with five components",
               () -> image.setValue(1, 1, 5, new int[1]));
        expect(ArrayIndexOutOfBoundsException.class, "SFImage of overflowing size",
               () -> image.setValue(65536, 65536, 1, new int[4]));
        check(image.getWidth() == 1 && image.getHeight() == 2, "SFImage refused writes kept the old value");
        return report.toString();
    }

    /** Lists of vectors, colours, rotations and matrices, flat and as one array per element. */
    public static String elementLists() {
        report = new StringBuilder();
        MFVec3f v3fs = (MFVec3f) field("v3fs");
        v3fs.setValue(2, new float[] {1, 2, 3, 4, 5, 6, 7});
        check(v3fs.size() == 2, "MFVec3f count from the count, not the array");
        expect(ArrayIndexOutOfBoundsException.class, "MFVec3f list longer than its array",
               () -> v3fs.setValue(3, new float[8]));
        expect(ArrayIndexOutOfBoundsException.class, "MFVec3f negative count", () -> v3fs.setValue(-1, new float[3]));
        check(v3fs.size() == 2, "MFVec3f refused lists kept the old value");
        v3fs.append(new float[] {7, 8, 9, 10, 11, 12});
        float[][] elements = new float[3][3];
        v3fs.getValue(elements);
        check(elements[2][0] == 7 && elements[1][2] == 6 && v3fs.size() == 3, "MFVec3f append takes one element");
        expect(ArrayIndexOutOfBoundsException.class, "MFVec3f 2D read into too few arrays",
               () -> v3fs.getValue(new float[2][3]));
        expect(ArrayIndexOutOfBoundsException.class, "MFVec3f read past the end", () -> v3fs.get1Value(3, new float[3]));
        expect(ArrayIndexOutOfBoundsException.class, "MFVec3f read at -1", () -> v3fs.get1Value(-1, new float[3]));
        float[] pair = {5, 5};
        expectRuntime(ArrayIndexOutOfBoundsException.class, "MFVec3f element read into two values",
                      () -> v3fs.get1Value(0, pair));
        float[][] shortInner = {new float[3], new float[3], new float[2]};
        expectRuntime(ArrayIndexOutOfBoundsException.class, "MFVec3f 2D read into a short element array",
                      () -> v3fs.getValue(shortInner));
        check(Arrays.equals(pair, new float[] {5, 5}) && shortInner[2][0] == 0 && shortInner[1][2] == 6,
              "MFVec3f refused element reads wrote nothing into the short arrays");
        v3fs.set1Value(0, null);
        float[] first = new float[3];
        v3fs.get1Value(0, first);
        check(v3fs.size() == 2 && first[0] == 4, "MFVec3f null element removes it");

        // Insertion at the end appends for vectors and matrices, and is refused for rotations.
        MFVec2f v2fs = (MFVec2f) holder().getField("v2fs");
        v2fs.insertValue(0, new float[] {1, 1});
        v2fs.insertValue(0, new float[] {2, 2});
        float[] flat = new float[4];
        v2fs.getValue(flat);
        check(Arrays.equals(flat, new float[] {2, 2, 1, 1}), "MFVec2f insertions " + Arrays.toString(flat));
        expectRuntime(ArrayIndexOutOfBoundsException.class, "MFVec2f element read into one value",
                      () -> v2fs.get1Value(0, new float[1]));
        expectRuntime(ArrayIndexOutOfBoundsException.class, "MFVec2f 2D read into a short element array",
                      () -> v2fs.getValue(new float[][] {new float[2], new float[1]}));
        MFRotation rotations = (MFRotation) field("rotations");
        expect(ArrayIndexOutOfBoundsException.class, "MFRotation insertion into an empty list",
               () -> rotations.insertValue(0, new float[] {0, 1, 0, 1}));

        MFVec4f v4fs = (MFVec4f) field("v4fs");
        v4fs.append(new float[] {1, 2, 3, 4});
        v4fs.set1Value(0, new float[] {4, 3, 2, 1});
        float[] v4 = new float[4];
        v4fs.get1Value(0, v4);
        check(v4[0] == 4 && v4fs.size() == 1, "MFVec4f round trip");

        MFColorRGBA rgbas = (MFColorRGBA) field("rgbas");
        expect(IllegalArgumentException.class, "MFColorRGBA alpha above 1",
               () -> rgbas.setValue(2, new float[] {0, 0, 0, 1, 0.5f, 0.5f, 0.5f, 1.5f}));
        expect(IllegalArgumentException.class, "MFColorRGBA alpha below 0",
               () -> rgbas.set1Value(0, new float[] {0, 0, 0, -0.01f}));
        // A whole list keeps the elements before the refused one.
        float[] rgba = new float[4];
        rgbas.get1Value(0, rgba);
        check(rgbas.size() == 1 && rgba[0] == 0 && rgba[3] == 1, "MFColorRGBA list ends at the refused element");
        rgbas.append(new float[] {0, 1, 0, Float.NaN});
        check(rgbas.size() == 2, "MFColorRGBA takes NaN");

        MFMatrix4f m4fs = (MFMatrix4f) field("m4fs");
        float[] two = new float[32];
        for (int i = 0; i < 32; ++i)
            two[i] = i;
        m4fs.setValue(2, two);
        float[] second = new float[16];
        m4fs.get1Value(1, second);
        check(m4fs.size() == 2 && second[0] == 16 && second[15] == 31, "MFMatrix4f two matrices");
        m4fs.insertValue(2, new float[16]);
        check(m4fs.size() == 3, "MFMatrix4f insertion at the end appends");
        MFMatrix3f m3fs = (MFMatrix3f) field("m3fs");
        m3fs.append(new float[] {1, 0, 0, 0, 1, 0, 0, 0, 1});
        check(m3fs.size() == 1, "MFMatrix3f append");

        MFVec2d v2ds = (MFVec2d) field("v2ds");
        v2ds.setValue(2, new double[] {0.1, 0.2, 0.3, 0.4});
        double[][] pairs = new double[2][2];
        v2ds.getValue(pairs);
        check(pairs[1][1] == 0.4, "MFVec2d round trip");
        MFVec3d v3ds = (MFVec3d) field("v3ds");
        v3ds.append(new double[] {1, 2, 3});
        v3ds.insertValue(0, new double[] {4, 5, 6});
        double[] v3 = new double[6];
        v3ds.getValue(v3);
        check(v3[0] == 4 && v3[5] == 3, "MFVec3d insertion");
        MFVec4d v4ds = (MFVec4d) field("v4ds");
        v4ds.append(new double[] {1, 2, 3, 4});
        expect(ArrayIndexOutOfBoundsException.class, "MFVec4d short element", () -> v4ds.append(new double[3]));
        check(v4ds.size() == 1, "MFVec4d append");
        MFMatrix3d m3ds = (MFMatrix3d) field("m3ds");
        m3ds.setValue(1, new double[9]);
        MFMatrix4d m4ds = (MFMatrix4d) field("m4ds");
        m4ds.setValue(1, new double[16]);
        m4ds.set1Value(0, new double[] {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1});
        double[] m4 = new double[16];
        m4ds.get1Value(0, m4);
        check(m3ds.size() == 1 && m4[12] == 5 && m4[14] == 7, "MFMatrix3d/4d round trip");
        return report.toString();
    }

    /** Lists of plain numbers, truth values and texts; clearing and removing through any list. */
    public static String valueLists() {
        report = new StringBuilder();
        MFFloat floats = (MFFloat) field("floats");
        ((com.kelvra.sai.OMFFloat) floats).insertValue(1, new float[] {7, 8});
        float[] five = new float[6];
        floats.getValue(five);
        check(Arrays.equals(five, new float[] {1, 7, 8, 2, 3, 0}), "MFFloat insertion " + Arrays.toString(five));
        expect(ArrayIndexOutOfBoundsException.class, "MFFloat insertion at the end",
               () -> floats.insertValue(floats.size(), 1));
        expect(ArrayIndexOutOfBoundsException.class, "MFFloat short read", () -> floats.getValue(new float[4]));

        MFInt32 ints = (MFInt32) field("ints");
        ints.insertValue(0, 5);
        ints.append(6);
        check(ints.size() == 2 && ints.get1Value(1) == 6, "MFInt32 insertion into an empty list appends");

        MFTime times = (MFTime) field("times");
        times.insertValue(1, 7.5);
        check(times.size() == 4 && times.get1Value(1) == 7.5 && times.get1Value(2) == 2, "MFTime insertion");
        times.remove(0);
        expect(ArrayIndexOutOfBoundsException.class, "MFTime remove at -1", () -> times.remove(-1));
        expect(ArrayIndexOutOfBoundsException.class, "MFTime remove at the count", () -> times.remove(times.size()));
        check(times.size() == 3 && times.get1Value(0) == 7.5, "MFTime remove");
        times.clear();
        check(times.size() == 0, "MFTime clear");
        MFDouble doubles = (MFDouble) field("doubles");
        doubles.setValue(2, new double[] {0.25, 0.5});
        expect(ArrayIndexOutOfBoundsException.class, "MFDouble insertion at the end",
               () -> doubles.insertValue(2, 1.0));
        check(doubles.size() == 2 && doubles.get1Value(1) == 0.5, "MFDouble round trip");

        // Bits keep their places across the 32-bit word boundary.
        MFBool bools = (MFBool) field("bools");
        bools.insertValue(0, true);
        boolean[] three = new boolean[3];
        bools.getValue(three);
        check(three[0] && !three[1] && !three[2], "MFBool insertion at 0");
        boolean[] forty = new boolean[40];
        for (int i = 0; i < 40; ++i)
            forty[i] = i % 3 == 0;
        bools.setValue(40, forty);
        bools.insertValue(31, true);
        boolean[] read = new boolean[41];
        bools.getValue(read);
        boolean kept = read[31];
        for (int i = 31; i < 40; ++i)
            kept &= read[i + 1] == forty[i];
        check(kept && bools.size() == 41, "MFBool insertion across the word boundary");
        bools.set1Value(40, true);
        bools.remove(0);
        check(bools.get1Value(39) && bools.size() == 40, "MFBool set and remove");
        expect(ArrayIndexOutOfBoundsException.class, "MFBool insertion at the end", () -> bools.insertValue(40, true));

        MFString texts = (MFString) field("texts");
        texts.set1Value(2, "c");
        expect(ArrayIndexOutOfBoundsException.class, "MFString write two past the end", () -> texts.set1Value(4, "e"));
        texts.insertValue(0, "z");
        String[] all = new String[4];
        texts.getValue(all);
        check(Arrays.equals(all, new String[] {"z", "a", "b", "c"}), "MFString " + Arrays.toString(all));
        expect(ArrayIndexOutOfBoundsException.class, "MFString short read", () -> texts.getValue(new String[3]));
        expect(IllegalArgumentException.class, "MFString null element",
               () -> texts.setValue(2, new String[] {"x", null}));
        check(texts.size() == 4, "MFString refused list kept the old value");

        // URLs are texts to Java, written as given.
        X3DNode link = KelvraBrowser.getExternalBrowser().getExecutionContext().getNamedNode("LINK");
        MFString url = (MFString) link.getField("url");
        check(url.size() == 2 && "b.wrl".equals(url.get1Value(1)), "MFURL read");
        url.set1Value(0, "../c.wrl");
        url.remove(1);
        check(url.size() == 1 && "../c.wrl".equals(url.get1Value(0)), "MFURL write");
        return report.toString();
    }

    /** Node lists keep the ancestor rule and take no stale node. */
    public static String nodeLists() {
        report = new StringBuilder();
        X3DScene scene = KelvraBrowser.getExternalBrowser().getExecutionContext();
        X3DNode top = scene.getNamedNode("T");
        X3DNode inner = scene.getNamedNode("INNER");
        MFNode children = (MFNode) top.getField("children");
        MFNode innerChildren = (MFNode) inner.getField("children");
        // An append of the owner is left out quietly; an insertion needs an element to go before.
        children.append(top);
        expect(ArrayIndexOutOfBoundsException.class, "an insertion into an empty list",
               () -> innerChildren.insertValue(0, top));
        check(children.size() == 1 && innerChildren.size() == 0, "refused nodes left the lists as they were");
        X3DNode made = scene.createNode("Group");
        X3DNode gone = scene.createNode("Group");
        gone.dispose();
        expect(InvalidNodeException.class, "a list with a disposed node",
               () -> children.setValue(2, new X3DNode[] {made, gone}));
        check(children.size() == 1, "a list with a disposed node kept the old value");
        children.insertValue(0, made);
        X3DNode[] nodes = new X3DNode[2];
        children.getValue(nodes);
        check("Group".equals(nodes[0].getTypeName()) && "Transform".equals(nodes[1].getTypeName()), "MFNode insertion");
        children.set1Value(0, null);
        check(children.size() == 1 && "Transform".equals(children.get1Value(0).getTypeName()), "MFNode null removes");
        children.setValue(2, new X3DNode[] {made, inner});
        check(children.size() == 2, "MFNode whole list");
        children.clear();
        check(children.size() == 0, "MFNode clear");
        return report.toString();
    }

    /** An object of the named peer class made over the handle of another field's peer. */
    static Object listOverHandle(String className, X3DField owner) {
        try {
            java.lang.reflect.Field handle = Class.forName("com.kelvra.sai.OField").getDeclaredField("handle");
            handle.setAccessible(true);
            return Class.forName(className).getConstructor(int.class).newInstance(handle.getInt(owner));
        } catch (ReflectiveOperationException failed) {
            throw new IllegalStateException(failed);
        }
    }

    /** A disposed field's handle names nothing afterwards, even once its slot serves another object. */
    public static String staleFields() {
        report = new StringBuilder();
        MFVec2d v2ds = (MFVec2d) field("v2ds");
        SFMatrix4d m4d = (SFMatrix4d) field("m4d");
        v2ds.dispose();
        m4d.dispose();
        X3DField other = field("v3ds");
        expect(InvalidFieldException.class, "size of a disposed list", () -> v2ds.size());
        expect(InvalidFieldException.class, "append to a disposed list", () -> v2ds.append(new double[2]));
        expect(InvalidFieldException.class, "read of a disposed matrix", () -> m4d.getValue(new double[16]));
        // A handle of another list class over the same numbers names no field of this class.
        Object foreign = listOverHandle("com.kelvra.sai.OMFMatrix4d", field("v2ds"));
        expect(InvalidFieldException.class, "a vector list's handle read as a matrix list",
               () -> ((MFMatrix4d) foreign).getValue(new double[64]));
        expect(InvalidFieldException.class, "a vector list's handle written as a matrix list",
               () -> ((MFMatrix4d) foreign).append(new double[16]));
        Object scalars = listOverHandle("com.kelvra.sai.OMFFloat", field("v2fs"));
        expect(InvalidFieldException.class, "a vector list's handle read as a number list",
               () -> ((MFFloat) scalars).get1Value(0));
        SFImage image = (SFImage) field("image");
        image.dispose();
        expect(InvalidFieldException.class, "width of a disposed image", () -> image.getWidth());
        check(((MFVec3d) other).size() == 2, "the slot's new field still answers");
        expect(InvalidFieldException.class, "a field the node lacks", () -> holder().getField("nosuchfield"));
        return report.toString();
    }

    /** PROTO declarations and their instances, and the profiles and components of browser and scene. */
    public static String protosAndProfiles() {
        report = new StringBuilder();
        KelvraBrowser browser = KelvraBrowser.getExternalBrowser();
        X3DScene scene = browser.getExecutionContext();
        X3DProtoDeclaration box = scene.getProtoDeclaration("Box2");
        check(box != null && !box.isExternproto(), "PROTO declaration found");
        check(scene.getExternProtoDeclaration("Box2") == null, "a PROTO is no EXTERNPROTO");
        expect(javax.naming.InvalidNameException.class, "unknown PROTO",
               () -> scene.getProtoDeclaration("Nothing"));
        X3DFieldDefinition[] fields = box.getFieldDefinitions();
        check(fields.length == 2 && "size".equals(fields[0].getName()) && fields[0].getAccessType() == 2
                  && fields[0].getFieldType() == 15 && "SFVec3f".equals(fields[0].getFieldTypeString()),
              "PROTO interface " + fields.length);
        check(fields.length == 2 && fields[1].getFieldType() == 0 && fields[1].getFieldTypeString() == null,
              "SFTime has no Java number");
        check(scene.getProtoDeclaration("Empty").getFieldDefinitions().length == 0, "empty PROTO interface");
        X3DProtoInstance instance = box.createInstance();
        check(instance != null && instance.getImplementationTypes().length > 0, "instance from the declaration");
        X3DProtoInstance made = scene.createProto("Box2");
        MFNode children = (MFNode) scene.getNamedNode("T").getField("children");
        children.append(made);
        check(children.get1Value(children.size() - 1) instanceof X3DProtoInstance, "an instance placed");
        X3DExternProtoDeclaration far = scene.getExternProtoDeclaration("Far");
        check(far != null && far.isExternproto() && far.checkLoadState() == X3DExternProtoDeclaration.NOT_LOADED,
              "EXTERNPROTO not loaded");
        far.loadNow();
        box.dispose();
        expect(InvalidProtoException.class, "a disposed declaration", () -> box.createInstance());

        ProfileInfo[] profiles = browser.getSupportedProfiles();
        check(profiles.length == 6 && "Core".equals(profiles[0].getName())
                  && "MPEG-4 interactive".equals(profiles[5].getName()), "supported profiles");
        ComponentInfo[] interchange = browser.getProfile("Interchange").getComponents();
        check(interchange.length == 12 && "COMPONENT Core:2".equals(interchange[0].toX3DString())
                  && "Time".equals(interchange[11].getName()) && interchange[11].getLevel() == 2, "Interchange components");
        expect(NotSupportedException.class, "profile in other letters", () -> browser.getProfile("core"));
        ComponentInfo[] supported = browser.getSupportedComponents();
        check(supported.length == 29 && "Shaders".equals(supported[19].getName())
                  && "Rendering".equals(supported[20].getName()), "supported components");
        check(browser.getComponent("Rendering", 300).getLevel() == 44, "component level keeps its low 8 bits");
        expect(NotSupportedException.class, "unknown component", () -> browser.getComponent("Nothing", 1));
        check("Immersive".equals(scene.getProfile().getName()) && scene.getProfile().getComponents().length == 20,
              "scene profile");
        ComponentInfo[] named = scene.getComponents();
        check(named != null && named.length == 2 && "COMPONENT Navigation:3".equals(named[1].toX3DString()),
              "scene components");
        check(browser.createX3DFromString("#X3D V3.3 utf8\nGroup {}").getComponents() == null,
              "no component statements give null");
        return report.toString();
    }

    /** Declarations renamed and removed through the scene: instances are made by the new name, a removed
     * declaration makes none though its object stays readable, and refused input keeps the scene. */
    public static String protoDeclarations() {
        report = new StringBuilder();
        X3DScene scene = KelvraBrowser.getExternalBrowser().getExecutionContext();
        X3DProtoDeclaration empty = scene.getProtoDeclaration("Empty");
        scene.updateProtoDeclaration("Hollow", empty);
        check(scene.getProtoDeclaration("Hollow") != null && scene.createProto("Hollow") != null, "renamed PROTO");
        X3DExternProtoDeclaration far = scene.getExternProtoDeclaration("Far");
        scene.updateExternProtoDeclaration("Distant", far);
        check(scene.getExternProtoDeclaration("Distant") != null, "renamed EXTERNPROTO");
        X3DExternProtoDeclaration stale = scene.getExternProtoDeclaration("Distant");
        stale.dispose();
        Object[][] refused = {
            {javax.naming.InvalidNameException.class, "the old name", (Runnable) () -> scene.getProtoDeclaration("Empty")},
            {javax.naming.InvalidNameException.class, "an empty name", (Runnable) () -> scene.updateProtoDeclaration("", empty)},
            {InvalidProtoException.class, "no declaration", (Runnable) () -> scene.updateProtoDeclaration("X", null)},
            {InvalidProtoException.class, "a disposed declaration", (Runnable) () -> scene.updateExternProtoDeclaration("X", stale)},
            {javax.naming.InvalidNameException.class, "removing an unknown name", (Runnable) () -> scene.removeProtoDeclaration("Nothing")},
        };
        for (Object[] step : refused) {
            @SuppressWarnings("unchecked") Class<? extends Throwable> kind = (Class<? extends Throwable>) step[0];
            expect(kind, (String) step[1], (Runnable) step[2]);
        }
        check(scene.getProtoDeclaration("Hollow") != null && scene.getExternProtoDeclaration("Distant") != null
                  && scene.getProtoDeclaration("Box2") != null, "refused calls kept the declarations");

        // Either remover takes either kind.
        scene.removeExternProtoDeclaration("Hollow");
        scene.removeProtoDeclaration("Distant");
        expect(javax.naming.InvalidNameException.class, "a removed PROTO", () -> scene.createProto("Hollow"));
        expect(javax.naming.InvalidNameException.class, "a removed EXTERNPROTO", () -> scene.getExternProtoDeclaration("Distant"));
        expect(InvalidProtoException.class, "an instance of a removed PROTO", () -> empty.createInstance());
        check(empty.getFieldDefinitions().length == 0 && far.isExternproto(), "removed declarations stay readable");
        check(scene.getProtoDeclaration("Box2") != null, "the other declarations stay");
        return report.toString();
    }

    /** The scene's file information as numbers and text, and its routes as a copy taken at the call. */
    public static String sceneFileAndRoutes() {
        report = new StringBuilder();
        KelvraBrowser browser = KelvraBrowser.getExternalBrowser();
        X3DScene scene = browser.getExecutionContext();
        X3DScene made = browser.createX3DFromString("#X3D V3.3 utf8\nGroup {}");
        check(scene.getEncoding() == 3 && "3.3".equals(scene.getSpecificationVersion()), "file encoding and version");
        check(made.getEncoding() == 1, "a scene from a string");
        check(scene.getWorldURL().endsWith("values.x3dv") && made.getWorldURL().equals(scene.getWorldURL()),
              "a made scene gives the URL of the world shown: " + made.getWorldURL());
        check(scene.getRoutes().length == 0, "no routes in the file");
        X3DNode t = scene.getNamedNode("T"), inner = scene.createNode("Transform");
        X3DRoute first = scene.addRoute(t, "translation", inner, "set_translation");
        scene.addRoute(t, "rotation_changed", inner, "rotation");
        X3DRoute[] routes = scene.getRoutes();
        check(routes.length == 2 && "translation".equals(routes[0].getSourceField())
                  && "rotation".equals(routes[1].getDestinationField()), "routes in list order");
        scene.deleteRoute(first);
        check(scene.getRoutes().length == 1 && "translation".equals(routes[0].getSourceField()),
              "a deleted route leaves the list; the copy stays readable");
        scene.deleteRoute(first);
        check(scene.getRoutes().length == 1, "a route deleted twice: nothing more goes, nothing is raised");
        expect(InvalidRouteException.class, "no route", () -> scene.deleteRoute(null));
        return report.toString();
    }

    /** DEF names set and taken back through the scene; refused input changes nothing. A world keeps no
     * imports or exports of its own: lookups find nothing, and asking to add one is refused. */
    public static String namesAndExports() {
        report = new StringBuilder();
        X3DScene scene = KelvraBrowser.getExternalBrowser().getExecutionContext();
        X3DNode made = scene.createNode("Group");
        scene.updateNamedNode("MADE", made);
        check(scene.getNamedNode("MADE") != null, "a made node named");
        X3DNode disposed = scene.createNode("Group");
        disposed.dispose();
        Object[][] refused = {
            {javax.naming.InvalidNameException.class, "naming with no name", (Runnable) () -> scene.updateNamedNode("", made)},
            {InvalidNodeException.class, "naming no node", (Runnable) () -> scene.updateNamedNode("X", null)},
            {InvalidNodeException.class, "naming a disposed node", (Runnable) () -> scene.updateNamedNode("X", disposed)},
            {javax.naming.InvalidNameException.class, "removing an unknown name", (Runnable) () -> scene.removeNamedNode("Nothing")},
            {javax.naming.InvalidNameException.class, "an unknown node type", (Runnable) () -> scene.createNode("transform")},
            {NotSupportedException.class, "an export", (Runnable) () -> scene.updateExportedNode("SHAPE", "OUT")},
            {NotSupportedException.class, "an import", (Runnable) () -> scene.updateImportedNode("IN", "OUT")},
        };
        for (Object[] step : refused) {
            @SuppressWarnings("unchecked") Class<? extends Throwable> kind = (Class<? extends Throwable>) step[0];
            expect(kind, (String) step[1], (Runnable) step[2]);
        }
        check(scene.getNamedNode("MADE") != null && scene.getNamedNode("SHAPE") != null, "refused calls kept the names");
        check(scene.getExportedNode("SHAPE") == null && scene.getImportedNode("SHAPE") == null, "no imports or exports");
        scene.removeExportedNode("SHAPE");
        scene.removeImportedNode("SHAPE");

        X3DNode link = scene.getNamedNode("LINK");
        scene.removeNamedNode("LINK");
        boolean rooted = false;
        for (X3DNode root : scene.getRootNodes())
            rooted |= "Anchor".equals(root.getTypeName());
        check(!rooted && link.getField("url") != null, "a removed named node leaves the scene, its object stays");
        return report.toString();
    }

    /** Asks for many component lists and lets them go: their peers are released as they are collected. */
    public static String manyComponents() throws InterruptedException {
        KelvraBrowser browser = KelvraBrowser.getExternalBrowser();
        int seen = 0;
        for (int round = 0; round < 100; ++round) {
            seen += browser.getSupportedComponents().length;
            if (round % 10 == 9) {
                System.gc();
                Thread.sleep(20);
            }
        }
        return seen == 2900 ? "" : "FAIL: components " + seen;
    }

    /** Nodes the scene made go into node fields: a single node field keeps its kind rule. */
    public static String placedNodes() {
        report = new StringBuilder();
        X3DScene scene = KelvraBrowser.getExternalBrowser().getExecutionContext();
        SFNode geometry = (SFNode) scene.getNamedNode("SHAPE").getField("geometry");
        X3DNode box = scene.createNode("Box");
        geometry.setValue(box);
        geometry.setValue(box);
        check(geometry.getValue() != null && "Box".equals(geometry.getValue().getTypeName()), "SFNode written");
        expect(IllegalArgumentException.class, "a Transform as geometry",
               () -> geometry.setValue(scene.createNode("Transform")));
        check("Box".equals(geometry.getValue().getTypeName()), "a refused node kept the old one");
        return report.toString();
    }
}
