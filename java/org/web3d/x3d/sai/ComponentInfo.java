package org.web3d.x3d.sai;

/** One component at one level, as the browser supports it or a scene file names it. */
public interface ComponentInfo {
    String getName();
    int getLevel();
    /** The component statement of a scene file, e.g. "COMPONENT Core:2". */
    String toX3DString();
}
