package org.web3d.x3d.sai;

import java.util.Map;

/** A Script node's program: it hears its inputs through field listeners and writes its outputs itself. */
public interface X3DScriptImplementation {
    void setBrowser(Browser browser);
    void setFields(X3DScriptNode node, Map<String, X3DField> fields);
    void initialize();
    void eventsProcessed();
    void shutdown();
}
