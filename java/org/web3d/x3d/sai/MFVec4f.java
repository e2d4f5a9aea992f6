package org.web3d.x3d.sai;
public interface MFVec4f extends MFFloatElements {}
