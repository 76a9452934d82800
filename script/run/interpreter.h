// The runner's front: a script's source lexed, parsed, resolved against what a Binding offers,
// and run in the frame of its main body.
#pragma once

#include "library/binding.h"
#include "syntax/lexer.h"
#include "eval/program.h"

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

    // Lexes, parses, resolves and runs the whole source on a thread with `stackBytes` of stack;
    // throws ScriptError at the first error. The main body's variables stay until Clear.
    void Run(const std::string &source);
    // Drops every variable (and so its reference).
    void Clear() { slots_.clear(); }
    // The statement running now (line 0 before the first), safe to read from another thread.
    Position Running() const { return Position{cx_.line, cx_.column}; }

    size_t stackBytes = 64 << 20;

private:
    void RunHere(const std::string &source);

    std::string file_;
    Context cx_;
    std::vector<Value> slots_;
};

}  // namespace zrk::script
