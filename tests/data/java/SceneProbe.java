import java.util.Map;
import org.web3d.x3d.sai.Browser;
import org.web3d.x3d.sai.SFString;
import org.web3d.x3d.sai.X3DScene;
import org.web3d.x3d.sai.X3DField;
import org.web3d.x3d.sai.X3DPerFrameObserverScript;
import org.web3d.x3d.sai.X3DScriptImplementation;
import org.web3d.x3d.sai.X3DScriptNode;

/** Says in its field "seen" which of the fixtures' DEF names its scene knows, how many root nodes and routes
 * the scene has, and how many root nodes after it added one. */
public class SceneProbe implements X3DScriptImplementation, X3DPerFrameObserverScript {
    private Browser browser;
    private SFString seen;
    private boolean added;

    public void setBrowser(Browser browser) { this.browser = browser; }

    public void setFields(X3DScriptNode node, Map<String, X3DField> fields) { seen = (SFString) fields.get("seen"); }

    public void initialize() {}

    public void prepareEvents() {
        if (added)
            return;
        added = true;
        X3DScene scene = (X3DScene) browser.getExecutionContext();
        StringBuilder text = new StringBuilder("names");
        for (String name : new String[] {"OUTER", "INNER", "IN_PROTO"}) {
            try {
                if (scene.getNamedNode(name) != null)
                    text.append(' ').append(name);
            } catch (Exception unknown) {
            }
        }
        int roots = scene.getRootNodes().length;
        scene.addRootNode(scene.createNode("Group"));
        text.append(", root nodes ").append(roots).append(" then ").append(scene.getRootNodes().length);
        text.append(", routes ").append(scene.getRoutes().length);
        seen.setValue(text.toString());
    }

    public void eventsProcessed() {}

    public void shutdown() {}
}
