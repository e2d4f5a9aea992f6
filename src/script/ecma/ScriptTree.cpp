#include "script/ecma/ScriptTree.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "script/ecma/ScriptCodes.h"
#include "script/ecma/ScriptInterpreter.h"
#include "script/ecma/ScriptObjects.h"

namespace core {

namespace K = ScriptExpressionKind;

namespace {

// The element index a subscript means, or -1 when it names no element (negative, beyond the 32-bit range,
// text that is no index). A fractional number is truncated toward zero: a[1.5] is a[1].
int64_t ScriptElementIndex(const ScriptValue& key) {
    if (key.IsInteger())
        return key.GetInteger() >= 0 && key.GetInteger() < 2147483648 ? key.GetInteger() : -1;
    if (key.GetType() == ScriptValue::Type::Double) {
        double d = std::trunc(key.GetNumber());
        if (d >= 0 && d < 2147483648.0)
            return static_cast<int64_t>(d);
        return -1;
    }
    if (key.IsString()) {
        const std::string& text = key.GetText();
        if (text.empty() || text.size() > 15 || (text.size() > 1 && text[0] == '0'))
            return -1;
        int64_t index = 0;
        for (char c : text) {
            if (c < '0' || c > '9')
                return -1;
            index = index * 10 + (c - '0');
        }
        return index;
    }
    return -1;
}

bool TreeIsValueLike(const ScriptValue& value) {
    return value.GetObject() && value.GetObject()->IsValueLike();
}

// The container value at a place found for it, with its write-back as ResolveContainer gives them.
void ContainerAtPlace(ScriptInterpreter& interpreter, ScriptKeyList& keys, ScriptPlace& place, ScriptValue& container,
                      std::shared_ptr<ScriptWriteBack>& writeBack) {
    if (place.slot) {
        if (!place.keepShared)
            ScriptMakeUnique(*place.slot);
        container = *place.slot;
        if (TreeIsValueLike(container)) {
            writeBack = place.writeBack;
            if (keys.guard && !place.keepShared)
                keys.guard->Add(container);
        }
        return;
    }
    container = interpreter.ReadPlace(place);
    if (TreeIsValueLike(container)) {
        // The object may hand out a value it shares with copies of itself (an image's pixel list): the change
        // goes to a copy of its own, which is written back.
        ScriptMakeUnique(container);
        const bool ownName = place.name == &place.computedName;
        writeBack = std::make_shared<ScriptWriteBack>();
        writeBack->place = std::move(place);
        if (ownName)
            writeBack->place.name = &writeBack->place.computedName;
        writeBack->value = container;
    }
}

// Finds the object a member or element of `objectExpression` belongs to, ready to change.
// `writeBack` receives what a change inside the container must be stored back into: the member or element
// the container was read from as a copy (a node's field), or the copy around the container's slot. A
// container that is a handle (a node) is changed in itself and needs none.
bool ResolveContainer(ScriptInterpreter& interpreter, const ScriptExpression& objectExpression, ScriptKeyList& keys,
                      ScriptValue& container, std::shared_ptr<ScriptWriteBack>& writeBack) {
    if (!objectExpression.IsTarget()) {
        container = objectExpression.Evaluate(interpreter);
        return true;
    }
    ScriptPlace place;
    if (!objectExpression.Resolve(interpreter, keys, place))
        return false;
    ContainerAtPlace(interpreter, keys, place, container, writeBack);
    return true;
}

// A member of an object that keeps no storage of its own for it: a node's field, read and written through
// the node.
bool TreeIsFieldReference(const ScriptPlace& place) {
    return !place.slot && place.object && place.name && place.index < 0;
}

// The methods a field reference answers itself; false for the others, which go to its value.
bool TreeFieldReferenceMethod(const ScriptPlace& place, const std::string& method, ScriptValue& result) {
    if (method == "getName")
        result = ScriptValue::String(*place.name);
    else if (method == "getType")
        result = place.object->GetMemberFieldType(*place.name);
    else if (method == "isReadable" || method == "isWritable")
        result = ScriptValue::Boolean(true);
    else if (method == "addFieldCallback" || method == "removeFieldCallback")
        result = ScriptValue();
    else
        return false;
    return true;
}

// The place of member `name` (or element `key`) of the container value. A deferred place keeps the container
// and the key only (ScriptFinishPlace places it).
bool PlaceInContainer(ScriptInterpreter& interpreter, const ScriptValue& container, const ScriptValue* key, int code,
                      const std::string* name, bool noGrow, ScriptPlace& place, bool defer = false) {
    place.key = ScriptPlaceKey{true, key, code, name};
    if (defer) {
        place.holder = container;
        if (ScriptObjectBase* object = container.GetObject(); object && key && object->HasElements())
            if (const int64_t index = ScriptElementIndex(*key); index >= 0)
                object->PrepareElementStore(interpreter, index);
        return true;
    }
    ScriptObjectBase* object = container.GetObject();
    if (!object) {
        // An element of a number, string or other plain value is no place: writing it changes nothing.
        if (key && !key->IsString())
            return false;
        const std::string memberName = key ? key->ToString() : *name;
        interpreter.Warning(container.GetClassName() + " does not have a member called " + memberName);
        return false;
    }
    place.holder = container;
    if (key) {
        int64_t index = object->HasElements() ? ScriptElementIndex(*key) : -1;
        // A number that is no element index (negative, NaN, out of range) names nothing to write. A method
        // call's receiver keeps looking for a member of that name.
        if (index < 0 && !noGrow && object->HasElements() && key->IsNumber())
            return false;
        if (index >= 0) {
            if (noGrow && index >= object->GetElementCount())
                return false;
            place.slot = object->GetElementSlot(interpreter, index);
            if (!place.slot) {
                place.object = object;
                place.index = index;
            }
            return true;
        }
        place.computedName = key->ToString();
        code = LookupMemberCode(place.computedName);
        name = &place.computedName;
    }
    place.slot = object->GetMemberSlot(code, *name, true);
    if (!place.slot) {
        place.object = object;
        place.code = code;
        place.name = name;
    }
    return true;
}

// Integer and floating-point arithmetic and comparison without a call: the common case of loops,
// counters and geometry. False when the operands need the general rules.
__attribute__((always_inline)) inline bool ScriptQuickArithmetic(int kind, const ScriptValue& left, const ScriptValue& right, ScriptValue& result) {
    if (left.IsInteger() && right.IsInteger()) {
        const int64_t a = left.GetInteger();
        const int64_t b = right.GetInteger();
        int64_t r;
        switch (kind) {
        case K::Add:
            if (__builtin_add_overflow(a, b, &r))
                return false;
            result = ScriptValue::Integer(r);
            return true;
        case K::Subtract:
            if (__builtin_sub_overflow(a, b, &r))
                return false;
            result = ScriptValue::Integer(r);
            return true;
        case K::Multiply:
            // -0 has no integer form.
            if (__builtin_mul_overflow(a, b, &r) || (r == 0 && (a < 0 || b < 0)))
                return false;
            result = ScriptValue::Integer(r);
            return true;
        case K::Modulo:
            if (b <= 0 || a < 0)
                return false;
            // The 32-bit division is several times quicker where the operands allow it.
            if (a <= INT32_MAX && b <= INT32_MAX)
                result = ScriptValue::Integer(static_cast<uint32_t>(a) % static_cast<uint32_t>(b));
            else
                result = ScriptValue::Integer(a % b);
            return true;
        case K::Less:
            result = ScriptValue::Boolean(a < b);
            return true;
        case K::LessOrEqual:
            result = ScriptValue::Boolean(a <= b);
            return true;
        case K::Greater:
            result = ScriptValue::Boolean(a > b);
            return true;
        case K::GreaterOrEqual:
            result = ScriptValue::Boolean(a >= b);
            return true;
        case K::Equal:
        case K::StrictEqual:
            result = ScriptValue::Boolean(a == b);
            return true;
        case K::NotEqual:
        case K::StrictNotEqual:
            result = ScriptValue::Boolean(a != b);
            return true;
        default:
            return false;
        }
    }
    if (!left.IsNumber() || !right.IsNumber())
        return false;
    const double a = left.GetNumber();
    const double b = right.GetNumber();
    switch (kind) {
    case K::Add:
        result = ScriptValue::Double(a + b);
        return true;
    case K::Subtract:
        result = ScriptValue::Double(a - b);
        return true;
    case K::Multiply:
        result = ScriptValue::Double(a * b);
        return true;
    case K::Divide:
        result = ScriptValue::Double(a / b);
        return true;
    case K::Less:
        result = ScriptValue::Boolean(a < b);
        return true;
    case K::Greater:
        result = ScriptValue::Boolean(a > b);
        return true;
    default:
        return false;
    }
}

ScriptCompletion ScriptLoopBody(ScriptInterpreter& interpreter, const ScriptStatementBlock* body, bool& leave) {
    leave = false;
    if (!body)
        return ScriptCompletion::Normal;
    ScriptCompletion completion = body->Execute(interpreter);
    if (completion == ScriptCompletion::Break) {
        leave = true;
        return ScriptCompletion::Normal;
    }
    if (completion == ScriptCompletion::Return) {
        leave = true;
        return completion;
    }
    return ScriptCompletion::Normal;
}

bool ScriptTest(ScriptInterpreter& interpreter, const ScriptCompoundExpression* condition) {
    return !condition || condition->IsEmpty() || condition->Evaluate(interpreter).ToBoolean();
}

} // namespace

int ScriptFunction::LocalSlotOf(int64_t id) const {
    for (size_t i = 0; i < locals.size(); ++i)
        if (locals[i] == id)
            return static_cast<int>(i);
    return -1;
}

int ScriptFunction::AddLocal(int64_t id) {
    int slot = LocalSlotOf(id);
    if (slot >= 0)
        return slot;
    locals.push_back(id);
    return static_cast<int>(locals.size() - 1);
}

// --- Statements ---------------------------------------------------------------------------------

ScriptCompletion ScriptStatementBlock::Execute(ScriptInterpreter& interpreter) const {
    if (!m_prepared) {
        m_expressionOf.clear();
        for (const ScriptStatementPtr& statement : statements)
            m_expressionOf.push_back(statement->GetKind() == ScriptStatementKind::Compound
                                         ? static_cast<const ScriptCompoundExpression&>(*statement).GetSingle()
                                         : nullptr);
        m_prepared = true;
    }
    for (size_t i = 0; i < statements.size(); ++i) {
        if (const ScriptExpression* expression = m_expressionOf[i]) {
            expression->EvaluateForEffect(interpreter);
            continue;
        }
        ScriptCompletion completion = statements[i]->Execute(interpreter);
        if (completion != ScriptCompletion::Normal)
            return completion;
    }
    return ScriptCompletion::Normal;
}

ScriptValue ScriptCompoundExpression::Evaluate(ScriptInterpreter& interpreter) const {
    if (expressions.size() == 1)
        return expressions.front()->Evaluate(interpreter);
    ScriptValue result;
    for (const ScriptExpressionPtr& expression : expressions)
        result = expression->Evaluate(interpreter);
    return result;
}

ScriptCompletion ScriptCompoundExpression::Execute(ScriptInterpreter& interpreter) const {
    for (const ScriptExpressionPtr& expression : expressions)
        expression->Evaluate(interpreter);
    return ScriptCompletion::Normal;
}

ScriptCompletion ScriptIfStatement::Execute(ScriptInterpreter& interpreter) const {
    const ScriptStatementBlock* block = condition->Evaluate(interpreter).ToBoolean() ? thenBlock.get() : elseBlock.get();
    return block ? block->Execute(interpreter) : ScriptCompletion::Normal;
}

ScriptCompletion ScriptWhileStatement::Execute(ScriptInterpreter& interpreter) const {
    for (;;) {
        interpreter.Tick();
        if (!condition->Evaluate(interpreter).ToBoolean())
            return ScriptCompletion::Normal;
        bool leave;
        ScriptCompletion completion = ScriptLoopBody(interpreter, body.get(), leave);
        if (leave)
            return completion;
    }
}

ScriptCompletion ScriptDoWhileStatement::Execute(ScriptInterpreter& interpreter) const {
    for (;;) {
        interpreter.Tick();
        bool leave;
        ScriptCompletion completion = ScriptLoopBody(interpreter, body.get(), leave);
        if (leave)
            return completion;
        if (!condition->Evaluate(interpreter).ToBoolean())
            return ScriptCompletion::Normal;
    }
}

ScriptCompletion ScriptForStatement::Execute(ScriptInterpreter& interpreter) const {
    if (init)
        init->Evaluate(interpreter);
    // A condition or step of one expression is evaluated without the list around it.
    const ScriptExpression* test = condition ? condition->GetSingle() : nullptr;
    const ScriptExpression* next = step ? step->GetSingle() : nullptr;
    for (;;) {
        interpreter.Tick();
        if (test ? !test->Evaluate(interpreter).ToBoolean() : !ScriptTest(interpreter, condition.get()))
            return ScriptCompletion::Normal;
        bool leave;
        ScriptCompletion completion = ScriptLoopBody(interpreter, body.get(), leave);
        if (leave)
            return completion;
        if (next)
            next->EvaluateForEffect(interpreter);
        else if (step)
            step->Evaluate(interpreter);
    }
}

ScriptCompletion ScriptForInStatement::Execute(ScriptInterpreter& interpreter) const {
    ScriptValue object = collection->Evaluate(interpreter);
    ScriptValueList keys;
    if (ScriptObjectBase* o = object.GetObject())
        o->GetKeys(keys);
    const ScriptExpression* variable = variablePart->expressions.empty() ? nullptr : variablePart->expressions.front().get();
    for (const ScriptValue& key : keys) {
        interpreter.Tick();
        if (variable && variable->IsTarget()) {
            ScriptKeyList targetKeys;
            variable->EvaluateKeys(interpreter, targetKeys);
            ScriptPlace place;
            if (variable->Resolve(interpreter, targetKeys, place))
                interpreter.WritePlace(place, key);
        }
        bool leave;
        ScriptCompletion completion = ScriptLoopBody(interpreter, body.get(), leave);
        if (leave)
            return completion;
    }
    return ScriptCompletion::Normal;
}

ScriptCompletion ScriptReturnStatement::Execute(ScriptInterpreter& interpreter) const {
    interpreter.ReturnValue() = operand ? operand->Evaluate(interpreter) : ScriptValue();
    return ScriptCompletion::Return;
}

ScriptCompletion ScriptSwitchStatement::Execute(ScriptInterpreter& interpreter) const {
    ScriptValue value = discriminant->Evaluate(interpreter);
    int start = -1;
    for (size_t i = 0; i < caseLabels.size(); ++i) {
        if (static_cast<int>(i) == defaultIndex || !caseLabels[i])
            continue;
        if (ScriptInterpreter::StrictEquals(value, caseLabels[i]->Evaluate(interpreter))) {
            start = static_cast<int>(i);
            break;
        }
    }
    if (start < 0)
        start = defaultIndex;
    if (start < 0)
        return ScriptCompletion::Normal;
    for (size_t i = static_cast<size_t>(start); i < clauseBodies.size(); ++i) {
        ScriptCompletion completion = clauseBodies[i]->Execute(interpreter);
        if (completion == ScriptCompletion::Break)
            return ScriptCompletion::Normal;
        if (completion != ScriptCompletion::Normal)
            return completion;
    }
    return ScriptCompletion::Normal;
}

ScriptCompletion ScriptWithStatement::Execute(ScriptInterpreter& interpreter) const {
    // The body changes the variable's object in place: it must be that variable's alone.
    if (const ScriptExpression* single = object->GetSingle(); single && single->GetKind() == K::Variable) {
        ScriptKeyList keys;
        ScriptPlace place;
        if (single->Resolve(interpreter, keys, place) && place.slot && place.slot->IsObject() && !place.keepShared)
            ScriptMakeUnique(*place.slot);
    }
    ScriptValue scope = object->Evaluate(interpreter);
    if (!scope.IsObject())
        return body->Execute(interpreter);
    ScriptValueList& scopes = interpreter.WithObjects();
    size_t depth = scopes.size();
    // The scope is the object itself: a change made through its variable inside the body is seen by name.
    ScriptHeldValue held(std::move(scope), 1);
    scopes.push_back(held.Get());
    struct PopScope {
        ScriptValueList& scopes;
        size_t depth;
        ~PopScope() { scopes.resize(depth); }
    } pop{scopes, depth};
    return body->Execute(interpreter);
}

ScriptCompletion ScriptThrowStatement::Execute(ScriptInterpreter& interpreter) const {
    throw ScriptThrow{operand->Evaluate(interpreter)};
}

ScriptCompletion ScriptTryStatement::Execute(ScriptInterpreter& interpreter) const {
    ScriptCompletion completion = ScriptCompletion::Normal;
    bool pendingThrow = false;
    ScriptValue thrown;
    try {
        completion = tryBlock->Execute(interpreter);
    } catch (ScriptThrow& exception) {
        pendingThrow = true;
        thrown = std::move(exception.value);
        interpreter.ForgetStopLocation();
    }
    if (pendingThrow && catchBlock) {
        pendingThrow = false;
        if (catchVariable) {
            ScriptKeyList keys;
            ScriptPlace place;
            if (catchVariable->Resolve(interpreter, keys, place))
                interpreter.WritePlace(place, thrown);
        }
        if (!finallyBlock)
            return catchBlock->Execute(interpreter);
        try {
            completion = catchBlock->Execute(interpreter);
        } catch (ScriptThrow& exception) {
            pendingThrow = true;
            thrown = std::move(exception.value);
            interpreter.ForgetStopLocation();
        }
    }
    if (finallyBlock) {
        ScriptValue returned = completion == ScriptCompletion::Return ? interpreter.ReturnValue() : ScriptValue();
        ScriptCompletion finalCompletion = finallyBlock->Execute(interpreter);
        // A jump out of the finally block wins over what was pending.
        if (finalCompletion != ScriptCompletion::Normal)
            return finalCompletion;
        if (completion == ScriptCompletion::Return)
            interpreter.ReturnValue() = std::move(returned);
    }
    if (pendingThrow)
        throw ScriptThrow{std::move(thrown)};
    return completion;
}

void ScriptPlaceGuard::Add(const ScriptValue& object) {
    if (m_count == kDepth) {
        m_overflow = true;
        return;
    }
    m_objects[m_count++] = object;
}

void ScriptPlaceGuard::Hold() {
    for (int i = 0; i < m_count; ++i) {
        const ScriptObjectBase* object = m_objects[i].GetObject();
        m_holds[i] = std::max(0, object->GetRefCount() - object->GetHoldCount() - 1);
        object->AddHolds(m_holds[i]);
    }
    m_held = true;
}

bool ScriptPlaceGuard::Shared() const {
    if (m_overflow)
        return true;
    for (int i = 0; i < m_count; ++i) {
        const ScriptObjectBase* object = m_objects[i].GetObject();
        if (object->GetRefCount() - object->GetHoldCount() > 1)
            return true;
    }
    return false;
}

void ScriptPlaceGuard::Release() {
    for (int i = 0; i < m_count; ++i) {
        if (m_held)
            m_objects[i].GetObject()->AddHolds(-m_holds[i]);
        m_objects[i] = ScriptValue();
    }
    m_count = 0;
    m_held = false;
}

namespace {

// Places a member or element place again in the object it was found in, once the right side of an
// assignment has run; false when the place was not found in an object.
bool ScriptFinishPlace(ScriptInterpreter& interpreter, ScriptPlace& place) {
    if (!place.key.valid)
        return false;
    // A member or element the object writes itself needs no storage to be found.
    if (!place.slot && place.object)
        return true;
    const ScriptValue container = std::move(place.holder);
    std::shared_ptr<ScriptWriteBack> writeBack = std::move(place.writeBack);
    const ScriptPlaceKey key = place.key;
    place = ScriptPlace();
    place.writeBack = std::move(writeBack);
    return PlaceInContainer(interpreter, container, key.element, key.code, key.name, false, place);
}

} // namespace

// --- Expressions --------------------------------------------------------------------------------

ScriptValue ScriptThisExpression::Evaluate(ScriptInterpreter& interpreter) const {
    return interpreter.CurrentFrame().thisValue;
}

bool ScriptThisExpression::Resolve(ScriptInterpreter& interpreter, ScriptKeyList&, ScriptPlace& place) const {
    place.slot = &interpreter.CurrentFrame().thisValue;
    place.keepShared = true;
    return true;
}

ScriptValue* ScriptVariableExpression::_FindWithScope(ScriptInterpreter& interpreter) const {
    if (!m_insideWith)
        return nullptr;
    const ScriptInterpreter::Frame& frame = interpreter.CurrentFrame();
    ScriptValueList& scopes = interpreter.WithObjects();
    const std::string& name = interpreter.GetIdentifier(m_identifier).name;
    for (size_t i = scopes.size(); i > frame.withBase; --i)
        if (scopes[i - 1].GetObject()->HasMember(name))
            return &scopes[i - 1];
    return nullptr;
}

bool ScriptVariableExpression::_ReadWithScope(ScriptInterpreter& interpreter, ScriptValue& value) const {
    const ScriptValue* scope = _FindWithScope(interpreter);
    if (!scope)
        return false;
    const std::string& name = interpreter.GetIdentifier(m_identifier).name;
    value = scope->GetObject()->GetMember(interpreter, LookupMemberCode(name), name);
    return true;
}

ScriptValue ScriptVariableExpression::Evaluate(ScriptInterpreter& interpreter) const {
    ScriptValue scoped;
    if (_ReadWithScope(interpreter, scoped))
        return scoped;
    if (m_localSlot >= 0)
        return interpreter.Locals()[m_localSlot];
    if (m_declaration)
        return ScriptValue();
    return interpreter.ReadGlobal(m_identifier);
}

ScriptValue ScriptBuiltinNameExpression::Evaluate(ScriptInterpreter& interpreter) const {
    ScriptValue scoped;
    if (_ReadWithScope(interpreter, scoped))
        return scoped;
    if (GetLocalSlot() >= 0)
        return interpreter.Locals()[GetLocalSlot()];
    if (interpreter.IsGlobalBound(GetIdentifier()))
        return interpreter.ReadGlobal(GetIdentifier());
    return m_builtin;
}

bool ScriptVariableExpression::Resolve(ScriptInterpreter& interpreter, ScriptKeyList& keys, ScriptPlace& place) const {
    if (const ScriptValue* found = _FindWithScope(interpreter)) {
        ScriptObjectBase* scope = found->GetObject();
        const std::string& name = interpreter.GetIdentifier(m_identifier).name;
        place.holder = *found;
        place.slot = scope->GetMemberSlot(0, name, true);
        if (!place.slot) {
            place.object = scope;
            place.computedName = name;
            place.name = &place.computedName;
            place.code = LookupMemberCode(name);
        }
        return true;
    }
    if (m_localSlot >= 0) {
        place.slot = &interpreter.CurrentFrame().locals[m_localSlot];
        return true;
    }
    ScriptIdentifier& identifier = interpreter.GetIdentifier(m_identifier);
    place.slot = &identifier.value;
    place.identifier = m_identifier;
    keys.rootIdentifier = m_identifier;
    return true;
}

ScriptValue ScriptUnaryExpression::Evaluate(ScriptInterpreter& interpreter) const {
    switch (m_kind) {
    case K::Negate: {
        ScriptValue number = m_operand->Evaluate(interpreter).ToNumber();
        if (number.IsInteger() && number.GetInteger() != 0 && number.GetInteger() != INT64_MIN)
            return ScriptValue::Integer(-number.GetInteger());
        return ScriptValue::Double(-number.GetNumber());
    }
    case K::Not:
        return ScriptValue::Boolean(!m_operand->Evaluate(interpreter).ToBoolean());
    case K::BitNot:
        return ScriptValue::Integer(~m_operand->Evaluate(interpreter).ToInt32());
    case K::Typeof:
        return ScriptValue::String(m_operand->Evaluate(interpreter).TypeOf());
    case K::Void:
        m_operand->Evaluate(interpreter);
        return ScriptValue();
    case K::UnaryPlus:
        return m_operand->Evaluate(interpreter).ToNumber();
    default:
        return ScriptValue();
    }
}

static const ScriptExpression* ScriptEvaluatedOperand(const ScriptExpression* expression) {
    while (expression->GetKind() == K::Curved) {
        const ScriptExpression* single = static_cast<const ScriptCurvedExpression*>(expression)->GetSingle();
        if (!single)
            break;
        expression = single;
    }
    return expression;
}

void ScriptBinaryExpression::_ResolveOperands() const {
    m_leftOperand = ScriptEvaluatedOperand(m_left.get());
    m_rightOperand = ScriptEvaluatedOperand(m_right.get());
    m_leftLocal = ScriptLocalSlotOf(*m_leftOperand);
    m_rightLocal = ScriptLocalSlotOf(*m_rightOperand);
    const int rightKind = m_rightOperand->GetKind();
    if (rightKind == K::NumberLiteral || rightKind == K::StringLiteral || rightKind == K::BooleanLiteral ||
        rightKind == K::NullLiteral) {
        if (const auto* literal = dynamic_cast<const ScriptValueExpression*>(m_rightOperand))
            m_rightLiteral = &literal->GetValue();
    }
    m_operandsResolved = true;
}

ScriptValue ScriptBinaryExpression::Evaluate(ScriptInterpreter& interpreter) const {
    if (!m_operandsResolved)
        _ResolveOperands();
    // A local against a literal (i < n, i * 7) computes without copying either.
    if (m_leftLocal >= 0 && m_rightLiteral) {
        ScriptValue result;
        if (ScriptQuickArithmetic(m_kind, interpreter.Locals()[m_leftLocal], *m_rightLiteral, result))
            return result;
    }
    // One result object throughout, so that it is built where the caller wants it.
    ScriptValue result =
        m_leftLocal >= 0 ? interpreter.Locals()[m_leftLocal] : m_leftOperand->Evaluate(interpreter);
    if (m_kind == K::LogicalAnd || m_kind == K::LogicalOr) {
        if (result.ToBoolean() == (m_kind == K::LogicalAnd))
            result = m_rightOperand->Evaluate(interpreter);
        return result;
    }
    // The right operand is read last, so a local or a literal is read in place.
    ScriptValue evaluated;
    const ScriptValue& right = m_rightLiteral      ? *m_rightLiteral
                               : m_rightLocal >= 0 ? interpreter.Locals()[m_rightLocal]
                                                   : (evaluated = m_rightOperand->Evaluate(interpreter));
    if (!ScriptQuickArithmetic(m_kind, result, right, result))
        result = interpreter.BinaryOperation(m_kind, ScriptValue(result), right);
    return result;
}

ScriptValue ScriptConditionExpression::Evaluate(ScriptInterpreter& interpreter) const {
    if (m_condition->Evaluate(interpreter).ToBoolean())
        return m_then->Evaluate(interpreter);
    return m_else->Evaluate(interpreter);
}

ScriptCurvedExpression::ScriptCurvedExpression(ScriptCompoundPtr inner) : m_inner(std::move(inner)) {
    RaiseDepth(m_inner->GetDepth());
}
ScriptCurvedExpression::~ScriptCurvedExpression() = default;

ScriptValue ScriptCurvedExpression::Evaluate(ScriptInterpreter& interpreter) const {
    return m_inner->Evaluate(interpreter);
}

const ScriptExpression* ScriptCurvedExpression::GetSingle() const {
    return m_inner && m_inner->expressions.size() == 1 ? m_inner->expressions.front().get() : nullptr;
}

ScriptMemberExpression::ScriptMemberExpression(ScriptExpressionPtr object, std::string name)
    : m_object(std::move(object)), m_name(std::move(name)), m_code(LookupMemberCode(m_name)) {
    RaiseDepth(m_object->GetDepth());
}

int ScriptLocalSlotOf(const ScriptExpression& expression) {
    const int kind = expression.GetKind();
    if (kind != K::Variable && kind != K::VarDeclaration)
        return -1;
    const auto& variable = static_cast<const ScriptVariableExpression&>(expression);
    return variable.IsInsideWith() ? -1 : variable.GetLocalSlot();
}

ScriptValue ScriptMemberExpression::Evaluate(ScriptInterpreter& interpreter) const {
    if (m_localObject == -2) {
        m_localObject = ScriptLocalSlotOf(*m_object);
        if (m_localObject < 0 && m_name == "length" && m_object->GetKind() == K::MemberAccess)
            m_lengthOf = static_cast<const ScriptMemberExpression*>(m_object.get());
    }
    if (m_localObject >= 0) {
        // The frame keeps the object alive while its member is read.
        const ScriptValue& object = interpreter.Locals()[m_localObject];
        return interpreter.GetMemberOf(object, m_code, m_name);
    }
    if (m_lengthOf) {
        ScriptValue owner = m_lengthOf->m_object->Evaluate(interpreter);
        int64_t length = 0;
        if (owner.IsObject() &&
            owner.GetObject()->GetMemberLength(interpreter, m_lengthOf->m_code, m_lengthOf->m_name, length))
            return ScriptValue::Integer(length);
        return interpreter.GetMemberOf(interpreter.GetMemberOf(owner, m_lengthOf->m_code, m_lengthOf->m_name),
                                       m_code, m_name);
    }
    return interpreter.GetMemberOf(m_object->Evaluate(interpreter), m_code, m_name);
}

void ScriptMemberExpression::EvaluateKeys(ScriptInterpreter& interpreter, ScriptKeyList& keys) const {
    m_object->EvaluateKeys(interpreter, keys);
}

bool ScriptMemberExpression::Resolve(ScriptInterpreter& interpreter, ScriptKeyList& keys, ScriptPlace& place) const {
    const bool defer = std::exchange(keys.deferPlace, false);
    ScriptValue container;
    std::shared_ptr<ScriptWriteBack> writeBack;
    if (!ResolveContainer(interpreter, *m_object, keys, container, writeBack))
        return false;
    place.writeBack = std::move(writeBack);
    return PlaceInContainer(interpreter, container, nullptr, m_code, &m_name, keys.noGrow, place, defer);
}

ScriptIndexExpression::ScriptIndexExpression(ScriptExpressionPtr object, ScriptCompoundPtr subscript)
    : m_object(std::move(object)), m_subscript(std::move(subscript)) {
    RaiseDepth(m_object->GetDepth());
    RaiseDepth(m_subscript->GetDepth());
}
ScriptIndexExpression::~ScriptIndexExpression() = default;

ScriptCompoundPtr ScriptIndexExpression::TakeSubscript() {
    return std::move(m_subscript);
}

namespace {

// A subscript whose evaluation runs no code and says nothing: a literal, a local variable, a sum or
// difference of those. Reading it before the object it indexes changes nothing a script can see.
bool IsQuietSubscript(const ScriptExpression* expression, int depth = 0) {
    if (!expression || depth > 4)
        return false;
    const int kind = expression->GetKind();
    if (kind == K::NumberLiteral || kind == K::StringLiteral)
        return true;
    if (kind == K::Variable)
        return ScriptLocalSlotOf(*expression) >= 0;
    if (kind != K::Add && kind != K::Subtract)
        return false;
    const auto& binary = static_cast<const ScriptBinaryExpression&>(*expression);
    return IsQuietSubscript(binary.GetLeft(), depth + 1) && IsQuietSubscript(binary.GetRight(), depth + 1);
}

// An expression that only reads (literals, local variables, their members, operators on those): no script
// code runs while it is evaluated, so it changes no variable and no object. With `lengthSeesGrowth` (the right
// side of an element assignment, whose list of field values grows before it runs) a length read counts as
// one that must wait for the place.
bool OnlyReads(const ScriptExpression* expression, bool lengthSeesGrowth, int depth = 0) {
    if (!expression || depth > 8)
        return false;
    const int kind = expression->GetKind();
    switch (kind) {
    case K::NumberLiteral:
    case K::StringLiteral:
    case K::BooleanLiteral:
    case K::NullLiteral:
        return true;
    case K::Variable:
        return ScriptLocalSlotOf(*expression) >= 0;
    case K::MemberAccess: {
        const auto* member = static_cast<const ScriptMemberExpression*>(expression);
        if (lengthSeesGrowth && member->GetName() == "length")
            return false;
        return OnlyReads(member->GetObject(), lengthSeesGrowth, depth + 1);
    }
    default:
        break;
    }
    if (!((kind >= K::Equal && kind <= K::UnsignedShiftRight) || kind == K::StrictEqual || kind == K::StrictNotEqual))
        return false;
    const auto& binary = static_cast<const ScriptBinaryExpression&>(*expression);
    return OnlyReads(binary.GetLeft(), lengthSeesGrowth, depth + 1) &&
           OnlyReads(binary.GetRight(), lengthSeesGrowth, depth + 1);
}

} // namespace

ScriptValue ScriptIndexExpression::Evaluate(ScriptInterpreter& interpreter) const {
    if (m_localObject == -2) {
        m_localObject = ScriptLocalSlotOf(*m_object);
        if (m_localObject < 0 && m_object->GetKind() == K::MemberAccess && IsQuietSubscript(m_subscript->GetSingle()))
            m_memberObject = static_cast<const ScriptMemberExpression*>(m_object.get());
    }
    ScriptValue object;
    ScriptValue key;
    if (m_memberObject) {
        ScriptValue owner = m_memberObject->GetObject()->Evaluate(interpreter);
        key = m_subscript->Evaluate(interpreter);
        const int64_t index = ScriptElementIndex(key);
        ScriptValue element;
        if (index >= 0 && owner.IsObject() &&
            owner.GetObject()->GetMemberElement(interpreter, m_memberObject->GetCode(), m_memberObject->GetName(),
                                                index, element))
            return element;
        object = interpreter.GetMemberOf(owner, m_memberObject->GetCode(), m_memberObject->GetName());
    } else {
        object = m_localObject >= 0 ? interpreter.Locals()[m_localObject] : m_object->Evaluate(interpreter);
        key = m_subscript->Evaluate(interpreter);
    }
    int64_t index = ScriptElementIndex(key);
    if (index >= 0) {
        if (ScriptObjectBase* o = object.GetObject(); o && o->HasElements())
            return index < o->GetElementCount() ? o->GetElement(interpreter, index) : ScriptValue();
    }
    return interpreter.GetIndexed(object, key);
}

void ScriptIndexExpression::EvaluateKeys(ScriptInterpreter& interpreter, ScriptKeyList& keys) const {
    m_object->EvaluateKeys(interpreter, keys);
    keys.Add(m_subscript->Evaluate(interpreter));
}

bool ScriptIndexExpression::Resolve(ScriptInterpreter& interpreter, ScriptKeyList& keys, ScriptPlace& place) const {
    return _Resolve(interpreter, keys, place, false);
}

bool ScriptIndexExpression::ResolveForAssign(ScriptInterpreter& interpreter, ScriptKeyList& keys,
                                             ScriptPlace& place) const {
    return _Resolve(interpreter, keys, place, m_object->GetKind() == K::MemberAccess && !keys.noGrow);
}

// An element of a member that its object writes alone is its place; otherwise the member's value is read as
// the container, as Resolve of the member would find it.
bool ScriptIndexExpression::_Resolve(ScriptInterpreter& interpreter, ScriptKeyList& keys, ScriptPlace& place,
                                     bool elementAlone) const {
    const bool defer = std::exchange(keys.deferPlace, false);
    ScriptValue container;
    std::shared_ptr<ScriptWriteBack> writeBack;
    bool found;
    if (elementAlone) {
        const auto& member = static_cast<const ScriptMemberExpression&>(*m_object);
        ScriptValue owner;
        std::shared_ptr<ScriptWriteBack> ownerWriteBack;
        found = ResolveContainer(interpreter, *member.GetObject(), keys, owner, ownerWriteBack);
        const ScriptValue& key = keys.Next();
        if (!found)
            return false;
        ScriptObjectBase* object = owner.GetObject();
        const int64_t index = ScriptElementIndex(key);
        if (!ownerWriteBack && object && index >= 0 && object->TakesMemberElement(member.GetName())) {
            place.holder = owner;
            place.object = object;
            place.code = member.GetCode();
            place.name = &member.GetName();
            place.index = index;
            place.memberElement = true;
            place.key = ScriptPlaceKey{true, &key, member.GetCode(), &member.GetName()};
            return true;
        }
        ScriptPlace memberPlace;
        memberPlace.writeBack = std::move(ownerWriteBack);
        if (!PlaceInContainer(interpreter, owner, nullptr, member.GetCode(), &member.GetName(), keys.noGrow,
                              memberPlace))
            return false;
        ContainerAtPlace(interpreter, keys, memberPlace, container, writeBack);
        place.writeBack = std::move(writeBack);
        return PlaceInContainer(interpreter, container, &key, 0, nullptr, keys.noGrow, place, defer);
    }
    found = ResolveContainer(interpreter, *m_object, keys, container, writeBack);
    const ScriptValue& key = keys.Next();
    if (!found)
        return false;
    place.writeBack = std::move(writeBack);
    return PlaceInContainer(interpreter, container, &key, 0, nullptr, keys.noGrow, place, defer);
}

int ScriptAssignExpression::_Operator() const {
    static const int kOperatorOfAssignment[] = {K::Add,    K::Subtract, K::Multiply, K::Divide,
                                                K::Modulo, K::BitAnd,   K::BitOr,    K::BitXor,
                                                K::ShiftLeft, K::ShiftRight, K::UnsignedShiftRight};
    return kOperatorOfAssignment[m_kind - K::AddAssign];
}

// A plain local variable needs no place: the frame's slot is written directly.
ScriptValue ScriptAssignExpression::_EvaluateOnLocal(ScriptInterpreter& interpreter, int slot) const {
    ScriptValue* locals = interpreter.Locals();
    if (m_kind == K::Assign) {
        ScriptValue value = m_value->Evaluate(interpreter);
        locals[slot] = value.IsObject() ? ScriptUnheldForStore(value) : value;
        return value;
    }
    if (!m_value) {
        ScriptValue& target = locals[slot];
        const int64_t delta = (m_kind == K::PreIncrement || m_kind == K::PostIncrement) ? 1 : -1;
        const bool post = m_kind == K::PostIncrement || m_kind == K::PostDecrement;
        int64_t sum;
        if (target.IsInteger() && !__builtin_add_overflow(target.GetInteger(), delta, &sum)) {
            const int64_t before = target.GetInteger();
            target = ScriptValue::Integer(sum);
            return post ? ScriptValue::Integer(before) : target;
        }
        ScriptValue number = target.ToNumber();
        ScriptValue result;
        if (number.IsInteger() && !__builtin_add_overflow(number.GetInteger(), delta, &sum))
            result = ScriptValue::Integer(sum);
        else
            result = ScriptValue::Double(number.GetNumber() + static_cast<double>(delta));
        locals[slot] = result;
        return post ? number : result;
    }
    ScriptValue old = locals[slot];
    ScriptValue right = m_value->Evaluate(interpreter);
    if (m_kind == K::AddAssign && interpreter.AppendToText(locals[slot], old, right))
        return locals[slot];
    ScriptValue result;
    if (!ScriptQuickArithmetic(_Operator(), old, right, result))
        result = interpreter.BinaryOperation(_Operator(), old, right);
    locals[slot] = result;
    return result;
}

bool ScriptAssignExpression::_EvaluateOnLocalMember(ScriptInterpreter& interpreter, int slot, ScriptValue& result) const {
    const auto& member = static_cast<const ScriptMemberExpression&>(*m_target);
    ScriptValue* locals = interpreter.CurrentFrame().locals;
    // The member's storage, ready to change: null when the object keeps no slot for it.
    // `this` is changed in place, never copied.
    const bool self = slot == kThisObject;
    auto container = [&]() -> ScriptValue& { return self ? interpreter.CurrentFrame().thisValue : locals[slot]; };
    auto memberSlot = [&]() -> ScriptValue* {
        ScriptValue& object = container();
        if (!object.IsObject())
            return nullptr;
        if (!self)
            ScriptMakeUnique(object);
        return object.GetObject()->GetMemberSlot(member.GetCode(), member.GetName(), true);
    };
    auto store = [&](const ScriptValue& value) {
        if (ScriptValue* target = memberSlot()) {
            *target = value.IsObject() ? ScriptValueForStore(value, container().GetObject()) : value;
            return;
        }
        // The right side changed what the variable holds: the general way.
        ScriptKeyList keys;
        ScriptPlace place;
        if (m_target->Resolve(interpreter, keys, place))
            interpreter.WritePlace(place, value);
    };
    // The object is fixed before a right side that may run code: it may give the variable another one.
    // Held, it still counts as the variable's alone, so that the right side changes it in place.
    // A right side that only reads leaves the plain store path alone, which loops run most.
    const bool fixesObject = !self && m_valueRunsCode;
    std::optional<ScriptHeldValue> fixed;
    auto fix = [&]() {
        if (!locals[slot].IsObject())
            return;
        ScriptMakeUnique(locals[slot]);
        fixed.emplace(locals[slot]);
    };
    auto storeFixed = [&](const ScriptValue& value) {
        if (fixed && locals[slot].GetObject() != fixed->Get().GetObject()) {
            const ScriptObjectBase* object = fixed->Get().GetObject();
            // Unless the right side stored the object elsewhere too, the write goes to it.
            if (object->GetRefCount() - object->GetHoldCount() <= 1) {
                const ScriptValue container = fixed->Get();
                fixed.reset();
                ScriptPlace place;
                if (PlaceInContainer(interpreter, container, nullptr, member.GetCode(), &member.GetName(), false,
                                     place))
                    interpreter.WritePlace(place, value);
                return;
            }
        }
        fixed.reset();
        store(value);
    };
    if (m_kind == K::Assign) {
        if (fixesObject)
            fix();
        result = m_value->Evaluate(interpreter);
        if (fixesObject)
            storeFixed(result);
        else
            store(result);
        return true;
    }
    ScriptValue* target = memberSlot();
    if (!target)
        return false;
    ScriptValue old = *target;
    if (!m_value) {
        ScriptValue number = old.ToNumber();
        const int64_t delta = (m_kind == K::PreIncrement || m_kind == K::PostIncrement) ? 1 : -1;
        int64_t sum;
        ScriptValue stepped = number.IsInteger() && !__builtin_add_overflow(number.GetInteger(), delta, &sum)
                                  ? ScriptValue::Integer(sum)
                                  : ScriptValue::Double(number.GetNumber() + static_cast<double>(delta));
        *target = stepped;
        result = (m_kind == K::PostIncrement || m_kind == K::PostDecrement) ? number : stepped;
        return true;
    }
    if (fixesObject)
        fix();
    ScriptValue right = m_value->Evaluate(interpreter);
    if (!ScriptQuickArithmetic(_Operator(), old, right, result))
        result = interpreter.BinaryOperation(_Operator(), old, right);
    if (fixesObject)
        storeFixed(result);
    else
        store(result);
    return true;
}

void ScriptAssignExpression::_ResolveTarget() const {
    m_localTarget = ScriptLocalSlotOf(*m_target);
    m_valueRunsCode = m_value && !OnlyReads(m_value.get(), m_target->GetKind() == K::Index);
    if (m_target->GetKind() == K::MemberAccess) {
        const auto& member = static_cast<const ScriptMemberExpression&>(*m_target);
        m_localMemberObject =
            member.GetObject()->GetKind() == K::This ? kThisObject : ScriptLocalSlotOf(*member.GetObject());
    }
}

void ScriptAssignExpression::EvaluateForEffect(ScriptInterpreter& interpreter) const {
    if (m_localTarget == kUnresolved)
        _ResolveTarget();
    if (m_localTarget >= 0) {
        ScriptValue& target = interpreter.Locals()[m_localTarget];
        // x = e and x++ on a local whose value nobody reads: no value to hand back.
        if (m_kind == K::Assign) {
            ScriptValue value = m_value->Evaluate(interpreter);
            interpreter.Locals()[m_localTarget] = value.IsObject() ? ScriptUnheldForStore(value) : std::move(value);
            return;
        }
        int64_t sum;
        if (!m_value && target.IsInteger() &&
            !__builtin_add_overflow(target.GetInteger(),
                                    (m_kind == K::PreIncrement || m_kind == K::PostIncrement) ? 1 : -1, &sum)) {
            target.SetInteger(sum);
            return;
        }
    }
    Evaluate(interpreter);
}

ScriptValue ScriptAssignExpression::Evaluate(ScriptInterpreter& interpreter) const {
    if (m_localTarget == kUnresolved)
        _ResolveTarget();
    if (m_localTarget >= 0)
        return _EvaluateOnLocal(interpreter, m_localTarget);
    ScriptValue result;
    if (m_localMemberObject != -1 && _EvaluateOnLocalMember(interpreter, m_localMemberObject, result))
        return result;
    return _EvaluateGeneral(interpreter);
}

bool ScriptAssignExpression::_PlaceForWrite(ScriptInterpreter& interpreter, ScriptKeyList& keys,
                                            ScriptPlaceGuard& guard, ScriptPlace& place) const {
    // The place stays in the objects it was found in, unless the right side stored one of them elsewhere:
    // a copy of its own is then made on the way to the place.
    if (place.key.valid && !guard.Shared()) {
        guard.Release();
        return ScriptFinishPlace(interpreter, place);
    }
    guard.Release();
    place = ScriptPlace();
    keys.Rewind();
    return m_kind == K::Assign ? m_target->ResolveForAssign(interpreter, keys, place)
                               : m_target->Resolve(interpreter, keys, place);
}

ScriptValue ScriptAssignExpression::_EvaluateGeneral(ScriptInterpreter& interpreter) const {
    if (!m_target->IsTarget()) {
        // Assigning to what names no place changes nothing.
        m_target->Evaluate(interpreter);
        if (m_value)
            m_value->Evaluate(interpreter);
        return ScriptValue();
    }
    ScriptKeyList keys;
    m_target->EvaluateKeys(interpreter, keys);
    // The object and key of a member or element are fixed before the right side runs, which may rebind,
    // grow or drop what the left side names.
    const int targetKind = m_target->GetKind();
    const bool inObject = (targetKind == K::MemberAccess || targetKind == K::Index) && m_valueRunsCode;
    ScriptPlaceGuard guard;
    keys.guard = inObject ? &guard : nullptr;
    ScriptPlace place;
    if (m_kind == K::Assign) {
        bool found = true;
        if (inObject) {
            keys.deferPlace = true;
            found = m_target->ResolveForAssign(interpreter, keys, place);
            keys.guard = nullptr;
            guard.Hold();
        }
        ScriptValue value = m_value->Evaluate(interpreter);
        if (found && _PlaceForWrite(interpreter, keys, guard, place)) {
            interpreter.WritePlace(place, value);
            interpreter.MarkChanged(keys.rootIdentifier);
        }
        return value;
    }
    const bool found = m_target->Resolve(interpreter, keys, place);
    keys.guard = nullptr;
    if (!found) {
        if (m_value)
            m_value->Evaluate(interpreter);
        return ScriptValue();
    }
    guard.Hold();
    ScriptValue old = interpreter.ReadPlace(place);
    ScriptValue result;
    ScriptValue yielded;
    if (!m_value) {
        ScriptValue number = old.ToNumber();
        int64_t delta = (m_kind == K::PreIncrement || m_kind == K::PostIncrement) ? 1 : -1;
        int64_t sum;
        if (number.IsInteger() && !__builtin_add_overflow(number.GetInteger(), delta, &sum))
            result = ScriptValue::Integer(sum);
        else
            result = ScriptValue::Double(number.GetNumber() + static_cast<double>(delta));
        yielded = (m_kind == K::PostIncrement || m_kind == K::PostDecrement) ? number : result;
    } else {
        ScriptValue right = m_value->Evaluate(interpreter);
        // A string built with += on a variable grows in place while nothing else holds it.
        if (m_kind == K::AddAssign && old.IsString() && !right.IsObject()) {
            if (!_PlaceForWrite(interpreter, keys, guard, place))
                return ScriptValue();
            if (place.slot && !place.writeBack && interpreter.AppendToText(*place.slot, old, right)) {
                interpreter.MarkChanged(keys.rootIdentifier);
                return *place.slot;
            }
            result = interpreter.BinaryOperation(_Operator(), old, right);
            interpreter.WritePlace(place, result);
            interpreter.MarkChanged(keys.rootIdentifier);
            return result;
        }
        // An element reached by index is its own reference, with the operators of its kind.
        const bool indexed = dynamic_cast<const ScriptIndexExpression*>(m_target.get()) != nullptr;
        ScriptObjectBase* element = indexed ? old.GetObject() : nullptr;
        if (!element || !element->ElementArithmetic(interpreter, _Operator(), right, result))
            result = interpreter.BinaryOperation(_Operator(), old, right);
        yielded = result;
    }
    if (_PlaceForWrite(interpreter, keys, guard, place)) {
        interpreter.WritePlace(place, result);
        interpreter.MarkChanged(keys.rootIdentifier);
    }
    return yielded;
}

ScriptValue ScriptFunctionCallExpression::Evaluate(ScriptInterpreter& interpreter) const {
    return interpreter.CallNamed(m_identifier, m_localSlot, m_insideWith, m_arguments);
}

ScriptMethodCallExpression::ScriptMethodCallExpression(ScriptExpressionPtr object, std::string name)
    : m_object(std::move(object)), m_name(std::move(name)), m_code(LookupMethodCode(m_name)) {
    RaiseDepth(m_object->GetDepth());
}

ScriptValue ScriptMethodCallExpression::Evaluate(ScriptInterpreter& interpreter) const {
    ScriptArguments arguments(interpreter, m_arguments);
    // A method may change its object (push, sort, a member function assigning this.x): it runs on the
    // object in its place.
    if (m_object->IsTarget()) {
        ScriptKeyList keys;
        keys.noGrow = true;
        m_object->EvaluateKeys(interpreter, keys);
        ScriptPlace place;
        if (m_object->Resolve(interpreter, keys, place)) {
            ScriptValue fieldAnswer;
            if (TreeIsFieldReference(place) && TreeFieldReferenceMethod(place, m_name, fieldAnswer))
                return fieldAnswer;
            ScriptValue receiver;
            if (place.slot) {
                if (place.slot->IsObject() && !place.keepShared)
                    ScriptMakeUnique(*place.slot);
                receiver = place.identifier >= 0 ? interpreter.ReadPlace(place) : *place.slot;
            } else {
                receiver = interpreter.ReadPlace(place);
            }
            // A method may change a value it holds (push, sort, a date's setters): its variable counts as changed.
            if (!TreeIsValueLike(receiver))
                return interpreter.CallMethodOf(receiver, m_code, m_name, arguments);
            interpreter.MarkChanged(keys.rootIdentifier);
            // The arguments may call methods on the same value (b.push(b.pop())): the receiver's reference
            // must not make it look shared, or they would change a copy and this call the original.
            const ScriptHeldValue held(receiver, 1);
            // A value read as a copy of a node's field (or lying inside one) goes back to the field when the
            // method changed it.
            const bool copied = !place.slot || place.writeBack;
            if (!copied)
                return interpreter.CallMethodOf(receiver, m_code, m_name, arguments);
            const ScriptValue before = ScriptDeepCopy(receiver, 0);
            ScriptValue result = interpreter.CallMethodOf(receiver, m_code, m_name, arguments);
            if (!before.GetObject() || !before.GetObject()->HoldsSameContent(receiver)) {
                if (place.slot)
                    interpreter.WriteBackCopies(place);
                else
                    interpreter.WritePlace(place, receiver);
            }
            return result;
        }
        keys.Rewind();
    }
    return interpreter.CallMethodOf(m_object->Evaluate(interpreter), m_code, m_name, arguments);
}

ScriptDerefMethodCallExpression::ScriptDerefMethodCallExpression(ScriptExpressionPtr object, ScriptCompoundPtr name)
    : m_object(std::move(object)), m_name(std::move(name)) {
    RaiseDepth(m_object->GetDepth());
    RaiseDepth(m_name->GetDepth());
}
ScriptDerefMethodCallExpression::~ScriptDerefMethodCallExpression() = default;

ScriptValue ScriptDerefMethodCallExpression::Evaluate(ScriptInterpreter& interpreter) const {
    ScriptValue object = m_object->Evaluate(interpreter);
    std::string name = m_name->Evaluate(interpreter).ToString();
    ScriptArguments arguments(interpreter, m_arguments);
    if (ScriptObjectBase* receiver = object.GetObject())
        return receiver->CallMethodByName(interpreter, name, arguments);
    return interpreter.CallMethodOf(object, LookupMethodCode(name), name, arguments);
}

ScriptValue ScriptValueCallExpression::Evaluate(ScriptInterpreter& interpreter) const {
    ScriptValue callee = m_callee->Evaluate(interpreter);
    if (ScriptObjectBase* object = callee.GetObject()) {
        ScriptValue result;
        ScriptArguments arguments(interpreter, m_arguments);
        if (object->CallAsFunction(interpreter, arguments, result))
            return result;
        if (object->GetTypeCode() == ScriptTypeCode::Function) {
            ScriptValueList values;
            interpreter.EvaluateAll(m_arguments, values);
            return interpreter.CallFunctionValue(callee, values, interpreter.GetGlobalObject(), callee.ToString());
        }
    }
    interpreter.ThrowError("TypeError", callee.ToString() + " is not a function");
}

ScriptValue ScriptConstructExpression::Evaluate(ScriptInterpreter& interpreter) const {
    if (m_literal) {
        ScriptValueList elements;
        interpreter.EvaluateAll(m_arguments, elements);
        interpreter.CheckLength(static_cast<int64_t>(elements.size()), "array length");
        return ScriptValue::Object(new ScriptArrayObject(std::move(elements)));
    }
    if (m_byFunction)
        return interpreter.ConstructByFunction(m_className, m_identifier, m_arguments);
    return interpreter.Construct(m_className, m_identifier, m_arguments, &m_byFunction);
}

} // namespace core
