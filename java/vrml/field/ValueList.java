package vrml.field;

import java.lang.reflect.Array;
import vrml.InvalidFieldException;
import vrml.MField;

/** A list of values kept as one Java array (of numbers, texts or nodes), read and written whole. */
abstract class ValueList extends MField {
    private Object values;

    ValueList(Object empty) { values = empty; }

    abstract int type();
    // The node field's values as this class's array, or null when the field is gone.
    abstract Object read();
    abstract void write(Object values);
    abstract Object newArray(int length);
    // The array as it may be stored: what a list cannot hold is made good or left out.
    Object checked(Object values) { return values; }
    String text(Object element) { return String.valueOf(element); }

    final Object current() {
        if (isBound()) {
            check(type());
            Object read = read();
            if (read == null)
                throw new InvalidFieldException("The field is no longer available");
            values = read;
        }
        return values;
    }

    final void store(Object next) {
        next = checked(next);
        if (isBound()) {
            check(type());
            write(next);
        }
        values = next;
    }

    final Object copy(Object values, int length) {
        Object copy = newArray(length);
        System.arraycopy(values, 0, copy, 0, Math.min(length, Array.getLength(values)));
        return copy;
    }

    public int getSize() { return Array.getLength(current()); }

    public void clear() { store(newArray(0)); }

    public void delete(int index) {
        Object values = current();
        int length = Array.getLength(values);
        Values.checkIndex(index, length);
        Object next = copy(values, length - 1);
        System.arraycopy(values, index + 1, next, index, length - index - 1);
        store(next);
    }

    final void getInto(Object values) {
        Object current = current();
        System.arraycopy(current, 0, values, 0, Array.getLength(current));
    }

    // The array of the element at the index, checked.
    final Object at(int index) {
        Object values = current();
        Values.checkIndex(index, Array.getLength(values));
        return values;
    }

    final void setAll(int size, Object values) {
        Values.checkIndex(size, Array.getLength(values) + 1);
        store(copy(values, size));
    }

    final void set1(int index, Object value) {
        Object values = at(index);
        Object next = copy(values, Array.getLength(values));
        Array.set(next, index, value);
        store(next);
    }

    final void insert(int index, Object value) {
        Object values = current();
        int length = Array.getLength(values);
        Values.checkIndex(index, length + 1);
        Object next = copy(values, length + 1);
        System.arraycopy(values, index, next, index + 1, length - index);
        Array.set(next, index, value);
        store(next);
    }

    final void append(Object value) { insert(getSize(), value); }

    public String toString() {
        Object values = current();
        StringBuilder text = new StringBuilder("[");
        for (int i = 0; i < Array.getLength(values); ++i)
            text.append(i == 0 ? "" : ", ").append(text(Array.get(values, i)));
        return text.append("]").toString();
    }
}
