// A script ready to run: every name already bound (variables to slots of a frame, calls to the
// declarations or built-ins they reach), each node with the function that evaluates it and the
// type every evaluation gives, so that running looks nothing up.
#pragma once

#include "binding.h"
#include "syntax.h"

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace zrk::script {

// What a node gives on every evaluation. Object is an object or Nil; Any is decided as it runs.
enum class Static : uint8_t { Any, Nil, Integer, Double, Boolean, Color, String, Object };

// One run of a script: what it reaches and where it is.
struct Context {
    Binding &binding;
    std::ostream &out;
    const std::string &file;
    // The statement running now, read by the time limit (from another thread: a line and a
    // column read apart are only ever shown).
    volatile int line = 0, column = 0;
    std::string Where(Position at) const;  // "FILE:LINE:COLUMN"
};

// The variables of one body of code: the main body now; a method's own, called, later.
struct Frame {
    Value *slots;
    Context &cx;
};

enum class Flow : uint8_t { Normal, Exit, ExitFor, ExitDo, ExitWhile, Return };

struct Node {
    using EvalFn = Value (*)(const Node &, Frame &);
    using IntFn = int32_t (*)(const Node &, Frame &);
    using NumFn = double (*)(const Node &, Frame &);
    using RefFn = const Value *(*)(const Node &, Frame &);

    virtual ~Node() = default;
    EvalFn eval = nullptr;    // every node
    IntFn integer = nullptr;  // Integer, Boolean (0 or 1) and Color results, without a Value
    NumFn number = nullptr;   // Integer and Double results, as a Double
    RefFn ref = nullptr;      // a value that can be lent for a while without a copy
    Static type = Static::Any;
    bool calls = false;  // a plug-in is called somewhere in it (and may change a variable)
    Position at;
};

// The value of `n`, lent from where it lives when it can be, else evaluated into `tmp`.
inline const Value &Borrow(const Node &n, Frame &f, Value &tmp) {
    if (n.ref) return *n.ref(n, f);
    tmp = n.eval(n, f);
    return tmp;
}

struct Statement {
    using ExecFn = Flow (*)(const Statement &, Frame &);
    virtual ~Statement() = default;
    ExecFn exec = nullptr;
    Position at;
};

// The statements of one block, and the slots of the variables it declares, dropped at its end.
struct Body {
    std::vector<const Statement *> statements;
    int32_t first = 0, end = 0;
    bool keep = false;  // the main body: its variables stay until the interpreter is cleared
};
Flow Run(const Body &b, Frame &f);

struct Program {
    std::vector<std::unique_ptr<Node>> nodes;
    std::vector<std::unique_ptr<Statement>> statements;
    Body main;
    size_t slots = 0;
    template <class T> T *Make() {
        nodes.push_back(std::make_unique<T>());
        return static_cast<T *>(nodes.back().get());
    }
    template <class T> T *MakeStatement() {
        statements.push_back(std::make_unique<T>());
        return static_cast<T *>(statements.back().get());
    }
};

// Binds every name of the parsed script. Errors that the script would meet as it runs (an unknown
// name, a wrong type) become nodes that raise them there, after what runs before them.
void Resolve(const Block &script, Binding &binding, const std::string &file, Program &out);

}  // namespace zrk::script
