#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "script/ecma/ScriptObjectBase.h"
#include "script/ecma/ScriptValue.h"

namespace core {

class ScriptInterpreter;
class ScriptStatementBlock;
class ScriptCompoundExpression;

// Expression kind codes, shared with the exporter's precedence table.
namespace ScriptExpressionKind {
enum : int {
    Curved = 0,
    Negate = 1,
    Not = 2,
    BitNot = 3,
    PreIncrement = 4,
    PreDecrement = 5,
    PostIncrement = 6,
    PostDecrement = 7,
    Condition = 8,
    StringLiteral = 9,
    NumberLiteral = 10,
    Variable = 11,
    FunctionCall = 12,
    Construct = 13,
    MemberAccess = 14,
    MethodCall = 15,
    Index = 16,
    Assign = 17,
    AddAssign = 18,
    SubtractAssign = 19,
    MultiplyAssign = 20,
    DivideAssign = 21,
    ModuloAssign = 22,
    BitAndAssign = 23,
    BitOrAssign = 24,
    BitXorAssign = 25,
    ShiftLeftAssign = 26,
    ShiftRightAssign = 27,
    UnsignedShiftRightAssign = 28,
    Equal = 29,
    NotEqual = 30,
    Less = 31,
    LessOrEqual = 32,
    Greater = 33,
    GreaterOrEqual = 34,
    Add = 35,
    Subtract = 36,
    Multiply = 37,
    Divide = 38,
    Modulo = 39,
    LogicalAnd = 40,
    LogicalOr = 41,
    BitAnd = 42,
    BitOr = 43,
    BitXor = 44,
    ShiftLeft = 45,
    ShiftRight = 46,
    UnsignedShiftRight = 47,
    BooleanLiteral = 48,
    Kelvra = 50,
    Browser = 51,
    Math = 52,
    NullLiteral = 53,
    This = 54,
    VarDeclaration = 55,
    BuiltinObject = 56,
    StrictEqual = 57,
    StrictNotEqual = 58,
    Typeof = 59,
    Void = 60,
    UnaryPlus = 61,
    DerefMethodCall = 62,
    ValueCall = 63,
};
} // namespace ScriptExpressionKind

namespace ScriptStatementKind {
enum : int {
    If = 0,
    For = 1,
    While = 2,
    Return = 3,
    Compound = 4,
    Break = 5,
    Continue = 6,
    Switch = 7,
    DoWhile = 8,
    With = 9,
    ForIn = 10,
    Throw = 11,
    Try = 12,
};
} // namespace ScriptStatementKind

// How a statement ended; a return leaves its value with the interpreter.
enum class ScriptCompletion : uint8_t { Normal, Break, Continue, Return };

class ScriptPlaceGuard;

// The keys (subscripts) of an assignment target, evaluated once before the target is reached.
class ScriptKeyList {
public:
    // Places found for a method call read: they never grow an array.
    bool noGrow = false;
    // The outermost member or element is not placed yet: the place keeps its object and key only, for
    // ScriptFinishPlace once the right side has run.
    bool deferPlace = false;
    // Receives the objects the place lies in, when the place must outlast the right side of an assignment.
    ScriptPlaceGuard* guard = nullptr;
    // The global variable the target starts from; a change anywhere inside marks it changed.
    int64_t rootIdentifier = -1;

    void Add(ScriptValue key) { m_keys.push_back(std::move(key)); }
    const ScriptValue& Next() { return m_keys[m_next++]; }
    void Rewind() { m_next = 0; }

private:
    ScriptValueList m_keys;
    size_t m_next = 0;
};

struct ScriptWriteBack;

// How a member or element place was found in its object (the place's holder), to find it there again.
struct ScriptPlaceKey {
    bool valid = false;
    const ScriptValue* element = nullptr;
    int code = 0;
    const std::string* name = nullptr;
};

// Where an assignment writes: a slot of storage, or a member or element of an object.
struct ScriptPlace {
    ScriptValue* slot = nullptr;
    ScriptObjectBase* object = nullptr;
    int code = 0;
    const std::string* name = nullptr;
    std::string computedName;
    int64_t index = -1;
    // Element `index` of member `name` of the object, written alone (ScriptObjectBase::SetMemberElement).
    bool memberElement = false;
    // The global variable behind the slot, marked changed by a write.
    int64_t identifier = -1;
    // Keeps the object of a member or element alive while the place is used.
    ScriptValue holder;
    // The slot holds the object a method or constructor runs on: it changes in place, never copied.
    bool keepShared = false;
    // Set when the place lies inside a copy that was read from an object's member or element (a node's
    // field): after a write the changed copy goes back there, so the write reaches the field.
    std::shared_ptr<ScriptWriteBack> writeBack;
    ScriptPlaceKey key;
};

// The value-like objects an assignment's place lies in, each held with the references it had once the place
// was found counted as its own, so that the right side changes them in place. When the right side stored
// one elsewhere (it became shared), the write must find its place again to reach a copy of its own.
class ScriptPlaceGuard {
public:
    ScriptPlaceGuard() = default;
    ScriptPlaceGuard(const ScriptPlaceGuard&) = delete;
    ScriptPlaceGuard& operator=(const ScriptPlaceGuard&) = delete;
    ~ScriptPlaceGuard() { Release(); }

    // An object reached through the slot that holds it, made unique there.
    void Add(const ScriptValue& object);
    // Counts every reference there is now, but the one of the slot holding each object, as held.
    void Hold();
    // Whether an object got a reference since Hold (or the path was too deep to follow).
    bool Shared() const;
    void Release();

private:
    static constexpr int kDepth = 4;
    ScriptValue m_objects[kDepth];
    int32_t m_holds[kDepth] = {};
    int m_count = 0;
    bool m_overflow = false;
    bool m_held = false;
};

// A member or element read as a copy, and that copy, to store back once something inside it changed.
struct ScriptWriteBack {
    ScriptPlace place;
    ScriptValue value;
};

class ScriptExpression {
public:
    virtual ~ScriptExpression() = default;
    virtual int GetKind() const = 0;
    virtual ScriptValue Evaluate(ScriptInterpreter& interpreter) const = 0;
    // Evaluation whose value nobody reads (an expression statement, a loop's step).
    virtual void EvaluateForEffect(ScriptInterpreter& interpreter) const { Evaluate(interpreter); }
    // Targets of assignments and increments: evaluate their keys, then find their place.
    virtual bool IsTarget() const { return false; }
    virtual void EvaluateKeys(ScriptInterpreter& /*interpreter*/, ScriptKeyList& /*keys*/) const {}
    // Finds the place, making shared objects on the way unique so that the write changes only them.
    virtual bool Resolve(ScriptInterpreter& /*interpreter*/, ScriptKeyList& /*keys*/, ScriptPlace& /*place*/) const {
        return false;
    }
    // The place a plain assignment writes, whose old value is never read: it may be one that is written
    // without reading what it lies in.
    virtual bool ResolveForAssign(ScriptInterpreter& interpreter, ScriptKeyList& keys, ScriptPlace& place) const {
        return Resolve(interpreter, keys, place);
    }
    // How deeply expressions nest below and in this one; evaluation and destruction recurse that deep.
    int GetDepth() const { return m_depth; }
    void RaiseDepth(int childDepth) {
        if (childDepth + 1 > m_depth)
            m_depth = childDepth + 1;
    }

private:
    int m_depth = 1;
};

using ScriptExpressionPtr = std::unique_ptr<ScriptExpression>;
using ScriptExpressionList = std::vector<ScriptExpressionPtr>;

class ScriptStatement {
public:
    virtual ~ScriptStatement() = default;
    virtual int GetKind() const = 0;
    virtual ScriptCompletion Execute(ScriptInterpreter& interpreter) const = 0;
};

using ScriptStatementPtr = std::unique_ptr<ScriptStatement>;

class ScriptStatementBlock {
public:
    void AddStatement(ScriptStatementPtr statement) {
        if (statement)
            statements.push_back(std::move(statement));
    }
    ScriptCompletion Execute(ScriptInterpreter& interpreter) const;

    std::vector<ScriptStatementPtr> statements;

private:
    // For each statement that is one expression, that expression (run without the statement's own call);
    // made on the first run, once the parser is done with the block.
    mutable std::vector<const ScriptExpression*> m_expressionOf;
    mutable bool m_prepared = false;
};

using ScriptBlockPtr = std::unique_ptr<ScriptStatementBlock>;

// --- Expressions --------------------------------------------------------------------------------

// A literal or a built-in object: every evaluation yields the held value.
class ScriptValueExpression : public ScriptExpression {
public:
    ScriptValueExpression(int kind, ScriptValue value) : m_kind(kind), m_value(std::move(value)) {}
    int GetKind() const override { return m_kind; }
    ScriptValue Evaluate(ScriptInterpreter&) const override { return m_value; }
    const ScriptValue& GetValue() const { return m_value; }

private:
    int m_kind;
    ScriptValue m_value;
};

class ScriptThisExpression : public ScriptExpression {
public:
    int GetKind() const override { return ScriptExpressionKind::This; }
    ScriptValue Evaluate(ScriptInterpreter& interpreter) const override;
    bool IsTarget() const override { return true; }
    bool Resolve(ScriptInterpreter& interpreter, ScriptKeyList& keys, ScriptPlace& place) const override;
};

// A name: a local slot of the running function, or a global variable of the engine.
class ScriptVariableExpression : public ScriptExpression {
public:
    ScriptVariableExpression(int64_t identifier, bool declaration, bool insideWith)
        : m_identifier(identifier), m_declaration(declaration), m_insideWith(insideWith) {}
    int GetKind() const override {
        return m_declaration ? ScriptExpressionKind::VarDeclaration : ScriptExpressionKind::Variable;
    }
    ScriptValue Evaluate(ScriptInterpreter& interpreter) const override;
    bool IsTarget() const override { return true; }
    bool Resolve(ScriptInterpreter& interpreter, ScriptKeyList& keys, ScriptPlace& place) const override;

    int64_t GetIdentifier() const { return m_identifier; }
    bool IsDeclaration() const { return m_declaration; }
    bool IsInsideWith() const { return m_insideWith; }
    void SetLocalSlot(int slot) { m_localSlot = slot; }
    int GetLocalSlot() const { return m_localSlot; }

protected:
    // The member of the innermost scope object of a with statement that has one of this name.
    // The innermost `with` object of the running function that has a member of this name, or null.
    ScriptValue* _FindWithScope(ScriptInterpreter& interpreter) const;
    bool _ReadWithScope(ScriptInterpreter& interpreter, ScriptValue& value) const;

private:
    int64_t m_identifier;
    int m_localSlot = -1;
    bool m_declaration;
    bool m_insideWith;
};

// The name of a built-in object (Math, String, Date, Number): the built-in until the script gives the name a
// value of its own (a variable, a parameter or a function), which then wins as for any global.
class ScriptBuiltinNameExpression : public ScriptVariableExpression {
public:
    ScriptBuiltinNameExpression(int64_t identifier, bool insideWith, int kind, ScriptValue builtin)
        : ScriptVariableExpression(identifier, false, insideWith), m_kind(kind), m_builtin(std::move(builtin)) {}
    int GetKind() const override { return m_kind; }
    ScriptValue Evaluate(ScriptInterpreter& interpreter) const override;
    // Its members and methods are those of the value it reads; an assignment to the name itself is made
    // to a plain variable of the name by the parser.
    bool IsTarget() const override { return false; }

private:
    int m_kind;
    ScriptValue m_builtin;
};

class ScriptUnaryExpression : public ScriptExpression {
public:
    ScriptUnaryExpression(int kind, ScriptExpressionPtr operand) : m_kind(kind), m_operand(std::move(operand)) {
        RaiseDepth(m_operand ? m_operand->GetDepth() : 0);
    }
    int GetKind() const override { return m_kind; }
    ScriptValue Evaluate(ScriptInterpreter& interpreter) const override;
    const ScriptExpression* GetOperand() const { return m_operand.get(); }

private:
    int m_kind;
    ScriptExpressionPtr m_operand;
};

class ScriptBinaryExpression : public ScriptExpression {
public:
    ScriptBinaryExpression(int kind, ScriptExpressionPtr left, ScriptExpressionPtr right)
        : m_kind(kind), m_left(std::move(left)), m_right(std::move(right)) {
        RaiseDepth(m_left ? m_left->GetDepth() : 0);
        RaiseDepth(m_right ? m_right->GetDepth() : 0);
    }
    int GetKind() const override { return m_kind; }
    ScriptValue Evaluate(ScriptInterpreter& interpreter) const override;
    const ScriptExpression* GetLeft() const { return m_left.get(); }
    const ScriptExpression* GetRight() const { return m_right.get(); }

private:
    void _ResolveOperands() const;

    int m_kind;
    ScriptExpressionPtr m_left;
    ScriptExpressionPtr m_right;
    // The operands evaluated: parentheses around one expression add nothing to evaluate.
    mutable const ScriptExpression* m_leftOperand = nullptr;
    mutable const ScriptExpression* m_rightOperand = nullptr;
    // Operands read without a call: a plain local variable (its slot) or a literal (its value); found on
    // the first evaluation.
    mutable bool m_operandsResolved = false;
    mutable int m_leftLocal = -1;
    mutable int m_rightLocal = -1;
    mutable const ScriptValue* m_rightLiteral = nullptr;
};

class ScriptConditionExpression : public ScriptExpression {
public:
    ScriptConditionExpression(ScriptExpressionPtr condition, ScriptExpressionPtr thenValue, ScriptExpressionPtr elseValue)
        : m_condition(std::move(condition)), m_then(std::move(thenValue)), m_else(std::move(elseValue)) {
        for (const ScriptExpressionPtr* part : {&m_condition, &m_then, &m_else})
            RaiseDepth(*part ? (*part)->GetDepth() : 0);
    }
    int GetKind() const override { return ScriptExpressionKind::Condition; }
    ScriptValue Evaluate(ScriptInterpreter& interpreter) const override;

private:
    ScriptExpressionPtr m_condition;
    ScriptExpressionPtr m_then;
    ScriptExpressionPtr m_else;
};

class ScriptCurvedExpression : public ScriptExpression {
public:
    explicit ScriptCurvedExpression(std::unique_ptr<ScriptCompoundExpression> inner);
    ~ScriptCurvedExpression() override;
    int GetKind() const override { return ScriptExpressionKind::Curved; }
    ScriptValue Evaluate(ScriptInterpreter& interpreter) const override;
    // The one expression inside the parentheses, or null when there is a list.
    const ScriptExpression* GetSingle() const;

private:
    std::unique_ptr<ScriptCompoundExpression> m_inner;
};

class ScriptMemberExpression : public ScriptExpression {
public:
    ScriptMemberExpression(ScriptExpressionPtr object, std::string name);
    int GetKind() const override { return ScriptExpressionKind::MemberAccess; }
    ScriptValue Evaluate(ScriptInterpreter& interpreter) const override;
    bool IsTarget() const override { return true; }
    void EvaluateKeys(ScriptInterpreter& interpreter, ScriptKeyList& keys) const override;
    bool Resolve(ScriptInterpreter& interpreter, ScriptKeyList& keys, ScriptPlace& place) const override;

    ScriptExpressionPtr TakeObject() { return std::move(m_object); }
    const std::string& GetName() const { return m_name; }
    int GetCode() const { return m_code; }
    const ScriptExpression* GetObject() const { return m_object.get(); }

private:
    ScriptExpressionPtr m_object;
    std::string m_name;
    int m_code;
    // The local slot of the object when it is a plain local variable (read without a copy), else -1.
    mutable int m_localObject = -2;
    // For a.b.length: the member a.b, whose length may be read without its value.
    mutable const ScriptMemberExpression* m_lengthOf = nullptr;
};

// The frame slot a plain local variable expression names directly, or -1.
int ScriptLocalSlotOf(const ScriptExpression& expression);

class ScriptIndexExpression : public ScriptExpression {
public:
    ScriptIndexExpression(ScriptExpressionPtr object, std::unique_ptr<ScriptCompoundExpression> subscript);
    ~ScriptIndexExpression() override;
    int GetKind() const override { return ScriptExpressionKind::Index; }
    ScriptValue Evaluate(ScriptInterpreter& interpreter) const override;
    bool IsTarget() const override { return true; }
    void EvaluateKeys(ScriptInterpreter& interpreter, ScriptKeyList& keys) const override;
    bool Resolve(ScriptInterpreter& interpreter, ScriptKeyList& keys, ScriptPlace& place) const override;
    bool ResolveForAssign(ScriptInterpreter& interpreter, ScriptKeyList& keys, ScriptPlace& place) const override;

    ScriptExpressionPtr TakeObject() { return std::move(m_object); }
    std::unique_ptr<ScriptCompoundExpression> TakeSubscript();

private:
    // Resolve, with a member a.b as the object that an element write may reach alone.
    bool _Resolve(ScriptInterpreter& interpreter, ScriptKeyList& keys, ScriptPlace& place, bool elementAlone) const;

    ScriptExpressionPtr m_object;
    std::unique_ptr<ScriptCompoundExpression> m_subscript;
    // The local slot of the object when it is a plain local variable (read without a call), else -1.
    mutable int m_localObject = -2;
    // The object when it is a member (a.b[i]) and the subscript cannot run code: the element may then be
    // read without the whole member.
    mutable const ScriptMemberExpression* m_memberObject = nullptr;
};

// Assignments (= and the compound forms) and the four increments.
class ScriptAssignExpression : public ScriptExpression {
public:
    ScriptAssignExpression(int kind, ScriptExpressionPtr target, ScriptExpressionPtr value)
        : m_kind(kind), m_target(std::move(target)), m_value(std::move(value)) {
        RaiseDepth(m_target ? m_target->GetDepth() : 0);
        RaiseDepth(m_value ? m_value->GetDepth() : 0);
    }
    int GetKind() const override { return m_kind; }
    ScriptValue Evaluate(ScriptInterpreter& interpreter) const override;
    void EvaluateForEffect(ScriptInterpreter& interpreter) const override;

private:
    void _ResolveTarget() const;
    ScriptValue _EvaluateOnLocal(ScriptInterpreter& interpreter, int slot) const;
    // o.name = v, o.name += v, o.name++ where o is a plain local variable holding an object that keeps its
    // members in slots; false (nothing evaluated) when that does not hold.
    bool _EvaluateOnLocalMember(ScriptInterpreter& interpreter, int slot, ScriptValue& result) const;
    ScriptValue _EvaluateGeneral(ScriptInterpreter& interpreter) const;
    // The place to write once the right side has run, from the place found before it.
    bool _PlaceForWrite(ScriptInterpreter& interpreter, ScriptKeyList& keys, ScriptPlaceGuard& guard,
                        ScriptPlace& place) const;
    // The binary operator of a compound assignment.
    int _Operator() const;

    int m_kind;
    ScriptExpressionPtr m_target;
    ScriptExpressionPtr m_value;
    // The local slot the target names directly (a plain local variable), -1 for other targets; found on
    // the first evaluation.
    mutable int m_localTarget = kUnresolved;
    // The local slot of o in a target o.name (kThisObject for this.name), -1 for other targets.
    mutable int m_localMemberObject = -1;
    // Whether the right side may run code that changes what the target names.
    mutable bool m_valueRunsCode = true;
    static constexpr int kUnresolved = -2;
    static constexpr int kThisObject = -3;
};

class ScriptCallExpressionBase : public ScriptExpression {
public:
    ScriptExpressionList& GetArguments() { return m_arguments; }
    void SetArguments(ScriptExpressionList arguments) {
        m_arguments = std::move(arguments);
        for (const ScriptExpressionPtr& argument : m_arguments)
            RaiseDepth(argument ? argument->GetDepth() : 0);
    }

protected:
    ScriptExpressionList m_arguments;
};

class ScriptFunctionCallExpression : public ScriptCallExpressionBase {
public:
    ScriptFunctionCallExpression(int64_t identifier, bool insideWith) : m_identifier(identifier), m_insideWith(insideWith) {}
    int GetKind() const override { return ScriptExpressionKind::FunctionCall; }
    ScriptValue Evaluate(ScriptInterpreter& interpreter) const override;
    void SetLocalSlot(int slot) { m_localSlot = slot; }
    int64_t GetIdentifier() const { return m_identifier; }

private:
    int64_t m_identifier;
    int m_localSlot = -1;
    bool m_insideWith;
};

class ScriptMethodCallExpression : public ScriptCallExpressionBase {
public:
    ScriptMethodCallExpression(ScriptExpressionPtr object, std::string name);
    int GetKind() const override { return ScriptExpressionKind::MethodCall; }
    ScriptValue Evaluate(ScriptInterpreter& interpreter) const override;

private:
    ScriptExpressionPtr m_object;
    std::string m_name;
    int m_code;
};

class ScriptDerefMethodCallExpression : public ScriptCallExpressionBase {
public:
    ScriptDerefMethodCallExpression(ScriptExpressionPtr object, std::unique_ptr<ScriptCompoundExpression> name);
    ~ScriptDerefMethodCallExpression() override;
    int GetKind() const override { return ScriptExpressionKind::DerefMethodCall; }
    ScriptValue Evaluate(ScriptInterpreter& interpreter) const override;

private:
    ScriptExpressionPtr m_object;
    std::unique_ptr<ScriptCompoundExpression> m_name;
};

// A call of whatever value an expression gives: (f)(1), f(1)(2).
class ScriptValueCallExpression : public ScriptCallExpressionBase {
public:
    explicit ScriptValueCallExpression(ScriptExpressionPtr callee) : m_callee(std::move(callee)) {
        RaiseDepth(m_callee->GetDepth());
    }
    int GetKind() const override { return ScriptExpressionKind::ValueCall; }
    ScriptValue Evaluate(ScriptInterpreter& interpreter) const override;

private:
    ScriptExpressionPtr m_callee;
};

class ScriptConstructExpression : public ScriptCallExpressionBase {
public:
    ScriptConstructExpression(std::string className, int64_t identifier, bool literal = false)
        : m_className(std::move(className)), m_identifier(identifier), m_literal(literal) {}
    int GetKind() const override { return ScriptExpressionKind::Construct; }
    ScriptValue Evaluate(ScriptInterpreter& interpreter) const override;

private:
    std::string m_className;
    int64_t m_identifier;
    // An array literal: its arguments are always the elements.
    bool m_literal;
    // Set once no built-in class had the name: later evaluations go straight to the script function.
    mutable bool m_byFunction = false;
};

// --- Statements ---------------------------------------------------------------------------------

class ScriptCompoundExpression : public ScriptStatement {
public:
    int GetKind() const override { return ScriptStatementKind::Compound; }
    ScriptCompletion Execute(ScriptInterpreter& interpreter) const override;
    ScriptValue Evaluate(ScriptInterpreter& interpreter) const;
    bool IsEmpty() const { return expressions.empty(); }
    // The one expression of the list, or null.
    const ScriptExpression* GetSingle() const { return expressions.size() == 1 ? expressions.front().get() : nullptr; }
    int GetDepth() const {
        int depth = 0;
        for (const ScriptExpressionPtr& expression : expressions)
            depth = std::max(depth, expression->GetDepth());
        return depth;
    }

    ScriptExpressionList expressions;
};

using ScriptCompoundPtr = std::unique_ptr<ScriptCompoundExpression>;

class ScriptIfStatement : public ScriptStatement {
public:
    int GetKind() const override { return ScriptStatementKind::If; }
    ScriptCompletion Execute(ScriptInterpreter& interpreter) const override;

    ScriptCompoundPtr condition;
    ScriptBlockPtr thenBlock;
    ScriptBlockPtr elseBlock;
};

class ScriptForStatement : public ScriptStatement {
public:
    int GetKind() const override { return ScriptStatementKind::For; }
    ScriptCompletion Execute(ScriptInterpreter& interpreter) const override;

    ScriptCompoundPtr init;
    ScriptCompoundPtr condition;
    ScriptCompoundPtr step;
    ScriptBlockPtr body;
};

class ScriptWhileStatement : public ScriptStatement {
public:
    int GetKind() const override { return ScriptStatementKind::While; }
    ScriptCompletion Execute(ScriptInterpreter& interpreter) const override;

    ScriptCompoundPtr condition;
    ScriptBlockPtr body;
};

class ScriptDoWhileStatement : public ScriptStatement {
public:
    int GetKind() const override { return ScriptStatementKind::DoWhile; }
    ScriptCompletion Execute(ScriptInterpreter& interpreter) const override;

    ScriptCompoundPtr condition;
    ScriptBlockPtr body;
};

class ScriptReturnStatement : public ScriptStatement {
public:
    int GetKind() const override { return ScriptStatementKind::Return; }
    ScriptCompletion Execute(ScriptInterpreter& interpreter) const override;

    ScriptCompoundPtr operand;
};

class ScriptBreakStatement : public ScriptStatement {
public:
    int GetKind() const override { return ScriptStatementKind::Break; }
    ScriptCompletion Execute(ScriptInterpreter&) const override { return ScriptCompletion::Break; }
};

class ScriptContinueStatement : public ScriptStatement {
public:
    int GetKind() const override { return ScriptStatementKind::Continue; }
    ScriptCompletion Execute(ScriptInterpreter&) const override { return ScriptCompletion::Continue; }
};

class ScriptSwitchStatement : public ScriptStatement {
public:
    int GetKind() const override { return ScriptStatementKind::Switch; }
    ScriptCompletion Execute(ScriptInterpreter& interpreter) const override;

    ScriptCompoundPtr discriminant;
    // Parallel lists in source order; the default clause has no label.
    std::vector<ScriptCompoundPtr> caseLabels;
    std::vector<ScriptBlockPtr> clauseBodies;
    int defaultIndex = -1;
};

class ScriptWithStatement : public ScriptStatement {
public:
    int GetKind() const override { return ScriptStatementKind::With; }
    ScriptCompletion Execute(ScriptInterpreter& interpreter) const override;

    ScriptCompoundPtr object;
    ScriptBlockPtr body;
};

class ScriptForInStatement : public ScriptStatement {
public:
    int GetKind() const override { return ScriptStatementKind::ForIn; }
    ScriptCompletion Execute(ScriptInterpreter& interpreter) const override;

    ScriptCompoundPtr variablePart;
    ScriptCompoundPtr collection;
    ScriptBlockPtr body;
};

class ScriptThrowStatement : public ScriptStatement {
public:
    int GetKind() const override { return ScriptStatementKind::Throw; }
    ScriptCompletion Execute(ScriptInterpreter& interpreter) const override;

    ScriptCompoundPtr operand;
};

class ScriptTryStatement : public ScriptStatement {
public:
    int GetKind() const override { return ScriptStatementKind::Try; }
    ScriptCompletion Execute(ScriptInterpreter& interpreter) const override;

    ScriptBlockPtr tryBlock;
    std::unique_ptr<ScriptVariableExpression> catchVariable;
    ScriptBlockPtr catchBlock;
    ScriptBlockPtr finallyBlock;
};

// A declared function: its parameters and locals live in slots of a call frame.
class ScriptFunction {
public:
    int64_t identifier = -1;
    std::vector<int64_t> parameters;
    // Identifiers of the parameters and var declarations, in slot order.
    std::vector<int64_t> locals;
    ScriptBlockPtr body;

    int LocalSlotOf(int64_t id) const;
    int AddLocal(int64_t id);
};

} // namespace core
