package org.web3d.x3d.sai;
public interface MFVec2f extends MFFloatElements {}
