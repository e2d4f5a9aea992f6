package org.web3d.x3d.sai;

/** The base of every scene-access failure. */
public class X3DException extends RuntimeException {
    public X3DException() { super(); }
    public X3DException(String message) { super(message); }
}
