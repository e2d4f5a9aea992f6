package org.web3d.x3d.sai;
public interface MFMatrix4f extends MFFloatElements {}
