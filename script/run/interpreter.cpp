// The runner's front: source to tokens to a tree to resolved nodes, then the main body run. A
// failed allocation anywhere in the runner becomes a script error at the statement running.
#include "run/interpreter.h"

#include "eval/nodes.h"
#include "library/exceptions.h"
#include "syntax/stack.h"

#include <algorithm>
#include <new>

namespace zrk::script {

std::string Context::Where(Position at) const {
    return file + ":" + std::to_string(at.line) + ":" + std::to_string(at.column);
}

Interpreter::Interpreter(Binding &binding, std::ostream &out, std::string file)
    : file_(std::move(file)), cx_{binding, out, file_} {}

Interpreter::~Interpreter() { Clear(); }

void Interpreter::Run(const std::string &source) {
    RunWithStack(
        stackBytes, [&] { RunHere(source); },
        [&] { return cx_.Where(cx_.line ? Running() : Position{}) + ": the runner's own stack overflowed"; });
}

void Interpreter::RunHere(const std::string &source) {
    cx_.line = cx_.column = 0;
    try {
        std::vector<ScriptError> unread;
        std::vector<Token> tokens = Tokenize(source, unread);
        ScriptTree script = Parse(tokens, std::move(unread));
        Program program;
        Resolve(script, cx_.binding, file_, program);
        if (slots_.size() < program.slots) slots_.resize(program.slots);
        Frame frame{slots_.data(), cx_};
        script::Run(program.main, frame);
    } catch (const std::bad_alloc &) {
        throw ScriptError{cx_.line ? Running() : Position{}, "out of memory"};
    } catch (const ScriptException &e) {
        std::string message = ExceptionMessage(e.object);
        throw ScriptError{
            e.at, "unhandled " + cx_.binding.ClassName(e.object) + (message.empty() ? "" : ": " + message)};
    }
}

}  // namespace zrk::script
