// A script ready to run: every name already bound (variables to slots of a frame, calls to the
// declarations or built-ins they reach), each node with the function that evaluates it and the
// type every evaluation gives, so that running looks nothing up.
#pragma once

#include "library/binding.h"
#include "syntax/stack.h"
#include "syntax/syntax.h"

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace zrk::script {

// What a node gives on every evaluation. Object is an object or Nil; Any is decided as it runs.
enum class Static : uint8_t { Any, Nil, Integer, Double, Boolean, Color, String, Object, Array };

// The slots of the methods running now, each call's above its caller's. A call takes its slots
// from here and gives them back: once the stack has grown to the deepest call, calls allocate
// nothing. Slots are only ever added in blocks that stay where they are.
class FrameStack {
public:
    struct Mark {
        size_t chunk = 0, used = 0;
    };
    Mark Top() const { return Mark{chunk_, used_}; }
    // n Nil slots: from the block in use while it has room, else from the next.
    Value *Push(size_t n) {
        if (n <= room_) {
            Value *slots = top_;
            top_ += n;
            room_ -= n;
            used_ += n;
            return slots;
        }
        return PushBlock(n);
    }
    // Drops what the slots hold.
    void Pop(Mark m, Value *slots, size_t n) {
        for (size_t k = 0; k < n; k++) slots[k].Reset();
        if (m.chunk == chunk_) {
            top_ -= used_ - m.used;
            room_ += used_ - m.used;
            used_ = m.used;
            return;
        }
        PopBlock(m);
    }

private:
    Value *PushBlock(size_t n);
    void PopBlock(Mark m);
    Value *top_ = nullptr;  // the next free slot of the block in use
    size_t room_ = 0;       // the free slots after it
    std::vector<std::vector<Value>> chunks_;
    size_t chunk_ = 0, used_ = 0;
};

// One run of a script: what it reaches and where it is.
struct Context {
    Context(Binding &b, std::ostream &o, const std::string &f) : binding(b), out(o), file(f) {}
    Binding &binding;
    std::ostream &out;
    const std::string &file;
    // The statement running now, read by the time limit (from another thread: a line and a
    // column read apart are only ever shown).
    volatile int line = 0, column = 0;
    FrameStack frames;
    int depth = 0;                         // calls of the script's own methods in progress
    std::string Where(Position at) const;  // "FILE:LINE:COLUMN"
};

// The variables of one body of code: the main body's, or those of one call of a method (its
// result in slot 0, then its parameters, then its locals).
struct Frame {
    Value *slots;
    Context &cx;
};

// An exception raised by the script (Raise) on its way to a Catch: the object, and where it was
// raised. An error the runner finds as the script runs travels as a ScriptError, and becomes an
// exception object only where a Try meets it.
struct ScriptException {
    Value object;
    Position at;
};

// Continue goes on with the next pass of the innermost loop; ContinueFor (Do, While) of the
// innermost loop of its kind.
enum class Flow : uint8_t {
    Normal,
    Exit,
    ExitFor,
    ExitDo,
    ExitWhile,
    Return,
    Continue,
    ContinueFor,
    ContinueDo,
    ContinueWhile
};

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
    TypeTag element;     // Array: the type of its elements
    bool calls = false;  // a plug-in or a method is called somewhere in it (and may change a variable)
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
void DropLocals(const Body &b, Frame &f);
// One pass over a body whose room its caller has checked, as a loop does on each pass after
// checking once: each statement in turn, with its place kept for the time limit, then the
// variables the body declares dropped.
inline Flow RunPass(const Body &b, Frame &f) {
    Flow r = Flow::Normal;
    for (const Statement *s : b.statements) {
        f.cx.line = s->at.line;
        f.cx.column = s->at.column;
        r = s->exec(*s, f);
        if (r != Flow::Normal) break;
    }
    if (b.first != b.end && !b.keep) DropLocals(b, f);
    return r;
}
// The room a body's run needs on the runner's stack, checked where the stack may have grown
// since the last look.
inline void CheckRoom(const Body &b) {
    if (!b.statements.empty()) CheckStack(b.statements[0]->at);
}
// A body run there (a method's, or one nested in a statement): its room checked, then one pass.
inline Flow Run(const Body &b, Frame &f) {
    CheckRoom(b);
    return RunPass(b, f);
}

// A Sub or Function of the script, resolved: its frame holds the result in slot 0, then the
// parameters in their order, then the locals.
struct Method {
    std::string name;  // as declared
    Position at;
    bool function = false;
    struct Parameter {
        std::string name, what;  // what: "the parameter NAME of METHOD", for a mismatch
        TypeTag type;
        bool byref = false;
        const Node *value = nullptr;  // the value a call that gives no argument passes; null: required
        bool paramArray = false;      // the last: an array of the arguments from here on
    };
    std::vector<Parameter> params;
    bool extends = false;  // called as a method of its first argument: s.Name(...)
    // A Static local: its slot of the frame, and the value it keeps between calls once its
    // Static statement has run. While calls of the method are in progress, the innermost one's
    // slots hold the values (`running`); a call made inside it takes them over, and gives them
    // back as it returns, so that every call sees one value.
    struct Kept {
        int32_t slot = 0;
        mutable Value value;
        mutable bool set = false;
    };
    std::vector<Kept> statics;
    bool keeps = false;  // it has Static locals (known before its body is resolved)
    mutable Value *running = nullptr;
    TypeTag result;  // Base::None for a Sub
    Body body;
    size_t slots = 1;
    const char *Kind() const { return function ? "Function" : "Sub"; }
};

struct Program {
    std::vector<std::unique_ptr<Node>> nodes;
    std::vector<std::unique_ptr<Statement>> statements;
    std::vector<std::unique_ptr<Method>> methods;
    Body main;
    size_t slots = 0;
    std::vector<ScriptError> errors;  // found while resolving; the script runs only without any
    template <class T> T *Make() {
        nodes.push_back(std::make_unique<T>());
        return static_cast<T *>(nodes.back().get());
    }
    template <class T> T *MakeStatement() {
        statements.push_back(std::make_unique<T>());
        return static_cast<T *>(statements.back().get());
    }
};

// Binds every name of the parsed script, and throws every error it finds (an unknown name, type
// or member, a name declared twice, arguments no declaration fits...) at once, in line order.
// Only what depends on the values is left to the run.
void Resolve(const ScriptTree &script, Binding &binding, const std::string &file, Program &out);

}  // namespace zrk::script
