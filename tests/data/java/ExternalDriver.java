import com.kelvra.sai.KelvraBrowser;
import org.web3d.x3d.sai.InvalidFieldException;
import org.web3d.x3d.sai.InvalidNodeException;
import org.web3d.x3d.sai.MFColor;
import org.web3d.x3d.sai.MFFloat;
import org.web3d.x3d.sai.SFColor;
import org.web3d.x3d.sai.SFFloat;
import org.web3d.x3d.sai.SFVec3f;
import org.web3d.x3d.sai.X3DFieldEvent;
import org.web3d.x3d.sai.X3DFieldEventListener;
import org.web3d.x3d.sai.X3DNode;
import org.web3d.x3d.sai.X3DRoute;
import org.web3d.x3d.sai.X3DScene;

/** An outside program: drives the world through the browser the engine handed out. Each step answers a text
 * the test checks; failures come back as "FAIL: ..." texts. */
public class ExternalDriver {
    static int heard = 0;
    static X3DNode made;

    static String check(boolean ok, String what) {
        return ok ? "" : "FAIL: " + what + "\n";
    }

    /** Places a new Transform, routes a clock's fraction into a listener, and writes fields. */
    public static String build() {
        KelvraBrowser browser = KelvraBrowser.getExternalBrowser();
        if (browser == null)
            return "FAIL: no browser";
        StringBuilder report = new StringBuilder();
        X3DScene scene = browser.getExecutionContext();
        X3DNode box = scene.getNamedNode("BOX");
        SFVec3f size = (SFVec3f) box.getField("size");
        size.setValue(new float[] {4, 5, 6});
        float[] read = new float[3];
        size.getValue(read);
        report.append(check(read[1] == 5.0f, "size written"));

        // Lengths and ranges are checked; a refused write keeps the old value.
        try {
            size.setValue(new float[] {1, 2});
            report.append("FAIL: short array taken\n");
        } catch (ArrayIndexOutOfBoundsException expected) {
        }
        size.getValue(read);
        report.append(check(read[0] == 4.0f, "short array kept the old value"));
        SFColor colour = (SFColor) scene.getNamedNode("LOOK").getField("diffuseColor");
        try {
            colour.setValue(new float[] {0, 1.5f, 0});
            report.append("FAIL: colour out of range taken\n");
        } catch (IllegalArgumentException expected) {
        }
        try {
            box.getField("nothing");
            report.append("FAIL: unknown field found\n");
        } catch (InvalidFieldException expected) {
        }

        made = scene.createNode("Transform");
        scene.addRootNode(made);
        X3DNode clock = scene.getNamedNode("CLOCK");
        X3DRoute route = scene.addRoute(clock, "fraction_changed", scene.getNamedNode("KEYS"), "set_fraction");
        report.append(check(route != null && "fraction_changed".equals(route.getSourceField()), "route made"));
        SFFloat fraction = (SFFloat) clock.getField("fraction_changed");
        fraction.addX3DEventListener(new X3DFieldEventListener() {
            public void readableFieldChanged(X3DFieldEvent event) { ++heard; }
        });
        MFFloat keys = (MFFloat) scene.getNamedNode("KEYS").getField("key");
        keys.append(2.0f);
        report.append(check(keys.size() == 3 && keys.get1Value(2) == 2.0f, "key appended"));
        try {
            keys.get1Value(7);
            report.append("FAIL: index past the end read\n");
        } catch (ArrayIndexOutOfBoundsException expected) {
        }
        report.append(check(scene.getRootNodes().length == 6, "root nodes " + scene.getRootNodes().length));
        return report.toString();
    }

    public static int heard() { return heard; }

    /** Colours are tested against 0 and 1 where they are set, not where they are appended; no list is taken
     * longer than its array. */
    public static String lists() {
        X3DScene scene = KelvraBrowser.getExternalBrowser().getExecutionContext();
        StringBuilder report = new StringBuilder();
        MFColor colours = (MFColor) scene.getNamedNode("COLOURS").getField("color");
        colours.append(new float[] {0, 2, 0});
        report.append(check(colours.size() == 2, "an append takes no range test"));
        try {
            colours.set1Value(1, new float[] {0, 3, 0});
            report.append("FAIL: colour out of range set\n");
        } catch (IllegalArgumentException expected) {
        }
        float[] colour = new float[3];
        colours.get1Value(1, colour);
        report.append(check(colour[1] == 2.0f, "a refused set kept the element"));
        try {
            colours.setValue(2, new float[] {1, 0, 0});
            report.append("FAIL: short list taken\n");
        } catch (ArrayIndexOutOfBoundsException expected) {
        }
        report.append(check(colours.size() == 2, "colours kept after a short list"));
        return report.toString();
    }

    /** A disposed node's handle names nothing afterwards, even once its slot serves another object. */
    public static String staleHandles() {
        KelvraBrowser browser = KelvraBrowser.getExternalBrowser();
        X3DScene scene = browser.getExecutionContext();
        X3DNode box = scene.getNamedNode("BOX");
        box.dispose();
        X3DNode other = scene.getNamedNode("CLOCK");
        try {
            box.getTypeName();
            return "FAIL: stale handle answered " + other.getTypeName();
        } catch (InvalidNodeException expected) {
            return "";
        }
    }
}
