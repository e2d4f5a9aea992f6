#pragma once

namespace core {

class ScriptInterpreter;
class ScriptValue;
class ScriptFieldValue;

// The operators + - * / on vector and matrix values (v + w, v * 2, 2 * v, v * m, m * n, v / 2): what the
// matching method computes, with a content message naming that method. `kind` is the expression kind of
// the operator; `onRight` says the value stands right of a number (2 * v). False when the operands have
// no such operator; the caller then applies the generic rules.
bool ScriptFieldArithmetic(ScriptInterpreter& interpreter, int kind, const ScriptFieldValue& value,
                           const ScriptValue& other, bool onRight, ScriptValue& result);
// The operators of a compound assignment to an element reached by index (m[0] -= b): the element is its own
// reference, so subtraction reaches every vector kind, the double ones included.
bool ScriptFieldElementArithmetic(ScriptInterpreter& interpreter, int kind, const ScriptFieldValue& value,
                                  const ScriptValue& other, ScriptValue& result);
// What the operators give for a field value (a vector, a matrix, an MF list) on the left that has no
// operator of its own for the operand: text joined with a string, else arithmetic on the value's number 0.
bool ScriptFieldFallbackArithmetic(ScriptInterpreter& interpreter, int kind, const ScriptValue& other,
                                   bool onRight, ScriptValue& result);

} // namespace core
