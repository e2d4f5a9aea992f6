/* The script dialect: the statements and expressions of ECMAScript 3 without object literals,
   function expressions, labels, regular expressions, delete and instanceof. The actions build the
   syntax tree through ScriptParser; the mid-rule actions fix when each step runs. */
%require "3.8"
%define api.pure full
%define api.prefix {kelvra_script_}
%define parse.error verbose
%parse-param {core::ScriptParser& parser}
%lex-param {core::ScriptParser& parser}
%expect 21

%code requires {
namespace core {
class ScriptParser;
}
}

%union {
    int token;
}

%code {
#include "script/ecma/ScriptParser.h"
#include "script/ecma/ScriptTree.h"

static int kelvra_script_lex(KELVRA_SCRIPT_STYPE* value, core::ScriptParser& parser) {
    return parser.NextToken(&value->token);
}

static void kelvra_script_error(core::ScriptParser& parser, const char* message) {
    parser.ReportError(message);
}

namespace K = core::ScriptExpressionKind;
}

%token END 0 "end of script"
%token VPBEGIN 258
%token <token> IDENTIFIER 259 "Identifier"
%token <token> BOOLEAN 260 "boolean value"
%token ELSE 261 "else"
%token IF 262 "if"
%token PLUSPLUS 263 "++"
%token MINUSMINUS 264 "--"
%token WHILE 265 "while"
%token FOR 266 "for"
%token IN 267 "in"
%token RETURN 268 "return"
%token CONTINUE 269 "continue"
%token SWITCH 270 "switch"
%token BREAK 271 "break"
%token CASE 272 "case"
%token DEFAULT 273 "default"
%token DO 274 "do"
%token WITH 275 "with"
%token PLUS_ASSIGN 276 "+="
%token MINUS_ASSIGN 277 "-="
%token TIMES_ASSIGN 278 "*="
%token DIVIDE_ASSIGN 279 "/="
%token AND_ASSIGN 280 "&="
%token OR_ASSIGN 281 "|="
%token SHL_ASSIGN 282 "<<="
%token SHR_ASSIGN 283 ">>="
%token EQ 284 "=="
%token NE 285 "!="
%token SEQ 286 "==="
%token SNE 287 "!=="
%token USHR_ASSIGN 288 ">>>="
%token MOD_ASSIGN 289 "%="
%token XOR_ASSIGN 290 "^="
%token LE 291 "<="
%token GE 292 ">="
%token OROR 293 "||"
%token ANDAND 294 "&&"
%token SHL 295 "<<"
%token SHR 296 ">>"
%token USHR 297 ">>>"
%token FUNCTION 298 "function"
%token <token> INTEGER 299 "integer value"
%token <token> FLOAT 300 "float value"
%token <token> STRING 301 "string value"
%token NEW 302 "new"
%token VAR 303 "var"
%token NULL_ 304 "null"
%token THIS 305 "this"
%token TRY 306 "try"
%token CATCH 307 "catch"
%token FINALLY 308 "finally"
%token THROW 309 "throw"
%token TYPEOF 310 "typeof"
%token VOID 311 "void"
%token VPASC 312
%token '(' ')' '{' '}' ',' '=' ';' ':' '[' ']' '.' '+' '-' '~' '!' '*' '/' '%' '<' '>' '&' '^' '|' '?'

%start program

%%

program
    : %empty
    | sourceElements
    ;

sourceElements
    : sourceElement
    | sourceElements sourceElement
    ;

sourceElement
    : functionDeclaration
    | statement
    ;

functionDeclaration
    : FUNCTION IDENTIFIER { if (!parser.BeginFunction($2)) YYABORT; } '(' formalParameterListOpt ')' { parser.PushBlock(); }
      '{' functionBody '}' { parser.EndFunction(); }
    ;

formalParameterListOpt
    : %empty
    | formalParameterList
    ;

formalParameterList
    : IDENTIFIER { parser.AddParameter($1); }
    | IDENTIFIER { parser.AddParameter($1); } ',' formalParameterList
    ;

functionBody
    : %empty
    | sourceElements
    ;

statement
    : block
    | variableStatement
    | emptyStatement
    | expressionStatement
    | ifStatement
    | iterationStatement
    | continueStatement
    | breakStatement
    | returnStatement
    | withStatement
    | switchStatement
    | throwStatement
    | tryStatement
    ;

block
    : '{' statementListOpt '}'
    ;

statementListOpt
    : %empty
    | statementList
    ;

statementList
    : statement
    | statementList statement
    ;

variableStatement
    : VAR variableDeclarationList autosemicolon { parser.AddCompound(); }
    ;

variableDeclarationList
    : variableDeclaration
    | variableDeclarationList ',' variableDeclaration
    ;

variableDeclaration
    : IDENTIFIER { parser.PushVarDeclaration($1); }
    | IDENTIFIER { parser.PushVarDeclaration($1); } '=' assignmentExpression { parser.ApplyBinary(K::Assign); }
    ;

emptyStatement
    : ';'
    ;

expressionStatement
    : expression autosemicolon { parser.AddCompound(); }
    ;

ifStatement
    : IF { parser.BeginIf(); } '(' expression ')' { parser.IfCondition(); } statement { parser.IfThen(); } elseStatementOpt
      { parser.FinishStatement(); }
    ;

elseStatementOpt
    : %empty
    | ELSE { parser.PushBlock(); } statement { parser.IfElse(); }
    ;

iterationStatement
    : doWhileStatement ';'
    | whileStatement
    | forStatement
    ;

doWhileStatement
    : DO { parser.BeginDoWhile(); } statement { parser.LoopBody(); } WHILE { } '(' expression ')' { parser.DoWhileEnd(); }
    ;

whileStatement
    : WHILE { parser.BeginWhile(); } '(' expression ')' { parser.WhileCondition(); } statement { parser.LoopEnd(); }
    ;

forStatement
    : FOR '(' optionalExpression ';' { parser.BeginFor(); } optionalExpression ';' { parser.ForCondition(); }
      optionalExpression ')' { parser.ForStep(); } statement { parser.LoopEnd(); }
    | FOR '(' VAR variableDeclarationList ';' { parser.BeginFor(); } optionalExpression ';' { parser.ForCondition(); }
      optionalExpression ')' { parser.ForStep(); } statement { parser.LoopEnd(); }
    | FOR '(' leftHandSideExpression IN { parser.BeginForIn(); } expression ')' { parser.ForInCollection(); }
      statement { parser.LoopEnd(); }
    | FOR '(' VAR variableDeclaration IN { parser.BeginForIn(); } expression ')' { parser.ForInCollection(); }
      statement { parser.LoopEnd(); }
    ;

optionalExpression
    : %empty
    | expression
    ;

continueStatement
    : CONTINUE ';' { parser.AddContinue(); }
    ;

breakStatement
    : BREAK ';' { parser.AddBreak(); }
    ;

returnStatement
    : RETURN ';' { parser.AddReturn(); }
    | RETURN { parser.BeginReturn(); } expression ';' { parser.EndOperand(); }
    ;

withStatement
    : WITH { parser.BeginWith(); } '(' expression ')' { parser.WithObject(); } statement { parser.WithEnd(); }
    ;

switchStatement
    : SWITCH { parser.BeginSwitch(); } '(' expression ')' { parser.SwitchDiscriminant(); } caseBlock
      { parser.FinishStatement(); }
    ;

caseBlock
    : '{' caseClausesOpt '}'
    | '{' caseClausesOpt defaultClause caseClausesOpt '}'
    ;

caseClausesOpt
    : %empty
    | caseClauses
    ;

caseClauses
    : caseClause
    | caseClause caseClauses
    ;

caseClause
    : CASE { } expression ':' { parser.CaseLabel(); } statementListOpt { parser.ClauseBody(); }
    ;

defaultClause
    : DEFAULT ':' { parser.PushBlock(); } statementListOpt { parser.DefaultBody(); }
    ;

tryStatement
    : TRY { parser.BeginTry(); } block { parser.TryBlock(); } tryStatementEnd { parser.FinishStatement(); }
    ;

tryStatementEnd
    : catch
    | finally
    ;

catch
    : CATCH '(' IDENTIFIER ')' { parser.CatchVariable($3); } block { parser.CatchBlock(); } catchEnd
    ;

catchEnd
    : %empty
    | finally
    ;

finally
    : FINALLY { parser.PushBlock(); } block { parser.FinallyBlock(); }
    ;

throwStatement
    : THROW { parser.BeginThrow(); } expression { parser.EndOperand(); }
    ;

number
    : INTEGER { parser.PushNumber($1); }
    | FLOAT { parser.PushNumber($1); }
    ;

literal
    : NULL_ { parser.PushNull(); }
    | BOOLEAN { parser.PushBoolean($1); }
    | STRING { parser.PushString($1); }
    | number
    ;

arrayLiteral
    : arrayLiteralInit '[' ']'
    | arrayLiteralInit '[' elision ']'
    | arrayLiteralInit '[' elementList ']'
    | arrayLiteralInit '[' elementList ',' ']'
    | arrayLiteralInit '[' elementList ',' elision ']'
    ;

arrayLiteralInit
    : %empty { parser.PushList(); }
    ;

elementList
    : assignmentExpression
    | elision assignmentExpression
    | elementList ',' assignmentExpression
    | elementList ',' elision assignmentExpression
    ;

elision
    : ',' { parser.PushUndefined(); }
    | elision ',' { parser.PushUndefined(); }
    ;

primaryExpression
    : THIS { parser.PushThis(); }
    | IDENTIFIER { parser.PushIdentifier($1); }
    | literal
    | arrayLiteral { parser.MakeArrayLiteral(); }
    | '(' { parser.PushList(); } expression ')' { parser.MakeCurved(); }
    ;

memberExpression
    : primaryExpression
    | memberExpression '[' { parser.PushList(); } expression ']' { parser.MakeIndex(); }
    | memberExpression '.' IDENTIFIER { parser.MakeMember($3); }
    | NEW IDENTIFIER '(' { parser.BeginConstruct($2); } argumentList ')' { parser.EndConstruct(); }
    | NEW IDENTIFIER '(' '[' { parser.BeginConstruct($2); } argumentList ']' ')' { parser.EndConstruct(); }
    | NEW IDENTIFIER '(' ')' { parser.MakeConstruct($2); }
    | NEW IDENTIFIER { parser.MakeConstruct($2); }
    ;

newExpression
    : memberExpression
    ;

callExpression
    : memberExpression arguments { parser.EndCall(); }
    | callExpression arguments { parser.EndCall(); }
    | callExpression '[' { parser.PushList(); } expression ']' { parser.MakeIndex(); }
    | callExpression '.' IDENTIFIER { parser.MakeMember($3); }
    ;

arguments
    : '(' ')' { parser.BeginCall(); }
    | '(' { parser.BeginCall(); } argumentList ')'
    ;

argumentList
    : assignmentExpression
    | argumentList ',' assignmentExpression
    ;

leftHandSideExpression
    : newExpression
    | callExpression
    ;

postfixExpression
    : leftHandSideExpression
    | leftHandSideExpression PLUSPLUS { parser.ApplyUnary(K::PostIncrement); }
    | leftHandSideExpression MINUSMINUS { parser.ApplyUnary(K::PostDecrement); }
    ;

unaryExpression
    : postfixExpression
    | VOID unaryExpression { parser.ApplyUnary(K::Void); }
    | TYPEOF unaryExpression { parser.ApplyUnary(K::Typeof); }
    | PLUSPLUS unaryExpression { parser.ApplyUnary(K::PreIncrement); }
    | MINUSMINUS unaryExpression { parser.ApplyUnary(K::PreDecrement); }
    | '+' unaryExpression { parser.ApplyUnary(K::UnaryPlus); }
    | '-' unaryExpression { parser.ApplyUnary(K::Negate); }
    | '~' unaryExpression { parser.ApplyUnary(K::BitNot); }
    | '!' unaryExpression { parser.ApplyUnary(K::Not); }
    ;

multiplicativeExpression
    : unaryExpression
    | multiplicativeExpression '*' unaryExpression { parser.ApplyBinary(K::Multiply); }
    | multiplicativeExpression '/' unaryExpression { parser.ApplyBinary(K::Divide); }
    | multiplicativeExpression '%' unaryExpression { parser.ApplyBinary(K::Modulo); }
    ;

additiveExpression
    : multiplicativeExpression
    | additiveExpression '+' multiplicativeExpression { parser.ApplyBinary(K::Add); }
    | additiveExpression '-' multiplicativeExpression { parser.ApplyBinary(K::Subtract); }
    ;

shiftExpression
    : additiveExpression
    | shiftExpression SHL additiveExpression { parser.ApplyBinary(K::ShiftLeft); }
    | shiftExpression SHR additiveExpression { parser.ApplyBinary(K::ShiftRight); }
    | shiftExpression USHR additiveExpression { parser.ApplyBinary(K::UnsignedShiftRight); }
    ;

relationalExpression
    : shiftExpression
    | relationalExpression '<' shiftExpression { parser.ApplyBinary(K::Less); }
    | relationalExpression '>' shiftExpression { parser.ApplyBinary(K::Greater); }
    | relationalExpression LE shiftExpression { parser.ApplyBinary(K::LessOrEqual); }
    | relationalExpression GE shiftExpression { parser.ApplyBinary(K::GreaterOrEqual); }
    ;

equalityExpression
    : relationalExpression
    | equalityExpression EQ relationalExpression { parser.ApplyBinary(K::Equal); }
    | equalityExpression NE relationalExpression { parser.ApplyBinary(K::NotEqual); }
    | equalityExpression SEQ relationalExpression { parser.ApplyBinary(K::StrictEqual); }
    | equalityExpression SNE relationalExpression { parser.ApplyBinary(K::StrictNotEqual); }
    ;

bitwiseAndExpression
    : equalityExpression
    | bitwiseAndExpression '&' equalityExpression { parser.ApplyBinary(K::BitAnd); }
    ;

bitwiseXOrExpression
    : bitwiseAndExpression
    | bitwiseXOrExpression '^' bitwiseAndExpression { parser.ApplyBinary(K::BitXor); }
    ;

bitwiseOrExpression
    : bitwiseXOrExpression
    | bitwiseOrExpression '|' bitwiseXOrExpression { parser.ApplyBinary(K::BitOr); }
    ;

logicalAndExpression
    : bitwiseOrExpression
    | logicalAndExpression ANDAND bitwiseOrExpression { parser.ApplyBinary(K::LogicalAnd); }
    ;

logicalOrExpression
    : logicalAndExpression
    | logicalOrExpression OROR logicalAndExpression { parser.ApplyBinary(K::LogicalOr); }
    ;

conditionalExpression
    : logicalOrExpression
    | logicalOrExpression '?' assignmentExpression ':' assignmentExpression { parser.ApplyCondition(); }
    ;

assignmentExpression
    : conditionalExpression
    | leftHandSideExpression '=' assignmentExpression { parser.ApplyBinary(K::Assign); }
    | leftHandSideExpression TIMES_ASSIGN assignmentExpression { parser.ApplyBinary(K::MultiplyAssign); }
    | leftHandSideExpression DIVIDE_ASSIGN assignmentExpression { parser.ApplyBinary(K::DivideAssign); }
    | leftHandSideExpression MOD_ASSIGN assignmentExpression { parser.ApplyBinary(K::ModuloAssign); }
    | leftHandSideExpression PLUS_ASSIGN assignmentExpression { parser.ApplyBinary(K::AddAssign); }
    | leftHandSideExpression MINUS_ASSIGN assignmentExpression { parser.ApplyBinary(K::SubtractAssign); }
    | leftHandSideExpression SHL_ASSIGN assignmentExpression { parser.ApplyBinary(K::ShiftLeftAssign); }
    | leftHandSideExpression SHR_ASSIGN assignmentExpression { parser.ApplyBinary(K::ShiftRightAssign); }
    | leftHandSideExpression USHR_ASSIGN assignmentExpression { parser.ApplyBinary(K::UnsignedShiftRightAssign); }
    | leftHandSideExpression AND_ASSIGN assignmentExpression { parser.ApplyBinary(K::BitAndAssign); }
    | leftHandSideExpression XOR_ASSIGN assignmentExpression { parser.ApplyBinary(K::BitXorAssign); }
    | leftHandSideExpression OR_ASSIGN assignmentExpression { parser.ApplyBinary(K::BitOrAssign); }
    ;

expression
    : assignmentExpression
    | expression ',' assignmentExpression
    ;

autosemicolon
    : %empty
    | ';'
    ;

%%

namespace core {

int ScriptParser::_RunGrammar() {
    return kelvra_script_parse(*this);
}

} // namespace core
