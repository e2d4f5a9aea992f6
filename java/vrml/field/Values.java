package vrml.field;

import java.util.Arrays;
import vrml.InvalidFieldException;

/** Checks and conversions the field classes share. */
final class Values {
    private Values() {}

    static void checkIndex(int index, int size) {
        if (index < 0 || index >= size)
            throw new ArrayIndexOutOfBoundsException("Index " + index + " out of bounds for length " + size);
    }

    // The first count values of an array that must hold at least that many.
    static float[] head(float[] values, int count) {
        if (values == null)
            throw new IllegalArgumentException("No values");
        if (values.length < count)
            throw new ArrayIndexOutOfBoundsException("The value needs " + count + " numbers, not " + values.length);
        return Arrays.copyOf(values, count);
    }

    static void copy(float[] read, float[] into) {
        if (read == null || read.length < into.length)
            throw new InvalidFieldException("The field is no longer available");
        System.arraycopy(read, 0, into, 0, into.length);
    }

    static float[] flat(Object[] elements, int size) {
        float[] values = new float[elements.length * size];
        for (int i = 0; i < elements.length; ++i) {
            if (!(elements[i] instanceof float[]) || ((float[]) elements[i]).length < size)
                throw new InvalidFieldException("The field is no longer available");
            System.arraycopy((float[]) elements[i], 0, values, i * size, size);
        }
        return values;
    }

    static Object[] split(float[] values, int size) {
        float[][] elements = new float[values.length / size][];
        for (int i = 0; i < elements.length; ++i)
            elements[i] = Arrays.copyOfRange(values, i * size, i * size + size);
        return elements;
    }

    static float[] remove(float[] values, int index, int size) {
        checkIndex(index, values.length / size);
        float[] next = new float[values.length - size];
        System.arraycopy(values, 0, next, 0, index * size);
        System.arraycopy(values, (index + 1) * size, next, index * size, next.length - index * size);
        return next;
    }

    static float[] insert(float[] values, int index, float[] element) {
        checkIndex(index, values.length / element.length + 1);
        float[] next = new float[values.length + element.length];
        System.arraycopy(values, 0, next, 0, index * element.length);
        System.arraycopy(element, 0, next, index * element.length, element.length);
        System.arraycopy(values, index * element.length, next, (index + 1) * element.length,
                         values.length - index * element.length);
        return next;
    }

    static String text(float[] values, int from, int count) {
        StringBuilder text = new StringBuilder();
        for (int i = 0; i < count; ++i)
            text.append(i == 0 ? "" : " ").append(values[from + i]);
        return text.toString();
    }
}
