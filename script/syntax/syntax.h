// The syntax tree of a script: expressions and statements, each with the position it starts at,
// and the operators with their precedence.
#pragma once

#include "syntax/lexer.h"

#include <memory>
#include <string>
#include <vector>

namespace zrk::script {

enum class Op : uint8_t {
    Or,
    Xor,
    And,
    Not,
    Equal,
    NotEqual,
    Less,
    Greater,
    LessEqual,
    GreaterEqual,
    Add,
    Subtract,
    Multiply,
    Divide,
    IntDivide,
    Mod,
    Negate,
    Plus,
    Power,
    Is,   // object identity
    IsA,  // an object of a class: the right side is the class's name
};

// One row per operator: the token it is written with, its level (1 binds loosest), whether it
// comes before its one operand, and how messages show it.
struct OperatorInfo {
    Op op;
    Sym symbol;
    Kw keyword;
    int level;
    bool prefix;
    const char *shown;
};
const OperatorInfo &OperatorOf(Op op);
// The operator of that level (prefix or binary) the token writes, or null.
const OperatorInfo *OperatorAt(const Token &t, int level, bool prefix);
bool IsComparison(Op op);  // = <> < > <= >=
constexpr int kComparisonLevel = 4;

struct Expr;
using ExprPtr = std::unique_ptr<Expr>;

struct Expr {
    enum Kind { Literal, Name, Member, Call, New, Unary, Binary, IsA } kind;
    Position at;
    Token literal;     // Literal (a number, string or colour token, or the keyword True, False or Nil)
    std::string name;  // Name, Member (the member's name), New and IsA (the class)
    Op op = Op::Add;   // Unary, Binary
    ExprPtr object;    // Member: the object; Call: the callee (Name or Member); Unary/Binary: the left
    ExprPtr right;     // Binary
    std::vector<ExprPtr> args;  // Call, New
    bool parens = false;        // Call: written with parentheses
    int height = 1;             // levels of the tree below and including this node
};

struct Stmt;
using Block = std::vector<std::unique_ptr<Stmt>>;

// A name a Dim declares: a variable, or an array with its upper bound (none: "a()").
struct DimName {
    std::string name;
    Position at;
    bool array = false;
    ExprPtr bound;
};

struct DimGroup {
    std::vector<DimName> names;
    std::string type;  // as written
    bool isNew = false;
    std::vector<ExprPtr> newArgs;
    ExprPtr init;
};

// One test of a Case: a value, a range "a To b", or a comparison "Is op a".
struct CaseItem {
    enum Kind { Value, Range, Is } kind = Value;
    Op op = Op::Equal;  // Is
    ExprPtr a, b;       // b: the range's end
    Position at;
};

// One Catch of a Try: the variable it declares (none for a bare Catch) and its class as written
// ("" when none is: RuntimeException).
struct CatchDecl {
    std::string name, type;
    Position at, typeAt;
};

struct Stmt {
    enum Kind {
        Dim,
        Const,
        Assign,
        Call,
        If,
        For,
        ForEach,
        While,
        Do,
        Select,
        Exit,
        Print,
        Return,
        Redim,
        Continue,
        Try,
        Raise
    } kind;
    Position at;
    std::vector<DimGroup> dims;  // Dim; Const (one group of one name)
    // Assign; Call (target); Print, Return (value, may be null); For, ForEach (target: the
    // variable; value: the array); Select (value: what is tested); Redim (target, value: the bound)
    ExprPtr target, value;
    std::vector<ExprPtr> conditions;  // If (one per branch); While/Do (at most one)
    // If (one per condition, then the Else block if any); loops: one; Select: one per Case,
    // then the Case Else block if any
    std::vector<Block> blocks;
    std::vector<std::vector<CaseItem>> cases;  // Select: the tests of each Case
    ExprPtr from, to, step;                    // For
    std::string type;                          // For, ForEach: the type of a variable declared there
    bool until = false, testAtEnd = false;     // Do
    bool downTo = false;                       // For: counts down, by Step (1 when none)
    bool isStatic = false;                     // Dim: written Static, kept across calls
    Kw exitWhat = Kw::None;  // Exit: None (the innermost loop or the method), For, Do, While,
                             // Sub or Function; Continue: None, For, Do or While
    // Try: blocks[0] is the body, then one block per Catch, then the Finally block when
    // `finally`; Raise: value
    std::vector<CatchDecl> catches;
    bool finally = false;
};

struct ParamDecl {
    std::string name;
    Position at;
    bool byref = false, array = false;
    bool extends = false;     // the first parameter, written Extends: the method is called on it
    bool optional = false;    // Optional: its type's default when no argument is given
    bool paramArray = false;  // ParamArray: the last, an array of the arguments given from here on
    std::string type;         // as written
    ExprPtr value;            // its default value ("n As Integer = 5"), or null
};

// A Sub or a Function of the script.
struct MethodDecl {
    std::string name;
    Position at;
    bool function = false;
    std::vector<ParamDecl> params;
    std::string result;  // a Function's type, as written
    bool resultArray = false;
    Position resultAt;
    Block body;
};

// A parsed script: its main body (every statement outside the methods, in order) and its methods.
struct ScriptTree {
    Block main;
    std::vector<MethodDecl> methods;
};

// Parses the tokens of a whole script; throws ScriptError with every syntax error it finds.
// `found`: the lexer's errors, reported with the parser's own.
ScriptTree Parse(const std::vector<Token> &tokens, std::vector<ScriptError> found = {});

}  // namespace zrk::script
