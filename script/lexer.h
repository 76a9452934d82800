// Tokens of the script language: names, literals and operators, with their line and column.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zrk::script {

struct Position {
    int line = 1, column = 1;
};

// A script error: where it happened and what it is; the runner prints FILE:LINE:COLUMN: message.
struct ScriptError {
    Position at;
    std::string message;
};

enum class Tok { Name, Integer, Double, String, Color, Symbol, EndOfLine, EndOfFile };

struct Token {
    Tok kind = Tok::EndOfFile;
    std::string text;  // the name or symbol as written; the bytes of a string literal
    int32_t integer = 0;
    uint32_t color = 0;
    double number = 0;
    Position at;
};

// The whole source as tokens, comments dropped, one EndOfLine after each line that has any.
// Throws ScriptError for a character or literal it cannot read.
std::vector<Token> Tokenize(const std::string &source);

bool SameWord(const std::string &a, const char *b);  // ASCII case-insensitive

}  // namespace zrk::script
