#include "script/ecma/ScriptParser.h"

#include <algorithm>

#include "script/ecma/ScriptInterpreter.h"
#include "script/ecma/ScriptTokens.h"

namespace core {

namespace K = ScriptExpressionKind;

ScriptParser::ScriptParser(ScriptInterpreter& engine, const std::string& text, uint32_t firstLine)
    : m_engine(engine), m_lexer(text, firstLine) {
    m_lists.emplace_back();
    m_blocks.push_back(std::make_unique<ScriptStatementBlock>());
    m_functions.emplace_back();
}

ScriptParser::~ScriptParser() = default;

std::unique_ptr<ScriptStatementBlock> ScriptParser::Parse(const std::string& nodeName, const std::string& location) {
    m_nodeName = nodeName;
    m_location = location;
    int result = _RunGrammar();
    if (result != 0 || m_failed || m_blocks.size() != 1)
        return nullptr;
    for (std::unique_ptr<ScriptFunction>& function : m_declared)
        m_engine.InstallFunction(std::move(function));
    m_declared.clear();
    return std::move(m_blocks.front());
}

int ScriptParser::NextToken(int* value) {
    *value = -1;
    if (m_failed)
        return ScriptToken::EndOfScript;
    int token = m_lexer.NextToken();
    switch (token) {
    case ScriptToken::Identifier:
    case ScriptToken::StringValue:
    case ScriptToken::BooleanValue:
    case ScriptToken::IntegerValue:
    case ScriptToken::FloatValue: {
        TokenValue v;
        v.text = m_lexer.GetText();
        v.boolean = m_lexer.GetBoolean();
        v.isInteger = m_lexer.IsIntegerLiteral();
        v.integer = m_lexer.GetInteger();
        v.number = m_lexer.GetDouble();
        *value = static_cast<int>(m_tokens.size());
        m_tokens.push_back(std::move(v));
        break;
    }
    default:
        *value = -1;
        break;
    }
    return token;
}

namespace {
const char* const kTooDeep = "nested too deeply: parentheses, arrays, blocks or operators go deeper than the "
                             "script reader's stack";
} // namespace

void ScriptParser::ReportError(const char* message) {
    // Only the first problem is reported; the parse ends there.
    if (m_failed)
        return;
    std::string text = message;
    // The generated parser says only "memory exhausted" when its stack is full.
    if (text == "memory exhausted")
        text = kTooDeep;
    // The byte no rule turns into a token keeps the name scripts' authors know from other parsers.
    static const std::string invalid = "invalid token";
    for (size_t at = text.find(invalid); at != std::string::npos; at = text.find(invalid, at))
        text.replace(at, invalid.size(), "$undefined");
    std::string line = "ECMAParser: Error near line " + std::to_string(m_lexer.GetLine());
    if (!m_nodeName.empty())
        line += " in script node named " + m_nodeName;
    if (!m_location.empty())
        line += " in file " + m_location;
    line += " : " + text;
    m_error = line;
    m_failed = true;
    m_engine.GetHost().LogWarning(line);
}

// --- Stacks ---

void ScriptParser::_Append(ScriptExpressionPtr expression) {
    // Evaluation and destruction recurse as deep as expressions nest: bound it as the parser stack is bounded.
    if (expression->GetDepth() > kMaxExpressionDepth && !m_failed)
        ReportError(kTooDeep);
    _List().push_back(std::move(expression));
}

ScriptExpressionPtr ScriptParser::_TakeLast() {
    ScriptExpressionList& list = _List();
    if (list.empty())
        return nullptr;
    ScriptExpressionPtr last = std::move(list.back());
    list.pop_back();
    return last;
}

ScriptCompoundPtr ScriptParser::_TakeCompound() {
    auto compound = std::make_unique<ScriptCompoundExpression>();
    compound->expressions = std::move(_List());
    _List().clear();
    return compound;
}

std::unique_ptr<ScriptStatementBlock> ScriptParser::_PopBlock() {
    ScriptBlockPtr block = std::move(m_blocks.back());
    m_blocks.pop_back();
    return block;
}

void ScriptParser::PushList() {
    m_lists.emplace_back();
}

void ScriptParser::PushBlock() {
    m_blocks.push_back(std::make_unique<ScriptStatementBlock>());
}

void ScriptParser::FinishStatement() {
    ScriptStatementPtr statement = std::move(m_statements.back());
    m_statements.pop_back();
    m_blocks.back()->AddStatement(std::move(statement));
}

int64_t ScriptParser::_Index(const std::string& name) {
    int64_t index = m_engine.FindIdentifier(name);
    return index >= 0 ? index : m_engine.AddIdentifier(name);
}

ScriptExpressionPtr ScriptParser::_MakeVariable(const std::string& name, bool declaration) {
    FunctionContext& context = m_functions.back();
    ScriptValue builtin;
    int kind = 0;
    if (!declaration && m_engine.MakeBuiltin(name, kind, builtin)) {
        if (kind != K::Math && kind != K::BuiltinObject)
            return std::make_unique<ScriptValueExpression>(kind, std::move(builtin));
        auto variable = std::make_unique<ScriptBuiltinNameExpression>(_Index(name), context.withDepth > 0, kind,
                                                                       std::move(builtin));
        context.variables.push_back(variable.get());
        return variable;
    }
    int64_t index = _Index(name);
    if (declaration && context.function)
        context.function->AddLocal(index);
    auto variable = std::make_unique<ScriptVariableExpression>(index, declaration, context.withDepth > 0);
    context.variables.push_back(variable.get());
    return variable;
}

ScriptExpressionPtr ScriptParser::_AssignmentTarget(ScriptExpressionPtr target) {
    auto* builtin = dynamic_cast<ScriptBuiltinNameExpression*>(target.get());
    if (!builtin)
        return target;
    // `Math = 1` gives the name a value of its own: the target is the variable.
    FunctionContext& context = m_functions.back();
    auto variable =
        std::make_unique<ScriptVariableExpression>(builtin->GetIdentifier(), false, builtin->IsInsideWith());
    std::replace(context.variables.begin(), context.variables.end(),
                 static_cast<ScriptVariableExpression*>(builtin), static_cast<ScriptVariableExpression*>(variable.get()));
    return variable;
}

// --- Functions ---

bool ScriptParser::BeginFunction(int name) {
    auto function = std::make_unique<ScriptFunction>();
    function->identifier = _Index(_Text(name));
    FunctionContext context;
    context.function = function.get();
    context.statementBase = m_statements.size();
    m_functions.push_back(context);
    m_declared.push_back(std::move(function));
    return true;
}

void ScriptParser::AddParameter(int name) {
    ScriptFunction* function = m_functions.back().function;
    int64_t index = _Index(_Text(name));
    function->parameters.push_back(index);
    function->AddLocal(index);
}

void ScriptParser::EndFunction() {
    FunctionContext& context = m_functions.back();
    context.function->body = _PopBlock();
    // Names declared anywhere in the body are the function's own from its first statement on.
    for (ScriptVariableExpression* variable : context.variables)
        variable->SetLocalSlot(context.function->LocalSlotOf(variable->GetIdentifier()));
    for (ScriptFunctionCallExpression* call : context.calls)
        call->SetLocalSlot(context.function->LocalSlotOf(call->GetIdentifier()));
    m_functions.pop_back();
}

// --- Statements ---

void ScriptParser::AddCompound() {
    m_blocks.back()->AddStatement(_TakeCompound());
}

void ScriptParser::PushVarDeclaration(int name) {
    _Append(_MakeVariable(_Text(name), true));
}

void ScriptParser::BeginIf() {
    m_statements.push_back(std::make_unique<ScriptIfStatement>());
}

void ScriptParser::IfCondition() {
    _Top<ScriptIfStatement>().condition = _TakeCompound();
    PushBlock();
}

void ScriptParser::IfThen() {
    _Top<ScriptIfStatement>().thenBlock = _PopBlock();
}

void ScriptParser::IfElse() {
    _Top<ScriptIfStatement>().elseBlock = _PopBlock();
}

void ScriptParser::BeginDoWhile() {
    m_statements.push_back(std::make_unique<ScriptDoWhileStatement>());
    PushBlock();
}

void ScriptParser::LoopBody() {
    _Top<ScriptDoWhileStatement>().body = _PopBlock();
}

void ScriptParser::DoWhileEnd() {
    _Top<ScriptDoWhileStatement>().condition = _TakeCompound();
    FinishStatement();
}

void ScriptParser::BeginWhile() {
    m_statements.push_back(std::make_unique<ScriptWhileStatement>());
}

void ScriptParser::WhileCondition() {
    _Top<ScriptWhileStatement>().condition = _TakeCompound();
    PushBlock();
}

void ScriptParser::LoopEnd() {
    ScriptBlockPtr body = _PopBlock();
    ScriptStatement& top = *m_statements.back();
    switch (top.GetKind()) {
    case ScriptStatementKind::While:
        static_cast<ScriptWhileStatement&>(top).body = std::move(body);
        break;
    case ScriptStatementKind::For:
        static_cast<ScriptForStatement&>(top).body = std::move(body);
        break;
    case ScriptStatementKind::ForIn:
        static_cast<ScriptForInStatement&>(top).body = std::move(body);
        break;
    default:
        break;
    }
    FinishStatement();
}

void ScriptParser::BeginFor() {
    auto statement = std::make_unique<ScriptForStatement>();
    statement->init = _TakeCompound();
    m_statements.push_back(std::move(statement));
}

void ScriptParser::ForCondition() {
    _Top<ScriptForStatement>().condition = _TakeCompound();
}

void ScriptParser::ForStep() {
    _Top<ScriptForStatement>().step = _TakeCompound();
    PushBlock();
}

void ScriptParser::BeginForIn() {
    auto statement = std::make_unique<ScriptForInStatement>();
    statement->variablePart = _TakeCompound();
    m_statements.push_back(std::move(statement));
}

void ScriptParser::ForInCollection() {
    _Top<ScriptForInStatement>().collection = _TakeCompound();
    PushBlock();
}

bool ScriptParser::_InsideJumpTarget(bool orSwitch) const {
    for (size_t i = m_functions.back().statementBase; i < m_statements.size(); ++i) {
        switch (m_statements[i]->GetKind()) {
        case ScriptStatementKind::While:
        case ScriptStatementKind::DoWhile:
        case ScriptStatementKind::For:
        case ScriptStatementKind::ForIn:
            return true;
        case ScriptStatementKind::Switch:
            if (orSwitch)
                return true;
            break;
        default:
            break;
        }
    }
    return false;
}

void ScriptParser::AddContinue() {
    // A jump with nowhere to go makes the script wrong, as any other syntax error does.
    if (!_InsideJumpTarget(false)) {
        ReportError("syntax error, continue outside a loop");
        return;
    }
    m_blocks.back()->AddStatement(std::make_unique<ScriptContinueStatement>());
}

void ScriptParser::AddBreak() {
    if (!_InsideJumpTarget(true)) {
        ReportError("syntax error, break outside a loop or switch");
        return;
    }
    m_blocks.back()->AddStatement(std::make_unique<ScriptBreakStatement>());
}

void ScriptParser::AddReturn() {
    m_blocks.back()->AddStatement(std::make_unique<ScriptReturnStatement>());
}

void ScriptParser::BeginReturn() {
    m_statements.push_back(std::make_unique<ScriptReturnStatement>());
}

void ScriptParser::EndOperand() {
    ScriptStatement& top = *m_statements.back();
    if (top.GetKind() == ScriptStatementKind::Return)
        static_cast<ScriptReturnStatement&>(top).operand = _TakeCompound();
    else
        static_cast<ScriptThrowStatement&>(top).operand = _TakeCompound();
    FinishStatement();
}

void ScriptParser::BeginWith() {
    m_statements.push_back(std::make_unique<ScriptWithStatement>());
}

void ScriptParser::WithObject() {
    _Top<ScriptWithStatement>().object = _TakeCompound();
    PushBlock();
    ++m_functions.back().withDepth;
}

void ScriptParser::WithEnd() {
    _Top<ScriptWithStatement>().body = _PopBlock();
    --m_functions.back().withDepth;
    FinishStatement();
}

void ScriptParser::BeginSwitch() {
    m_statements.push_back(std::make_unique<ScriptSwitchStatement>());
}

void ScriptParser::SwitchDiscriminant() {
    _Top<ScriptSwitchStatement>().discriminant = _TakeCompound();
}

void ScriptParser::CaseLabel() {
    _Top<ScriptSwitchStatement>().caseLabels.push_back(_TakeCompound());
    PushBlock();
}

void ScriptParser::ClauseBody() {
    _Top<ScriptSwitchStatement>().clauseBodies.push_back(_PopBlock());
}

void ScriptParser::DefaultBody() {
    ScriptSwitchStatement& statement = _Top<ScriptSwitchStatement>();
    statement.defaultIndex = static_cast<int>(statement.clauseBodies.size());
    statement.caseLabels.push_back(nullptr);
    statement.clauseBodies.push_back(_PopBlock());
}

void ScriptParser::BeginTry() {
    m_statements.push_back(std::make_unique<ScriptTryStatement>());
    PushBlock();
}

void ScriptParser::TryBlock() {
    _Top<ScriptTryStatement>().tryBlock = _PopBlock();
}

void ScriptParser::CatchVariable(int name) {
    FunctionContext& context = m_functions.back();
    int64_t index = _Index(_Text(name));
    if (context.function)
        context.function->AddLocal(index);
    auto variable = std::make_unique<ScriptVariableExpression>(index, false, false);
    context.variables.push_back(variable.get());
    _Top<ScriptTryStatement>().catchVariable = std::move(variable);
    PushBlock();
}

void ScriptParser::CatchBlock() {
    _Top<ScriptTryStatement>().catchBlock = _PopBlock();
}

void ScriptParser::FinallyBlock() {
    _Top<ScriptTryStatement>().finallyBlock = _PopBlock();
}

void ScriptParser::BeginThrow() {
    m_statements.push_back(std::make_unique<ScriptThrowStatement>());
}

// --- Expressions ---

void ScriptParser::PushNumber(int token) {
    const TokenValue& v = m_tokens[static_cast<size_t>(token)];
    ScriptValue number = v.isInteger ? ScriptValue::Integer(v.integer) : ScriptValue::Double(v.number);
    _Append(std::make_unique<ScriptValueExpression>(K::NumberLiteral, std::move(number)));
}

void ScriptParser::PushNull() {
    _Append(std::make_unique<ScriptValueExpression>(K::NullLiteral, ScriptValue::Null()));
}

void ScriptParser::PushBoolean(int token) {
    bool value = m_tokens[static_cast<size_t>(token)].boolean;
    _Append(std::make_unique<ScriptValueExpression>(K::BooleanLiteral, ScriptValue::Boolean(value)));
}

void ScriptParser::PushString(int token) {
    _Append(std::make_unique<ScriptValueExpression>(K::StringLiteral, ScriptValue::String(_Text(token))));
}

void ScriptParser::PushUndefined() {
    _Append(std::make_unique<ScriptValueExpression>(K::NumberLiteral, ScriptValue()));
}

void ScriptParser::PushThis() {
    _Append(std::make_unique<ScriptThisExpression>());
}

void ScriptParser::PushIdentifier(int name) {
    _Append(_MakeVariable(_Text(name), false));
}

void ScriptParser::MakeArrayLiteral() {
    ScriptExpressionList elements = std::move(_List());
    m_lists.pop_back();
    auto construct = std::make_unique<ScriptConstructExpression>("Array", _Index("Array"), true);
    construct->SetArguments(std::move(elements));
    _Append(std::move(construct));
}

void ScriptParser::MakeCurved() {
    ScriptCompoundPtr inner = _TakeCompound();
    m_lists.pop_back();
    _Append(std::make_unique<ScriptCurvedExpression>(std::move(inner)));
}

void ScriptParser::MakeIndex() {
    ScriptCompoundPtr subscript = _TakeCompound();
    m_lists.pop_back();
    ScriptExpressionPtr object = _TakeLast();
    _Append(std::make_unique<ScriptIndexExpression>(std::move(object), std::move(subscript)));
}

void ScriptParser::MakeMember(int name) {
    ScriptExpressionPtr object = _TakeLast();
    _Append(std::make_unique<ScriptMemberExpression>(std::move(object), _Text(name)));
}

void ScriptParser::BeginConstruct(int name) {
    MakeConstruct(name);
    PushList();
}

void ScriptParser::EndConstruct() {
    ScriptExpressionList arguments = std::move(_List());
    m_lists.pop_back();
    _SetArguments(std::move(arguments));
}

void ScriptParser::_SetArguments(ScriptExpressionList arguments) {
    ScriptExpressionPtr call = _TakeLast();
    static_cast<ScriptCallExpressionBase&>(*call).SetArguments(std::move(arguments));
    _Append(std::move(call));
}

void ScriptParser::MakeConstruct(int name) {
    const std::string& className = _Text(name);
    _Append(std::make_unique<ScriptConstructExpression>(className, _Index(className)));
}

void ScriptParser::BeginCall() {
    ScriptExpressionPtr callee = _TakeLast();
    ScriptExpressionPtr call;
    switch (callee->GetKind()) {
    case K::Variable: {
        auto& variable = static_cast<ScriptVariableExpression&>(*callee);
        FunctionContext& context = m_functions.back();
        // The name node goes away; the call takes its place in the function's list.
        auto listed = std::find(context.variables.rbegin(), context.variables.rend(), &variable);
        if (listed != context.variables.rend())
            context.variables.erase(std::next(listed).base());
        auto functionCall = std::make_unique<ScriptFunctionCallExpression>(variable.GetIdentifier(), context.withDepth > 0);
        context.calls.push_back(functionCall.get());
        call = std::move(functionCall);
        break;
    }
    case K::MemberAccess: {
        auto& member = static_cast<ScriptMemberExpression&>(*callee);
        call = std::make_unique<ScriptMethodCallExpression>(member.TakeObject(), member.GetName());
        break;
    }
    case K::Index: {
        auto& index = static_cast<ScriptIndexExpression&>(*callee);
        ScriptExpressionPtr object = index.TakeObject();
        call = std::make_unique<ScriptDerefMethodCallExpression>(std::move(object), index.TakeSubscript());
        break;
    }
    default:
        call = std::make_unique<ScriptValueCallExpression>(std::move(callee));
        break;
    }
    _Append(std::move(call));
    PushList();
}

void ScriptParser::EndCall() {
    ScriptExpressionList arguments = std::move(_List());
    m_lists.pop_back();
    _SetArguments(std::move(arguments));
}

void ScriptParser::ApplyUnary(int kind) {
    ScriptExpressionPtr operand = _TakeLast();
    if (kind >= K::PreIncrement && kind <= K::PostDecrement)
        _Append(std::make_unique<ScriptAssignExpression>(kind, _AssignmentTarget(std::move(operand)), nullptr));
    else
        _Append(std::make_unique<ScriptUnaryExpression>(kind, std::move(operand)));
}

void ScriptParser::ApplyBinary(int kind) {
    ScriptExpressionPtr right = _TakeLast();
    ScriptExpressionPtr left = _TakeLast();
    if (kind >= K::Assign && kind <= K::UnsignedShiftRightAssign)
        _Append(std::make_unique<ScriptAssignExpression>(kind, _AssignmentTarget(std::move(left)), std::move(right)));
    else
        _Append(std::make_unique<ScriptBinaryExpression>(kind, std::move(left), std::move(right)));
}

void ScriptParser::ApplyCondition() {
    ScriptExpressionPtr elseValue = _TakeLast();
    ScriptExpressionPtr thenValue = _TakeLast();
    ScriptExpressionPtr condition = _TakeLast();
    _Append(std::make_unique<ScriptConditionExpression>(std::move(condition), std::move(thenValue), std::move(elseValue)));
}

} // namespace core
