import com.kelvra.sai.KelvraBrowser;
import com.kelvra.sai.OField;
import com.kelvra.sai.ONode;
import com.kelvra.sai.ORoute;
import java.util.Arrays;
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
        }
        return report.toString();
    }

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

    public static String emptyWorld() {
        browser().replaceWorld(null);
        return "";
    }
}
