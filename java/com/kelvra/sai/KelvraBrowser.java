package com.kelvra.sai;

import java.io.File;
import java.net.URL;
import java.net.URLClassLoader;
import java.util.LinkedHashMap;
import java.util.Map;
import org.web3d.x3d.sai.Browser;
import org.web3d.x3d.sai.ComponentInfo;
import org.web3d.x3d.sai.ProfileInfo;
import org.web3d.x3d.sai.X3DField;
import org.web3d.x3d.sai.X3DPerFrameObserverScript;
import org.web3d.x3d.sai.X3DScene;
import org.web3d.x3d.sai.X3DScriptImplementation;
import org.web3d.x3d.sai.X3DScriptNode;

/** The browser: a handle of the engine's browser peer, and the port of an outside link (-1 for a script's). */
public class KelvraBrowser implements Browser {
    private static volatile KelvraBrowser external;

    private final int handle;
    private final int port;

    public KelvraBrowser(int handle, int port) {
        this.handle = handle;
        this.port = port;
        // The port is only remembered: nothing listens on it.
        if (port >= 0)
            external = this;
    }

    /** The browser the engine handed to outside programs, or null while there is none. */
    public static KelvraBrowser getExternalBrowser() { return external; }

    public int getPort() { return port; }
    public String getName() { return _getName(handle); }
    public String getVersion() { return _getVersion(handle); }
    public float getCurrentSpeed() { return _getCurrentSpeed(handle); }
    public float getCurrentFrameRate() { return _getCurrentFrameRate(handle); }
    public X3DScene getExecutionContext() { return (X3DScene) _getExecutionContext(handle); }
    public X3DScene createX3DFromString(String text) { return (X3DScene) _createX3DFromString(handle, text); }
    public void setDescription(String text) { _setDescription(handle, text); }
    /** Makes the scene the world shown; null shows an empty world. */
    public void replaceWorld(X3DScene scene) { _replaceWorld(handle, scene == null ? -1 : ((OScene) scene).getHandle()); }
    public void loadURL(String[] urls, String[] parameters) { _loadURL(handle, urls, parameters); }
    public X3DScene createX3DFromURL(String[] urls) { return (X3DScene) _createX3DFromURL(handle, urls); }
    /** Holds the frames until endUpdate: the changes made in between show in one frame. */
    public void beginUpdate() { _beginUpdate(handle); }
    public void endUpdate() { _endUpdate(handle); }
    public void nextViewpoint() { _nextViewpoint(handle); }
    public void previousViewpoint() { _previousViewpoint(handle); }
    public void firstViewpoint() { _firstViewpoint(handle); }
    public void lastViewpoint() { _lastViewpoint(handle); }
    public void print(Object value) { _print(handle, String.valueOf(value)); }
    public void println(Object value) { _println(handle, String.valueOf(value)); }
    public ProfileInfo[] getSupportedProfiles() {
        return OScene.typed(_getSupportedProfiles(handle), ProfileInfo[].class);
    }
    /** Names are compared exactly; an unknown one throws NotSupportedException. */
    public ProfileInfo getProfile(String name) { return (ProfileInfo) _getProfile(handle, name); }
    public ComponentInfo[] getSupportedComponents() {
        return OScene.typed(_getSupportedComponents(handle), ComponentInfo[].class);
    }
    public ComponentInfo getComponent(String name, int level) {
        return (ComponentInfo) _getComponent(handle, name, level);
    }

    /**
     * Loads a script class from a folder or a jar and makes its object; null when it cannot be loaded or is
     * no script. The engine hands over only local places unless its settings allow remote code.
     */
    public static X3DScriptImplementation createX3DScriptImplementation(String location, String saiJar,
                                                                      String className) {
        try {
            URL url = location.contains("://") ? new URL(location) : new File(location).toURI().toURL();
            ClassLoader loader = new URLClassLoader(new URL[] {url}, KelvraBrowser.class.getClassLoader());
            Object script = Class.forName(className, true, loader).getDeclaredConstructor().newInstance();
            return script instanceof X3DScriptImplementation ? (X3DScriptImplementation) script : null;
        } catch (Exception | LinkageError e) {
            System.err.println("Unable to load Java script class " + className + " from " + location + ": " + e);
            return null;
        }
    }

    public static boolean instanceofX3DPerFrameObserverScript(X3DScriptImplementation script) {
        return script instanceof X3DPerFrameObserverScript;
    }

    /** Hands the script its Script node and the node's declared fields by name. */
    public static boolean initScriptFields(X3DScriptImplementation script, X3DScriptNode node) {
        Map<String, X3DField> fields = new LinkedHashMap<>();
        for (String name : node.getFieldNames()) {
            X3DField field = node.getField(name);
            if (field != null)
                fields.put(name, field);
        }
        script.setFields(node, fields);
        return true;
    }

    private static native String _getName(int handle);
    private static native String _getVersion(int handle);
    private static native float _getCurrentSpeed(int handle);
    private static native float _getCurrentFrameRate(int handle);
    private static native Object _getExecutionContext(int handle);
    private static native Object _createX3DFromString(int handle, String text);
    private static native void _setDescription(int handle, String text);
    private static native void _replaceWorld(int handle, int scene);
    private static native void _loadURL(int handle, String[] urls, String[] parameters);
    private static native Object _createX3DFromURL(int handle, String[] urls);
    private static native void _beginUpdate(int handle);
    private static native void _endUpdate(int handle);
    private static native void _nextViewpoint(int handle);
    private static native void _previousViewpoint(int handle);
    private static native void _firstViewpoint(int handle);
    private static native void _lastViewpoint(int handle);
    private static native void _print(int handle, String text);
    private static native void _println(int handle, String text);
    private static native Object[] _getSupportedProfiles(int handle);
    private static native Object _getProfile(int handle, String name);
    private static native Object[] _getSupportedComponents(int handle);
    private static native Object _getComponent(int handle, String name, int level);
}
