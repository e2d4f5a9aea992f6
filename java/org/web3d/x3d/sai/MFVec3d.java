package org.web3d.x3d.sai;
public interface MFVec3d extends MFDoubleElements {}
