// Exceptions as they run: Raise throws the object; a Try meets what its body throws, an error
// the runner found becoming an object of its class there, runs the first Catch whose class the
// exception is of, and runs its Finally on every way out.
#include "eval/nodes.h"

#include "library/exceptions.h"

#include <new>

namespace zrk::script {

namespace {

// The exception being handled, as an object. Called only inside a handler.
Value Caught(Frame &f) {
    try {
        throw;
    } catch (const ScriptException &e) {
        return e.object;  // a copy: the exception may be thrown on
    } catch (const ScriptError &e) {
        Binding &b = f.cx.binding;
        return NewException(b, b.ClassNamed(ExceptionClassFor(e.message)), e.message, 0, e.at);
    } catch (const std::bad_alloc &) {
        Binding &b = f.cx.binding;
        return NewException(b, b.ClassNamed("OutOfMemoryException"), "out of memory", 0,
                            Position{f.cx.line, f.cx.column});
    }
}

bool Catches(const CatchClause &c, const Value &e) { return !c.cls || ClassIs(e.cls, c.cls); }

// A Catch's variable holds the exception while the Catch runs, and no longer.
class Holding {
public:
    Holding(Frame &f, int32_t slot, Value e) : f_(f), slot_(slot) {
        if (slot_ >= 0) f_.slots[slot_] = std::move(e);
    }
    ~Holding() {
        if (slot_ >= 0) f_.slots[slot_].Reset();
    }
    Holding(const Holding &) = delete;
    Holding &operator=(const Holding &) = delete;

private:
    Frame &f_;
    int32_t slot_;
};

// Inside the handler of what the body threw: the Catch that takes it, or on it goes.
Flow Handle(const TryStmt &t, Frame &f) {
    for (int32_t k = t.body.first; k < t.body.end; k++) f.slots[k] = Value();  // the body's variables
    Value e = Caught(f);
    for (const CatchClause &c : t.catches) {
        if (!Catches(c, e)) continue;
        Holding held(f, c.slot, std::move(e));
        return Run(c.body, f);
    }
    throw;
}

// The Finally block runs however the Try is left: after the body or the Catch that ran, and
// before an exception no Catch took goes on (or one a Catch raised).
Flow TryExec(const Statement &s, Frame &f) {
    const TryStmt &t = static_cast<const TryStmt &>(s);
    Flow flow = Flow::Normal;
    try {
        try {
            flow = Run(t.body, f);
        } catch (const ScriptException &) {
            flow = Handle(t, f);
        } catch (const ScriptError &) {
            flow = Handle(t, f);
        } catch (const std::bad_alloc &) {
            flow = Handle(t, f);
        }
    } catch (...) {
        Run(t.finally, f);
        throw;
    }
    Flow after = Run(t.finally, f);
    return after != Flow::Normal ? after : flow;
}

Flow RaiseExec(const Statement &s, Frame &f) {
    const RaiseStmt &r = static_cast<const RaiseStmt &>(s);
    Value e = r.value->eval(*r.value, f);
    if (e.kind == Kind::Nil) throw ScriptError{r.value->at, "Nil object access: Raise was given Nil"};
    if (e.kind != Kind::Object || !IsException(e.cls))
        throw ScriptError{r.value->at, "type mismatch: Raise takes a RuntimeException, the value is " +
                                           f.cx.binding.ClassName(e)};
    throw ScriptException{std::move(e), r.at};
}

}  // namespace

void SetTry(TryStmt &s) { s.exec = TryExec; }
void SetRaise(RaiseStmt &s) { s.exec = RaiseExec; }

}  // namespace zrk::script
