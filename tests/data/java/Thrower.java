import java.util.Map;
import org.web3d.x3d.sai.Browser;
import org.web3d.x3d.sai.X3DField;
import org.web3d.x3d.sai.X3DScriptImplementation;
import org.web3d.x3d.sai.X3DScriptNode;

/** A script whose eventsProcessed always fails. */
public class Thrower implements X3DScriptImplementation {
    public void setBrowser(Browser browser) {}
    public void setFields(X3DScriptNode node, Map<String, X3DField> fields) {}
    public void initialize() {}
    public void eventsProcessed() { throw new IllegalStateException("thrown on purpose"); }
    public void shutdown() {}
}
