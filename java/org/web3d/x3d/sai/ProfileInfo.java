package org.web3d.x3d.sai;

/** A profile and the components it takes in; null components for a name the browser does not know. */
public interface ProfileInfo {
    String getName();
    ComponentInfo[] getComponents();
}
