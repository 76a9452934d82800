// The runner's front: source to tokens to a tree to resolved nodes, then the main body run. A
// failed allocation anywhere in the runner becomes a script error at the statement running.
#include "interpreter.h"

#include "nodes.h"

#include <algorithm>
#include <new>

namespace zrk::script {

std::string Context::Where(Position at) const {
    return file + ":" + std::to_string(at.line) + ":" + std::to_string(at.column);
}

Interpreter::Interpreter(Binding &binding, std::ostream &out, std::string file)
    : binding_(binding), out_(out), file_(std::move(file)) {}

Interpreter::~Interpreter() { Clear(); }

void Interpreter::Run(const std::string &source) {
    Context cx{binding_, out_, file_};
    try {
        Block script = Parse(Tokenize(source));
        Program program;
        Resolve(script, binding_, file_, program);
        if (slots_.size() < program.slots) slots_.resize(program.slots);
        Frame frame{slots_.data(), cx};
        script::Run(program.main, frame);
    } catch (const std::bad_alloc &) {
        throw ScriptError{cx.running ? *cx.running : Position{}, "out of memory"};
    }
}

}  // namespace zrk::script
