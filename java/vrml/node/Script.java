package vrml.node;

import java.io.File;
import java.net.URL;
import java.net.URLClassLoader;
import vrml.BaseNode;
import vrml.Browser;
import vrml.ConstField;
import vrml.Event;
import vrml.Field;
import vrml.InvalidEventInException;
import vrml.InvalidEventOutException;
import vrml.InvalidFieldException;

/**
 * The base of a script class in the VRML form. The engine makes the object through createNewScriptObject,
 * hands it its browser and its Script node, calls initialize, and reports every event that reaches the
 * Script node through createEvent.
 */
public abstract class Script extends BaseNode {
    private Browser scriptBrowser;

    /**
     * Loads the class from a folder or a jar and makes its object; null when it cannot be loaded or does not
     * extend this class. The engine hands over only local places unless its settings allow remote code.
     */
    public static Script createNewScriptObject(String classPath, String saiJar, String className) {
        try {
            URL url = classPath.contains("://") ? new URL(classPath) : new File(classPath).toURI().toURL();
            ClassLoader loader = new URLClassLoader(new URL[] {url}, Script.class.getClassLoader());
            Class<?> type = Class.forName(className, true, loader);
            if (!Script.class.isAssignableFrom(type))
                return null;
            return (Script) type.getDeclaredConstructor().newInstance();
        } catch (Exception | LinkageError e) {
            System.err.println("Unable to load Java script class " + className + " from " + classPath + ": " + e);
            return null;
        }
    }

    public final void setBrowser(Browser browser) { scriptBrowser = browser; }

    public final void setNodeId(int nodeId) { attach(scriptBrowser, nodeId); }

    /** An event reached the Script node's field of that name: the script gets it with the field's value. */
    public final void createEvent(String name, double timeStamp) {
        Field value = fieldOf(name, 4, true);
        Event event = new Event(name, timeStamp, value == null ? null : (ConstField) value.clone());
        processEvents(1, new Event[] {event});
    }

    public void initialize() {}

    /** Asked before the frame's events are delivered. */
    public void prepareEvents() {}

    protected final Field getField(String fieldName) {
        Field field = fieldOf(fieldName, 3, false);
        if (field == null)
            throw new InvalidFieldException(fieldName);
        return field;
    }

    protected final Field getEventOut(String eventName) {
        Field field = fieldOf(eventName, 1, false);
        if (field == null)
            throw new InvalidEventOutException(eventName);
        return field;
    }

    protected final Field getEventIn(String eventName) {
        Field field = fieldOf(eventName, 0, false);
        if (field == null)
            throw new InvalidEventInException(eventName);
        return field;
    }

    public void processEvents(int count, Event[] events) {
        for (int i = 0; i < count && i < events.length; ++i)
            processEvent(events[i]);
    }

    public void processEvent(Event event) {}

    public void eventsProcessed() {}

    public void shutdown() {}
}
