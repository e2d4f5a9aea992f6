import java.util.Map;
import org.web3d.x3d.sai.Browser;
import org.web3d.x3d.sai.SFFloat;
import org.web3d.x3d.sai.SFInt32;
import org.web3d.x3d.sai.SFVec3f;
import org.web3d.x3d.sai.X3DField;
import org.web3d.x3d.sai.X3DFieldEvent;
import org.web3d.x3d.sai.X3DFieldEventListener;
import org.web3d.x3d.sai.X3DPerFrameObserverScript;
import org.web3d.x3d.sai.X3DScriptImplementation;
import org.web3d.x3d.sai.X3DScriptNode;

/** Moves a box along x with the clock's fraction and counts the frames it was asked about and the fractions
 * it heard. */
public class Mover implements X3DScriptImplementation, X3DPerFrameObserverScript, X3DFieldEventListener {
    private Browser browser;
    private SFFloat fraction;
    private SFVec3f position;
    private SFInt32 frames;
    private SFInt32 heard;

    public void setBrowser(Browser browser) { this.browser = browser; }

    public void setFields(X3DScriptNode node, Map<String, X3DField> fields) {
        fraction = (SFFloat) fields.get("set_fraction");
        position = (SFVec3f) fields.get("position_changed");
        frames = (SFInt32) fields.get("frames");
        heard = (SFInt32) fields.get("heard");
    }

    public void initialize() {
        fraction.addX3DEventListener(this);
        browser.println("Mover ready in " + browser.getName());
    }

    public void readableFieldChanged(X3DFieldEvent event) {
        position.setValue(new float[] {fraction.getValue() * 10.0f, 0.0f, 0.0f});
        heard.setValue(heard.getValue() + 1);
    }

    public void prepareEvents() { frames.setValue(frames.getValue() + 1); }

    public void eventsProcessed() {}

    public void shutdown() { browser.println("Mover done"); }
}
