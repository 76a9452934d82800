// Tokens of the script language: names, keywords, literals and symbols, with their line and column.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zrk::script {

struct Position {
    int line = 1, column = 1;
};

// A script error: where it happened and what it is; the runner prints FILE:LINE:COLUMN: message.
// Errors found before the run come together: the first here, the others in `more`, in line order.
struct ScriptError {
    ScriptError() = default;
    ScriptError(Position where, std::string what) : at(where), message(std::move(what)) {}
    Position at;
    std::string message;
    std::vector<ScriptError> more;
    size_t unreported = 0;  // errors found beyond kMaxErrors, counted but not listed
};

// The most errors found before the run that are listed; the rest are counted.
constexpr size_t kMaxErrors = 20;
// The errors in line order, an error found twice at one place listed once, as one ScriptError
// thrown; nothing when there are none.
void ThrowErrors(std::vector<ScriptError> errors);
// Each error of `e` as "PREFIX:LINE:COLUMN: message", one a line, then "PREFIX: ... and N more
// errors" when some were not listed.
std::string ErrorLines(const ScriptError &e, const std::string &prefix);

enum class Tok { Name, Keyword, Integer, Double, String, Color, Symbol, EndOfLine, EndOfFile };

// The reserved words: never a variable, a type or a function, whatever their letter case.
enum class Kw : uint8_t {
    None,
    And,
    As,
    ByRef,
    ByVal,
    Call,
    Case,
    Catch,
    Class,
    Const,
    Declare,
    Dim,
    Do,
    Each,
    Else,
    ElseIf,
    End,
    Exit,
    False,
    For,
    Function,
    Goto,
    If,
    In,
    Is,
    IsA,
    Loop,
    Mod,
    Module,
    New,
    Next,
    Nil,
    Not,
    Optional,
    Or,
    ParamArray,
    Print,
    Raise,
    Redim,
    Rem,
    Return,
    Select,
    Static,
    Step,
    Sub,
    Then,
    To,
    True,
    Try,
    Until,
    Wend,
    While,
    Xor,
};

enum class Sym : uint8_t {
    None,
    Plus,
    Minus,
    Star,
    Slash,
    Backslash,
    Caret,
    Equal,
    NotEqual,
    Less,
    Greater,
    LessEqual,
    GreaterEqual,
    Open,
    Close,
    Comma,
    Dot,
};

struct Token {
    Tok kind = Tok::EndOfFile;
    Kw keyword = Kw::None;   // Keyword
    Sym symbol = Sym::None;  // Symbol
    std::string text;        // the word or symbol as written; the bytes of a string literal
    int32_t integer = 0;
    // Integer: a whole number beyond 32 bits, of the bits in `whole`: an Int64's, or a UInt64's
    // when `beyond` (a decimal literal above the largest Int64)
    bool wide = false, beyond = false;
    int64_t whole = 0;
    uint32_t color = 0;
    double number = 0;
    Position at;
};

// The whole source as tokens, comments dropped, one EndOfLine after each line that has any. A
// line with a character or literal that cannot be read is left out, its error added to `errors`.
std::vector<Token> Tokenize(const std::string &source, std::vector<ScriptError> &errors);

// The keyword spelt as the guide writes it ("ElseIf").
const char *KeywordName(Kw k);

bool SameWord(const std::string &a, const char *b);  // ASCII case-insensitive

}  // namespace zrk::script
