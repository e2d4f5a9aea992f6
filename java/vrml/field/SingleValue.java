package vrml.field;

import vrml.Field;

/** A single value of one number or text, read and written whole. */
abstract class SingleValue extends Field {
    private Object value;

    SingleValue(Object initial) { value = initial; }

    abstract int type();
    abstract Object read();
    abstract void write(Object value);

    final Object current() {
        if (isBound()) {
            check(type());
            value = read();
        }
        return value;
    }

    final void put(Object next) {
        if (isBound()) {
            check(type());
            write(next);
        }
        value = next;
    }

    public String toString() { return String.valueOf(current()); }
}
