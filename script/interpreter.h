// The runner's front: a script's source lexed, parsed, resolved against what a Binding offers,
// and run in the frame of its main body.
#pragma once

#include "binding.h"
#include "lexer.h"

#include <ostream>
#include <string>
#include <vector>

namespace zrk::script {

class Interpreter {
public:
    // `file` names the script in fault messages; Print writes lines to `out`.
    Interpreter(Binding &binding, std::ostream &out, std::string file);
    ~Interpreter();
    Interpreter(const Interpreter &) = delete;
    Interpreter &operator=(const Interpreter &) = delete;

    // Lexes, parses, resolves and runs the whole source; throws ScriptError at the first error.
    // The main body's variables stay until Clear.
    void Run(const std::string &source);
    // Drops every variable (and so its reference).
    void Clear() { slots_.clear(); }

private:
    Binding &binding_;
    std::ostream &out_;
    std::string file_;
    std::vector<Value> slots_;
};

}  // namespace zrk::script
