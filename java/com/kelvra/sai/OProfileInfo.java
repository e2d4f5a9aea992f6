package com.kelvra.sai;

import org.web3d.x3d.sai.ComponentInfo;
import org.web3d.x3d.sai.ProfileInfo;

public class OProfileInfo implements ProfileInfo {
    private final int handle;

    public OProfileInfo(int handle) {
        this.handle = handle;
        PeerCleaner.releaseWhenCollected(this, handle, OProfileInfo::_dispose);
    }

    public String getName() { return _getName(handle); }
    public ComponentInfo[] getComponents() { return OScene.componentsOf(_getComponents(handle)); }

    private static native String _getName(int handle);
    private static native Object[] _getComponents(int handle);
    private static native void _dispose(int handle);
}
