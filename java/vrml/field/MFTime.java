package vrml.field;

import java.util.Arrays;
import vrml.BaseNode;
import vrml.InvalidFieldException;
import vrml.MField;

public class MFTime extends MField {
    private double[] values = new double[0];

    public MFTime() {}

    public MFTime(double[] values) { setValue(values); }

    public MFTime(int size, double[] values) { setValue(size, values); }

    double[] current() {
        if (isBound()) {
            check(34);
            double[] read = BaseNode._getMFTimeField(host(), node(), index());
            if (read == null)
                throw new InvalidFieldException("The field is no longer available");
            values = read;
        }
        return values;
    }

    private void store(double[] next) {
        if (isBound()) {
            check(34);
            BaseNode._setMFTimeField(host(), node(), index(), next);
        }
        values = next;
    }

    public int getSize() { return current().length; }

    public void clear() { store(new double[0]); }

    public void delete(int index) {
        double[] values = current();
        Values.checkIndex(index, values.length);
        double[] next = Arrays.copyOf(values, values.length - 1);
        System.arraycopy(values, index + 1, next, index, values.length - index - 1);
        store(next);
    }

    public void getValue(double[] values) {
        double[] current = current();
        System.arraycopy(current, 0, values, 0, current.length);
    }

    public double get1Value(int index) {
        double[] values = current();
        Values.checkIndex(index, values.length);
        return values[index];
    }

    public void setValue(double[] values) { setValue(values.length, values); }

    public void setValue(int size, double[] values) {
        Values.checkIndex(size, values.length + 1);
        store(Values.checked(Arrays.copyOf(values, size)));
    }

    public void setValue(MFTime field) { store(field.current().clone()); }

    public void setValue(ConstMFTime field) { store(field.field().current().clone()); }

    public void set1Value(int index, double value) {
        double[] next = current().clone();
        Values.checkIndex(index, next.length);
        next[index] = value;
        store(Values.checked(next));
    }

    public void addValue(double value) { insertValue(current().length, value); }

    public void insertValue(int index, double value) {
        double[] values = current();
        Values.checkIndex(index, values.length + 1);
        double[] next = Arrays.copyOf(values, values.length + 1);
        System.arraycopy(values, index, next, index + 1, values.length - index);
        next[index] = value;
        store(Values.checked(next));
    }

    public Object clone() { return new MFTime(current()); }

    public String toString() {
        double[] values = current();
        StringBuilder text = new StringBuilder("[");
        for (int i = 0; i < values.length; ++i)
            text.append(i == 0 ? "" : ", ").append(String.valueOf(values[i]));
        return text.append("]").toString();
    }
}
