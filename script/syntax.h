// The syntax tree of a script: expressions and statements, each with the position it starts at,
// and the operators with their precedence.
#pragma once

#include "lexer.h"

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
bool IsComparison(Op op);

struct Expr;
using ExprPtr = std::unique_ptr<Expr>;

struct Expr {
    enum Kind { Literal, Name, Member, Call, New, Unary, Binary } kind;
    Position at;
    Token literal;     // Literal (a number, string or colour token, or the keyword True, False or Nil)
    std::string name;  // Name, Member (the member's name), New (the class)
    Op op = Op::Add;   // Unary, Binary
    ExprPtr object;    // Member: the object; Call: the callee (Name or Member); Unary/Binary: the left
    ExprPtr right;     // Binary
    std::vector<ExprPtr> args;  // Call, New
    bool parens = false;        // Call: written with parentheses
    int height = 1;             // levels of the tree below and including this node
};

struct Stmt;
using Block = std::vector<std::unique_ptr<Stmt>>;

struct DimGroup {
    std::vector<std::pair<std::string, Position>> names;
    std::string type;  // as written
    bool isNew = false;
    std::vector<ExprPtr> newArgs;
    ExprPtr init;
};

struct Stmt {
    enum Kind { Dim, Assign, Call, If, For, While, Do, Exit, Print, Return } kind;
    Position at;
    std::vector<DimGroup> dims;  // Dim
    ExprPtr target, value;  // Assign; Call (target); Print (value, may be null); For (target: the variable)
    std::vector<ExprPtr> conditions;        // If (one per branch); While/Do (at most one)
    std::vector<Block> blocks;              // If (one per condition, then the Else block if any); loops: one
    ExprPtr from, to, step;                 // For
    bool until = false, testAtEnd = false;  // Do
    Kw exitWhat = Kw::None;                 // Exit: None (the innermost loop), For, Do or While
};

// Parses the tokens of a whole script; throws ScriptError at the first syntax error.
Block Parse(const std::vector<Token> &tokens);

}  // namespace zrk::script
