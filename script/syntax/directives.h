// The host compiler's own lines, read by the lexer before any statement: #pragma (accepted and
// ignored) and #If / #ElseIf / #Else / #EndIf over the target constants, which are also names
// ordinary expressions may use.
#pragma once

#include "syntax/lexer.h"

#include <string>
#include <vector>

namespace zrk::script {

// A constant the host's compiler defines for the platform it builds for: a Boolean, or a Double
// (RBVersion).
struct TargetConstant {
    const char *name;
    bool boolean;
    double value;  // a Boolean's is 0 or 1
};
const TargetConstant *FindTargetConstant(const std::string &name);
std::vector<std::string> TargetConstantNames();

// The truth of the condition of an #If or #ElseIf, its tokens as read from the rest of its line
// (a trailing Then dropped): the target constants, True, False, numbers, Not, And, Or, Xor, the
// comparisons and parentheses. Throws ScriptError for anything else.
bool DirectiveCondition(const std::vector<Token> &tokens);

}  // namespace zrk::script
