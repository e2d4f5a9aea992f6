package org.web3d.x3d.sai;
public interface MFVec4d extends MFDoubleElements {}
