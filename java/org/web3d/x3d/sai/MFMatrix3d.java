package org.web3d.x3d.sai;
public interface MFMatrix3d extends MFDoubleElements {}
