#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "script/ecma/ScriptLexer.h"
#include "script/ecma/ScriptTree.h"

namespace core {

class ScriptInterpreter;
class ScriptVariableExpression;
class ScriptFunctionCallExpression;

// Parses script text into a syntax tree for one engine. The grammar's actions call the Begin/End
// operations below; expressions collect on a stack of lists, statements under construction on a
// statement stack and finished statements in the innermost open block.
class ScriptParser {
public:
    ScriptParser(ScriptInterpreter& engine, const std::string& text, uint32_t firstLine);
    ~ScriptParser();

    // The program block, or null after a syntax error (already reported through the engine's host).
    // Declared functions reach the engine only when the whole text parsed.
    std::unique_ptr<ScriptStatementBlock> Parse(const std::string& nodeName, const std::string& location);
    const std::string& GetErrorMessage() const { return m_error; }

    // --- Grammar hooks ---
    int NextToken(int* value);
    void ReportError(const char* message);

    bool BeginFunction(int name);
    void AddParameter(int name);
    void EndFunction();

    void PushList();
    void PushBlock();
    void AddCompound();
    void PushVarDeclaration(int name);
    void BeginIf();
    void IfCondition();
    void IfThen();
    void IfElse();
    void FinishStatement();
    void BeginDoWhile();
    void LoopBody();
    void DoWhileEnd();
    void BeginWhile();
    void WhileCondition();
    void LoopEnd();
    void BeginFor();
    void ForCondition();
    void ForStep();
    void BeginForIn();
    void ForInCollection();
    void AddContinue();
    void AddBreak();
    void AddReturn();
    void BeginReturn();
    void EndOperand();
    void BeginWith();
    void WithObject();
    void WithEnd();
    void BeginSwitch();
    void SwitchDiscriminant();
    void CaseLabel();
    void ClauseBody();
    void DefaultBody();
    void BeginTry();
    void TryBlock();
    void CatchVariable(int name);
    void CatchBlock();
    void FinallyBlock();
    void BeginThrow();

    void PushNumber(int token);
    void PushNull();
    void PushBoolean(int token);
    void PushString(int token);
    void PushUndefined();
    void PushThis();
    void PushIdentifier(int name);
    void MakeArrayLiteral();
    void MakeCurved();
    void MakeIndex();
    void MakeMember(int name);
    void BeginConstruct(int name);
    void EndConstruct();
    void MakeConstruct(int name);
    void BeginCall();
    void EndCall();
    void ApplyUnary(int kind);
    void ApplyBinary(int kind);
    void ApplyCondition();

private:
    struct TokenValue {
        std::string text;
        bool boolean = false;
        bool isInteger = false;
        int64_t integer = 0;
        double number = 0;
    };
    struct FunctionContext {
        ScriptFunction* function = nullptr;
        std::vector<ScriptVariableExpression*> variables;
        std::vector<ScriptFunctionCallExpression*> calls;
        int withDepth = 0;
        // The statements under construction when the function began: a jump inside it reaches none of them.
        size_t statementBase = 0;
    };

    static constexpr int kMaxExpressionDepth = 4500;

    int _RunGrammar();
    void _SetArguments(ScriptExpressionList arguments);
    const std::string& _Text(int token) const { return m_tokens[static_cast<size_t>(token)].text; }
    ScriptExpressionList& _List() { return m_lists.back(); }
    void _Append(ScriptExpressionPtr expression);
    ScriptExpressionPtr _TakeLast();
    ScriptCompoundPtr _TakeCompound();
    std::unique_ptr<ScriptStatementBlock> _PopBlock();
    template <class T> T& _Top() { return static_cast<T&>(*m_statements.back()); }
    int64_t _Index(const std::string& name);
    ScriptExpressionPtr _MakeVariable(const std::string& name, bool declaration);
    ScriptExpressionPtr _AssignmentTarget(ScriptExpressionPtr target);
    // Whether a break (orSwitch) or continue here lies inside a loop (or switch) of the current function.
    bool _InsideJumpTarget(bool orSwitch) const;

    ScriptInterpreter& m_engine;
    ScriptLexer m_lexer;
    std::vector<TokenValue> m_tokens;
    std::vector<ScriptExpressionList> m_lists;
    std::vector<ScriptStatementPtr> m_statements;
    std::vector<ScriptBlockPtr> m_blocks;
    std::vector<FunctionContext> m_functions;
    std::vector<std::unique_ptr<ScriptFunction>> m_declared;
    std::string m_nodeName;
    std::string m_location;
    std::string m_error;
    bool m_failed = false;
};

} // namespace core
