package com.kelvra.sai;

import org.web3d.x3d.sai.ComponentInfo;
import org.web3d.x3d.sai.ProfileInfo;

public class OProfileInfo extends ODescription implements ProfileInfo {
    public OProfileInfo(int handle) { super(handle); }

    public String getName() { return _getName(handle); }
    public ComponentInfo[] getComponents() { return OScene.typed(_getComponents(handle), ComponentInfo[].class); }

    private static native String _getName(int handle);
    private static native Object[] _getComponents(int handle);
}
