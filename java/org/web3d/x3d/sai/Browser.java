package org.web3d.x3d.sai;

/** The browser a script or an outside program works with. */
public interface Browser {
    String getName();
    String getVersion();
    float getCurrentSpeed();
    float getCurrentFrameRate();
    X3DScene getExecutionContext();
    X3DScene createX3DFromString(String text);
    void setDescription(String text);
    void replaceWorld(X3DScene scene);
    void loadURL(String[] urls, String[] parameters);
    X3DScene createX3DFromURL(String[] urls);
    void beginUpdate();
    void endUpdate();
    void nextViewpoint();
    void previousViewpoint();
    void firstViewpoint();
    void lastViewpoint();
    void print(Object value);
    void println(Object value);
    ProfileInfo[] getSupportedProfiles();
    ProfileInfo getProfile(String name);
    ComponentInfo[] getSupportedComponents();
    ComponentInfo getComponent(String name, int level);
}
