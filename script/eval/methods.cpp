// Calls of the script's own Subs and Functions: each call takes a frame from the stack of frames
// (its result, its parameters, its locals), passes the arguments into it, runs the body and
// gives the frame back, dropping what its slots hold. Return stores into the result slot.
#include "eval/nodes.h"

#include "syntax/stack.h"

#include <cstring>

namespace zrk::script {

// ---- The stack of frames ----

Value *FrameStack::PushBlock(size_t n) {
    // The next block, made (or made larger) when it cannot hold the frame; the blocks below
    // stay where they are, and with them the frames of the calls in progress.
    size_t next = used_ || chunk_ < chunks_.size() ? chunk_ + 1 : chunk_;
    if (next == chunks_.size()) chunks_.emplace_back();
    if (chunks_[next].size() < n) {
        std::vector<Value> block;
        block.resize(std::max<size_t>(n, 4096));
        chunks_[next] = std::move(block);
    }
    chunk_ = next;
    used_ = n;
    top_ = chunks_[chunk_].data() + n;
    room_ = chunks_[chunk_].size() - n;
    return chunks_[chunk_].data();
}

void FrameStack::PopBlock(Mark m) {
    chunk_ = m.chunk;
    used_ = m.used;
    if (chunk_ < chunks_.size()) {
        top_ = chunks_[chunk_].data() + used_;
        room_ = chunks_[chunk_].size() - used_;
    } else {
        top_ = nullptr;
        room_ = 0;
    }
}

namespace {

[[noreturn]] void Fail(Position at, const std::string &what) { throw ScriptError{at, what}; }

const MethodCallNode &C(const Node &n) { return static_cast<const MethodCallNode &>(n); }

// One call in progress: its frame, taken from the stack of frames and given back, with what
// its slots hold, however the call ends.
// `Keeps`: the method has Static locals, which the call takes over and gives back (the calls of
// the other methods pay nothing for them).
template <bool Keeps> class Activation {
public:
    // One compare bounds the call: the nesting of the script's calls. The runner's own stack is
    // checked as the body starts to run (Run), which is where a call recurses.
    Activation(const Node &n, Frame &caller) : c_(C(n)), caller_(caller), mark_(caller.cx.frames.Top()) {
        Context &cx = caller.cx;
        if (cx.depth >= kMaxCallDepth) TooDeep(n);
        slots_ = cx.frames.Push(c_.method->slots);
        ++cx.depth;
        if (Keeps) TakeStatics();
    }
    ~Activation() {
        if (Keeps) GiveStatics();
        --caller_.cx.depth;
        caller_.cx.frames.Pop(mark_, slots_, c_.method->slots);
    }
    Activation(const Activation &) = delete;
    Activation &operator=(const Activation &) = delete;

    // The arguments passed, the body run, the ByRef parameters' values given back: the result
    // is in slot 0.
    [[gnu::always_inline]] Value *Run() {
        const Method &m = *c_.method;
        Frame inner{slots_, caller_.cx};
        if (c_.initial.kind != Kind::Nil)
            Fresh(slots_[0], c_.initial.kind, c_.initial.u);  // a scalar, which holds no reference
        else if (m.function)
            slots_[0] = DefaultOf(m.result);
        for (size_t i = 0; i < c_.args.size(); i++) Pass(i, inner);
        script::Run(m.body, inner);
        if (c_.backs) Back(inner);
        return slots_;
    }

private:
    // The Static locals into this call's slots, from the call of the method in progress around
    // it, if any, else from where they are kept.
    void TakeStatics() {
        const Method &m = *c_.method;
        outer_ = m.running;
        for (const Method::Kept &k : m.statics) {
            if (outer_ && k.set) k.value = std::move(outer_[k.slot]);
            if (k.set) slots_[k.slot] = std::move(k.value);
        }
        m.running = slots_;
    }
    void GiveStatics() {
        const Method &m = *c_.method;
        for (const Method::Kept &k : m.statics)
            if (k.set) (outer_ ? outer_[k.slot] : k.value) = std::move(slots_[k.slot]);
        m.running = outer_;
    }

    // The slots of a new frame are Nil, and a scalar goes into one as its bits.
    static void Fresh(Value &slot, Kind k, uint64_t bits) {
        slot.kind = k;
        slot.cls = nullptr;
        slot.u = bits;
    }
    [[noreturn]] void TooDeep(const Node &n) {
        Fail(n.at, "stack overflow: calls of the script's methods nested " + std::to_string(kMaxCallDepth) +
                       " deep, here " + c_.method->name);
    }

    // An Integer or a number into a parameter of that type as its word (as SetMethodCall chose);
    // anything else converted as a variable of the parameter's type would convert it.
    void Pass(size_t i, Frame &inner) {
        const Node &a = *c_.args[i];
        Value &slot = slots_[i + 1];
        PassAs how = c_.pass[i];
        if (how == PassAs::Integer) {
            Fresh(slot, Kind::Integer, uint32_t(a.integer(a, caller_)));
        } else if (how == PassAs::Double) {
            double d = a.number(a, caller_);
            uint64_t bits;
            std::memcpy(&bits, &d, 8);  // not through the x87 unit, which would change a NaN's bits
            Fresh(slot, Kind::Double, bits);
        } else {
            const Method::Parameter &p = c_.method->params[i];
            Store(inner, int32_t(i + 1), p.type, p.what, a.ref ? *a.ref(a, caller_) : a.eval(a, caller_),
                  a.at);
        }
    }
    void Back(Frame &inner) {
        for (size_t i = 0; i < c_.back.size(); i++) {
            const WriteBack &w = c_.back[i];
            if (w.slot >= 0) Store(caller_, w.slot, w.type, w.name, std::move(inner.slots[i + 1]), w.at);
        }
    }

    const MethodCallNode &c_;
    Frame &caller_;
    FrameStack::Mark mark_;
    Value *slots_ = nullptr;
    Value *outer_ = nullptr;  // the slots of the call of the same method this one is made in
};

template <bool Keeps> Value CallEval(const Node &n, Frame &f) {
    Activation<Keeps> a(n, f);
    return std::move(a.Run()[0]);
}
template <bool Keeps> int32_t CallInt(const Node &n, Frame &f) {
    Activation<Keeps> a(n, f);
    return a.Run()[0].i;
}
template <bool Keeps> double CallNum(const Node &n, Frame &f) {
    Activation<Keeps> a(n, f);
    return a.Run()[0].Number();
}

// ---- Return ----

Flow ReturnAny(const Statement &s, Frame &f) {
    const ReturnStmt &r = static_cast<const ReturnStmt &>(s);
    Store(f, 0, r.type, r.what, r.value->eval(*r.value, f), r.value->at);
    return Flow::Return;
}
Flow ReturnInteger(const Statement &s, Frame &f) {
    const ReturnStmt &r = static_cast<const ReturnStmt &>(s);
    f.slots[0].i = r.value->integer(*r.value, f);  // the slot holds an Integer from the start
    return Flow::Return;
}
// Return v, of an Integer variable: read in its slot.
Flow ReturnIntegerVariable(const Statement &s, Frame &f) {
    f.slots[0].i = f.slots[static_cast<const ReturnStmt &>(s).slot].i;
    return Flow::Return;
}
Flow ReturnDouble(const Statement &s, Frame &f) {
    const ReturnStmt &r = static_cast<const ReturnStmt &>(s);
    f.slots[0].d = r.value->number(*r.value, f);
    return Flow::Return;
}

Flow StaticExec(const Statement &s, Frame &f) {
    const StaticStmt &st = static_cast<const StaticStmt &>(s);
    const Method::Kept *kept = st.method->statics.data() + st.first;
    if (st.count && kept[0].set) return Flow::Normal;
    Flow r = st.dim->exec(*st.dim, f);
    for (size_t i = 0; i < st.count; i++) kept[i].set = true;
    return r;
}

}  // namespace

void SetStatic(StaticStmt &s) { s.exec = StaticExec; }

void SetMethodCall(MethodCallNode &n) {
    const Method &m = *n.method;
    n.calls = true;
    n.eval = m.keeps ? CallEval<true> : CallEval<false>;
    n.type = StaticOf(m.result);
    n.element = m.result.Element();
    if (n.type == Static::Integer || n.type == Static::Boolean || n.type == Static::Color)
        n.integer = m.keeps ? CallInt<true> : CallInt<false>;
    if (n.type == Static::Integer || n.type == Static::Double)
        n.number = m.keeps ? CallNum<true> : CallNum<false>;
    for (const WriteBack &w : n.back) n.backs = n.backs || w.slot >= 0;
    Value initial = m.function && !m.result.array ? DefaultOf(m.result) : Value();
    if (initial.kind < Kind::String) n.initial = std::move(initial);
    n.pass.clear();
    for (size_t i = 0; i < n.args.size(); i++) {
        const Node &a = *n.args[i];
        const TypeTag &p = m.params[i].type;
        n.pass.push_back(p.base == Base::Integer && !p.array && a.type == Static::Integer ? PassAs::Integer
                         : p.base == Base::Double && !p.array && a.number                 ? PassAs::Double
                                                                                          : PassAs::Value);
    }
}

void SetReturn(ReturnStmt &s) {
    Static t = s.value->type;
    bool array = s.type.array;
    auto *var = dynamic_cast<const VarNode *>(s.value);
    if (!array && s.type.base == Base::Integer && t == Static::Integer && var) {
        s.slot = var->slot;
        s.exec = ReturnIntegerVariable;
    } else if (!array && s.type.base == Base::Integer && t == Static::Integer)
        s.exec = ReturnInteger;
    else if (!array && s.type.base == Base::Double && (t == Static::Integer || t == Static::Double))
        s.exec = ReturnDouble;
    else
        s.exec = ReturnAny;
}

}  // namespace zrk::script
