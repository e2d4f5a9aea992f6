import com.kelvra.sai.KelvraBrowser;
import com.kelvra.sai.OField;
import com.kelvra.sai.ONode;
import com.kelvra.sai.ORoute;
import java.util.Arrays;
import org.web3d.x3d.sai.MField;
import org.web3d.x3d.sai.*;

/** What fields, nodes, routes and the browser answer about themselves, and the browser's world, viewpoint
 * and update calls. Each step answers the failures it saw, one "FAIL: ..." line each, or nothing. */
public class PeerRulesDriver {
    static StringBuilder report;

    static void check(boolean ok, String what) {
        if (!ok)
            report.append("FAIL: ").append(what).append('\n');
    }

    static KelvraBrowser browser() { return KelvraBrowser.getExternalBrowser(); }
    static X3DNode named(String name) { return browser().getExecutionContext().getNamedNode(name); }

    /** Readable and writable follow the access type; types are X3DFieldTypes numbers. */
    public static String fields() {
        report = new StringBuilder();
        X3DNode holder = named("HOLDER");
        String[][] access = {{"fixed", "false", "false"}, {"heard", "false", "true"}, {"said", "true", "false"},
                             {"stamp", "true", "true"}};
        for (String[] row : access) {
            X3DField field = holder.getField(row[0]);
            check(String.valueOf(field.isReadable()).equals(row[1]), row[0] + " readable");
            check(String.valueOf(field.isWritable()).equals(row[2]), row[0] + " writable");
        }
        check(((OField) holder.getField("stamp")).getType() == 0, "SFTime has no number");
        OField url = (OField) named("LINK").getField("url");
        check(url.getType() == 28, "MFURL is an MFString: " + url.getType());
        check("MFString".equals(url.getDefinition().getFieldTypeString()), "MFURL definition");
        check(url.getDefinition().getAccessType() == 3, "url definition access");
        check(((OField) named("T").getField("translation")).getType() == 15, "SFVec3f number");
        check(holder.getField("url") == null, "no field class for the engines of a Script");
        return report.toString();
    }

    /** Names are type names; the type numbers are those of the most specific abstract type. */
    public static String nodes() {
        report = new StringBuilder();
        ONode t = (ONode) named("T");
        check("Transform".equals(t.getNodeName()) && "Transform".equals(t.getTypeName()), "type name");
        check(Arrays.equals(t.getNodeType(), new int[] {31, 1}), "grouping numbers " + Arrays.toString(t.getNodeType()));
        ONode vp = (ONode) named("VP1");
        check(Arrays.equals(vp.getNodeType(), new int[] {164}), "viewpoint number " + Arrays.toString(vp.getNodeType()));
        check(!t.isRealized(), "never realized");
        // Each node is of its type's own class.
        check("com.kelvra.sai.node.ONodeTransform".equals(t.getClass().getName()), "class " + t.getClass().getName());
        check("com.kelvra.sai.node.ONodeViewpoint".equals(vp.getClass().getName()), "class " + vp.getClass().getName());
        boolean translation = false;
        for (X3DFieldDefinition definition : t.getFieldDefinitions())
            translation |= "translation".equals(definition.getName()) && definition.getFieldType() == 15;
        check(translation, "Transform field definitions");
        return report.toString();
    }

    /** A route names its two nodes. */
    public static String routes() {
        report = new StringBuilder();
        X3DRoute[] routes = browser().getExecutionContext().getRoutes();
        check(routes.length == 1, "one route");
        if (routes.length == 1) {
            check("TimeSensor".equals(routes[0].getSourceNode().getTypeName()), "source node");
            check("Script".equals(routes[0].getDestinationNode().getTypeName()), "destination node");
            // Disposing of a route object forgets the object only.
            routes[0].dispose();
            expectThrow(InvalidRouteException.class, "a disposed route", () -> routes[0].getSourceField());
            check(browser().getExecutionContext().getRoutes().length == 1, "the route stays in the scene");
        }
        return report.toString();
    }

    static void expectMessage(Class<? extends Throwable> kind, String message, String what, Runnable step) {
        try {
            step.run();
            report.append("FAIL: ").append(what).append(" did not throw\n");
        } catch (Throwable thrown) {
            String got = thrown.getMessage() == null ? "" : thrown.getMessage();
            check(kind.isInstance(thrown) && got.equals(message), what + " threw " + thrown);
        }
    }

    /** The browser's refusals carry no message, but for a browser that is not there. */
    public static String refusals() {
        report = new StringBuilder();
        KelvraBrowser gone = new KelvraBrowser(-7, -1);
        expectMessage(InvalidBrowserException.class, "Browser not found", "context of no browser",
                      () -> gone.getExecutionContext());
        expectMessage(InvalidBrowserException.class, "", "name of no browser", () -> gone.getName());
        expectMessage(NotSupportedException.class, "", "unknown profile", () -> browser().getProfile("core"));
        expectMessage(NotSupportedException.class, "", "unknown component", () -> browser().getComponent("No", 1));
        expectMessage(InvalidX3DException.class, "", "text that is no scene",
                      () -> browser().createX3DFromString("this is no scene"));
        // The scene's refusals carry none either; a route's ends are checked source first, field before node.
        X3DScene scene = browser().getExecutionContext();
        X3DNode t = named("T");
        Object[][] sceneRefusals = {
            {javax.naming.InvalidNameException.class, "an unknown DEF name", (Runnable) () -> scene.getNamedNode("NOPE")},
            {javax.naming.InvalidNameException.class, "an unknown node type", (Runnable) () -> scene.createNode("transform")},
            {javax.naming.InvalidNameException.class, "an unknown PROTO", (Runnable) () -> scene.createProto("Nope")},
            {javax.naming.InvalidNameException.class, "an unknown declaration", (Runnable) () -> scene.getProtoDeclaration("Nope")},
            {InvalidFieldException.class, "an input as a route's source",
             (Runnable) () -> scene.addRoute(t, "set_translation", t, "translation")},
            {InvalidFieldException.class, "an unknown source field before no destination",
             (Runnable) () -> scene.addRoute(t, "nosuch", null, "translation")},
            {InvalidNodeException.class, "no destination", (Runnable) () -> scene.addRoute(t, "translation", null, "x")},
            {InvalidFieldException.class, "an output as a route's destination",
             (Runnable) () -> scene.addRoute(t, "translation", t, "translation_changed")},
        };
        for (Object[] step : sceneRefusals) {
            @SuppressWarnings("unchecked") Class<? extends Throwable> kind = (Class<? extends Throwable>) step[0];
            expectMessage(kind, "", (String) step[1], (Runnable) step[2]);
        }
        check(scene.getRoutes().length == 1, "refused routes add nothing");
        return report.toString();
    }

    /** A scene read from text has its bindable nodes bound and its scripts started, and is not shown. */
    public static String sceneFromText() {
        report = new StringBuilder();
        X3DScene made = browser().createX3DFromString(
            "#VRML V2.0 utf8\nDEF MADE Viewpoint { description \"made\" }\n"
            + "Script { url \"javascript: function initialize() { Browser.print('made scene started'); }\" }");
        check(made != null && ((SFBool) made.getNamedNode("MADE").getField("isBound")).getValue(),
              "the made scene binds its viewpoint");
        check(((SFBool) named("VP1").getField("isBound")).getValue(), "the world keeps its viewpoint");
        return report.toString();
    }

    /** Links for the page that holds the player: a script link and a web page. */
    public static String pageLinks() {
        browser().loadURL(new String[] {"javascript:alert(1)"}, new String[] {"target=_blank"});
        browser().loadURL(new String[] {"http://example.org/page.html"}, new String[] {"target=_blank"});
        return "";
    }

    /** The browser's frame rate as Java prints it. */
    public static String frameRate() { return String.valueOf(browser().getCurrentFrameRate()); }

    public static String bindSecond() {
        report = new StringBuilder();
        // "#" alone names nothing; the last exact "target=" wins, "Target=" is no target.
        browser().loadURL(new String[] {"#"}, new String[0]);
        browser().loadURL(new String[] {"#VP2"}, new String[] {"target=_blank", "Target=x", "target=main"});
        return report.toString();
    }

    public static String firstViewpoint() { browser().firstViewpoint(); return ""; }
    public static String nextViewpoint() { browser().nextViewpoint(); return ""; }
    public static String lastViewpoint() { browser().lastViewpoint(); return ""; }

    /** Updates nest on one thread; an end without a begin changes nothing. */
    public static String updates() {
        report = new StringBuilder();
        browser().endUpdate();
        browser().beginUpdate();
        browser().beginUpdate();
        named("T").getField("translation");
        browser().endUpdate();
        browser().endUpdate();
        return report.toString();
    }

    public static String scenesFromUrls() {
        report = new StringBuilder();
        String here = PeerRulesDriver.class.getProtectionDomain().getCodeSource().getLocation().getPath();
        X3DScene read = browser().createX3DFromURL(new String[] {here + "transform-and-sphere.wrl", "ignored"});
        check(read != null && read.getRootNodes().length > 0, "scene read from its URL");
        try {
            browser().createX3DFromURL(new String[] {here + "missing.wrl"});
            check(false, "a missing world did not throw");
        } catch (InvalidX3DException expected) {
        }
        return report.toString();
    }

    static int heard;
    static final X3DFieldEventListener counter = event -> ++heard;

    static int heardDoing(Runnable step) {
        heard = 0;
        step.run();
        return heard;
    }

    static void expectThrow(Class<? extends Throwable> kind, String what, Runnable step) {
        expectMessage(kind, "", what, step);
    }

    /** Events per stored element; which writes hand the field to its node (a Script announces it once more);
     * no write looks at the access type. */
    public static String lists() {
        report = new StringBuilder();
        X3DNode holder = named("HOLDER");
        MFFloat numbers = (MFFloat) holder.getField("numbers");
        MFVec3f points = (MFVec3f) holder.getField("points");
        MFString texts = (MFString) holder.getField("texts");
        for (MField field : new MField[] {numbers, points, texts})
            field.addX3DEventListener(counter);
        int n = heardDoing(() -> numbers.setValue(1, new float[] {1, 2, 3}));
        check(numbers.size() == 3 && n == 4, "MFFloat takes the whole array, an event each and the hand-over: " + n);
        n = heardDoing(() -> ((com.kelvra.sai.OMFFloat) numbers).append(new float[] {4, 5}));
        check(n == 3, "MFFloat append hands over " + n);
        n = heardDoing(() -> points.setValue(2, new float[] {1, 2, 3, 4, 5, 6, 7}));
        check(points.size() == 2 && n == 3, "MFVec3f setValue " + n);
        n = heardDoing(() -> points.append(new float[] {7, 8, 9}));
        check(n == 1, "MFVec3f append does not hand over " + n);
        n = heardDoing(() -> points.insertValue(3, new float[] {1, 1, 1}));
        check(points.size() == 4 && n == 1, "MFVec3f insert at the end does not hand over " + n);
        n = heardDoing(() -> ((com.kelvra.sai.OMFString) texts).append(new String[] {"c", "d"}));
        check(texts.size() == 4 && n == 2, "MFString append: one event and the hand-over " + n);
        n = heardDoing(() -> expectThrow(ArrayIndexOutOfBoundsException.class, "MFString set past the end",
                                         () -> texts.set1Value(9, "x")));
        check(n == 1 && texts.size() == 4, "a refused text index still hands over " + n);
        n = heardDoing(() -> texts.insertValue(4, "e"));
        check(texts.size() == 5 && n == 2, "MFString insert at the size " + n);
        // A time reaches another node through that node's input handling.
        SFTime start = (SFTime) named("CLOCK").getField("startTime");
        start.setValue(5);
        check(start.getValue() == 5, "a time written to a TimeSensor " + start.getValue());
        MFFloat said = (MFFloat) holder.getField("outNumbers");
        said.setValue(0, new float[] {9});
        check(said.size() == 1, "an outputOnly list is written too");
        MFString url = (MFString) named("LINK").getField("url");
        url.set1Value(0, "relative.wrl");
        url.set1Value(1, "relative.wrl");

        // A node stored in a Script's field is announced once; storing it again changes nothing.
        SFNode thing = (SFNode) holder.getField("thing");
        thing.addX3DEventListener(counter);
        X3DNode child = named("CHILD");
        n = heardDoing(() -> thing.setValue(child));
        check(n == 1 && thing.getValue() != null, "SFNode set on a Script is one event " + n);
        n = heardDoing(() -> thing.setValue(child));
        check(n == 0, "the same node again is quiet " + n);
        // Another node's field is announced once too, and the node takes the new geometry in (the test reads
        // the bounds of the Transform above it).
        SFNode geometry = (SFNode) named("S").getField("geometry");
        geometry.addX3DEventListener(counter);
        X3DNode box = browser().getExecutionContext().createNode("Box");
        ((SFVec3f) box.getField("size")).setValue(new float[] {6, 6, 6});
        n = heardDoing(() -> geometry.setValue(box));
        check(n == 1 && "Box".equals(geometry.getValue().getTypeName()), "SFNode set on a Shape is one event " + n);
        n = heardDoing(() -> geometry.setValue(box));
        check(n == 0, "the same geometry again is quiet " + n);
        geometry.removeX3DEventListener(counter);
        thing.removeX3DEventListener(counter);
        // A listener that answers once with a node of its own has the last word.
        X3DNode sphere = browser().getExecutionContext().createNode("Sphere");
        boolean[] answered = {false};
        X3DFieldEventListener answer = event -> {
            if (!answered[0]) {
                answered[0] = true;
                geometry.setValue(sphere);
            }
        };
        geometry.addX3DEventListener(answer);
        geometry.setValue(browser().getExecutionContext().createNode("Cone"));
        geometry.removeX3DEventListener(answer);
        check("Sphere".equals(geometry.getValue().getTypeName()), "the listener's node " + geometry.getValue().getTypeName());
        geometry.setValue(box);

        X3DNode group = named("GROUP");
        MFNode children = (MFNode) group.getField("children");
        children.addX3DEventListener(counter);
        n = heardDoing(() -> children.append(group));
        check(children.size() == 1 && n == 0, "the owner is left out quietly " + n);
        expectThrow(ArrayIndexOutOfBoundsException.class, "MFNode insert at the size",
                    () -> children.insertValue(1, named("T")));
        n = heardDoing(() -> children.remove(1));
        check(children.size() == 1 && n == 1, "a remove outside the list hands over the list as it is " + n);
        n = heardDoing(() -> children.set1Value(0, named("T")));
        check(n == 0 && "Transform".equals(children.get1Value(0).getTypeName()), "MFNode set1Value is quiet " + n);
        n = heardDoing(() -> children.clear());
        check(n == 0 && children.size() == 0, "MFNode clear is quiet " + n);
        for (MField field : new MField[] {numbers, points, texts, children})
            field.removeX3DEventListener(counter);
        return report.toString();
    }

    /** A listener that empties a list while a write stores element after element: the write goes on at the
     * list's end with the elements it has left. */
    public static String listenersEmptyingTheList() {
        report = new StringBuilder();
        X3DNode holder = named("HOLDER");
        MFFloat numbers = (MFFloat) holder.getField("numbers");
        MFVec3f points = (MFVec3f) holder.getField("points");
        MFString texts = (MFString) holder.getField("texts");
        Object[][] cases = {
            {numbers, (Runnable) () -> numbers.setValue(3, new float[] {1, 2, 3}), 2},
            {numbers, (Runnable) () -> ((com.kelvra.sai.OMFFloat) numbers).insertValue(1, new float[] {7, 8, 9}), 2},
            {points, (Runnable) () -> points.setValue(3, new float[] {1, 1, 1, 2, 2, 2, 3, 3, 3}), 2},
            {texts, (Runnable) () -> ((com.kelvra.sai.OMFString) texts).insertValue(1, new String[] {"x", "y", "z"}), 2},
        };
        for (Object[] row : cases) {
            MField field = (MField) row[0];
            boolean[] emptied = {false};
            X3DFieldEventListener emptier = event -> {
                if (!emptied[0]) {
                    emptied[0] = true;
                    field.clear();
                }
            };
            field.addX3DEventListener(emptier);
            ((Runnable) row[1]).run();
            field.removeX3DEventListener(emptier);
            check(emptied[0] && field.size() == (Integer) row[2], "a write after its list was emptied left " + field.size());
        }
        return report.toString();
    }

    /** Listeners that let go while a write is under way: one disposes of the field object being written,
     * another removes itself and throws. The write ends, and the disposed object names nothing. */
    public static String listenersLettingGo() {
        report = new StringBuilder();
        X3DNode holder = named("HOLDER");
        MFFloat numbers = (MFFloat) holder.getField("numbers");
        X3DFieldEventListener disposer = event -> numbers.dispose();
        numbers.addX3DEventListener(disposer);
        numbers.setValue(3, new float[] {1, 2, 3});
        expectThrow(InvalidFieldException.class, "a disposed list", () -> numbers.size());
        MFFloat again = (MFFloat) holder.getField("numbers");
        again.removeX3DEventListener(disposer);
        check(again.size() == 3, "the write went on after the dispose: " + again.size());
        X3DFieldEventListener[] quitter = new X3DFieldEventListener[1];
        quitter[0] = event -> {
            again.removeX3DEventListener(quitter[0]);
            throw new IllegalStateException("done listening");
        };
        again.addX3DEventListener(quitter[0]);
        again.setValue(1, new float[] {4});
        check(again.size() == 1, "a write heard by a listener that went " + again.size());
        return report.toString();
    }

    /** A listener added twice hears each event twice and goes with one removal; a removal from another field
     * leaves this one's listener alone. */
    public static String listeners() {
        report = new StringBuilder();
        X3DNode t = named("T");
        SFVec3f translation = (SFVec3f) t.getField("translation");
        SFRotation rotation = (SFRotation) t.getField("rotation");
        translation.addX3DEventListener(counter);
        translation.addX3DEventListener(counter);
        int n = heardDoing(() -> translation.setValue(new float[] {1, 2, 3}));
        check(n == 2, "a listener added twice hears twice " + n);
        translation.removeX3DEventListener(counter);
        n = heardDoing(() -> translation.setValue(new float[] {3, 2, 1}));
        check(n == 0, "one removal takes both " + n);
        translation.addX3DEventListener(counter);
        rotation.addX3DEventListener(counter);
        rotation.removeX3DEventListener(counter);
        n = heardDoing(() -> translation.setValue(new float[] {1, 1, 1}));
        check(n == 1, "a removal from another field leaves this one " + n);
        translation.removeX3DEventListener(counter);
        return report.toString();
    }

    public static String emptyWorld() {
        browser().replaceWorld(null);
        return "";
    }
}
