package org.web3d.x3d.sai;

/** A script asked once per frame, before events are delivered. */
public interface X3DPerFrameObserverScript {
    void prepareEvents();
}
