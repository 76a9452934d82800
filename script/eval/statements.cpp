// Statements as they run: blocks and the variables they own, declarations, assignments (typed
// ones straight into their slot), conditions, Select Case, loops and Print.
#include "eval/nodes.h"

#include "eval/integers.h"
#include "values/array.h"
#include "syntax/stack.h"

#include <ostream>

namespace zrk::script {

namespace {

[[noreturn]] void Fail(Position at, const std::string &what) { throw ScriptError{at, what}; }

// ---- Dim ----

// Dim a(n): n + 1 elements of the type's default.
Value NewArrayOf(const DimOp &op, Frame &f) {
    if (!op.bound) return NewArray(op.type.Element(), 0, op.at);
    Value tmp;
    int32_t bound = ToScalar(Borrow(*op.bound, f, tmp), Base::Integer, op.at).i;
    return NewArray(op.type.Element(), CountOf(bound, "Dim " + op.name, op.at), op.at);
}

Flow DimExec(const Statement &s, Frame &f) {
    for (const DimOp &op : static_cast<const DimStmt &>(s).ops) {
        if (op.start == DimOp::Start::Integer) {
            f.slots[op.slot] = Value::Integer(op.init->integer(*op.init, f));
        } else if (op.start == DimOp::Start::Double) {
            f.slots[op.slot] = Value::Double(op.init->number(*op.init, f));
        } else if (!op.failure.empty()) {
            Fail(op.at, op.failure);
        } else if (op.array && !op.init) {
            f.slots[op.slot] = NewArrayOf(op, f);
        } else if (op.isNew) {
            f.slots[op.slot] = op.init->eval(*op.init, f);
        } else if (op.init) {
            Value v = op.init->eval(*op.init, f);
            f.slots[op.slot] = DefaultOf(op.type);
            Store(f, op.slot, op.type, op.name, std::move(v), op.at);
        } else {
            f.slots[op.slot] = DefaultOf(op.type);
        }
    }
    return Flow::Normal;
}

// ---- Assignments ----

Flow AssignAny(const Statement &s, Frame &f) {
    const AssignStmt &a = static_cast<const AssignStmt &>(s);
    Store(f, a.slot, a.type, a.name, a.value->eval(*a.value, f), a.target);
    return Flow::Normal;
}
Flow AssignInteger(const Statement &s, Frame &f) {
    const AssignStmt &a = static_cast<const AssignStmt &>(s);
    f.slots[a.slot].i = a.value->integer(*a.value, f);
    return Flow::Normal;
}
Flow AssignDouble(const Statement &s, Frame &f) {
    const AssignStmt &a = static_cast<const AssignStmt &>(s);
    f.slots[a.slot].d = a.value->number(*a.value, f);
    return Flow::Normal;
}
// v = v + x, v - x or v * x, of an Integer or a Double variable and an x that calls nothing (and
// so cannot store into v): worked on the variable's slot, with no node between.
// Where x comes from: a literal, a variable's slot, or its node.
enum class Operand { Const, Var, Node };

template <Op op, Operand X> Flow AssignIntegerOnto(const Statement &s, Frame &f) {
    const AssignStmt &a = static_cast<const AssignStmt &>(s);
    const Node &x = *static_cast<const BinaryNode *>(a.value)->b;
    uint32_t y;
    if constexpr (X == Operand::Const) y = uint32_t(a.word);
    if constexpr (X == Operand::Var) y = uint32_t(f.slots[a.word].i);
    if constexpr (X == Operand::Node) y = uint32_t(x.integer(x, f));
    int32_t &v = f.slots[a.slot].i;
    if constexpr (op == Op::Add) v = int32_t(uint32_t(v) + y);
    if constexpr (op == Op::Subtract) v = int32_t(uint32_t(v) - y);
    if constexpr (op == Op::Multiply) v = int32_t(uint32_t(v) * y);
    return Flow::Normal;
}
template <Op op> Flow AssignDoubleOnto(const Statement &s, Frame &f) {
    const AssignStmt &a = static_cast<const AssignStmt &>(s);
    const Node &x = *static_cast<const BinaryNode *>(a.value)->b;
    double y = x.number(x, f);
    double &v = f.slots[a.slot].d;
    if constexpr (op == Op::Add) v = v + y;
    if constexpr (op == Op::Subtract) v = v - y;
    if constexpr (op == Op::Multiply) v = v * y;
    return Flow::Normal;
}

template <Op op> Statement::ExecFn IntegerOnto(Operand x) {
    return x == Operand::Const ? AssignIntegerOnto<op, Operand::Const>
           : x == Operand::Var ? AssignIntegerOnto<op, Operand::Var>
                               : AssignIntegerOnto<op, Operand::Node>;
}

// The function for v = v OP x, if the assignment is one of those above.
Statement::ExecFn AssignOnto(AssignStmt &s) {
    auto *b = dynamic_cast<const BinaryNode *>(s.value);
    auto *v = b ? dynamic_cast<const VarNode *>(b->a) : nullptr;
    if (!v || v->slot != s.slot || b->b->calls || s.type.array) return nullptr;
    if (s.type.base == Base::Integer && v->type == Static::Integer && b->type == Static::Integer &&
        b->b->type == Static::Integer) {
        Operand x = Operand::Node;
        if (auto *k = dynamic_cast<const ConstNode *>(b->b)) {
            x = Operand::Const;
            s.word = k->value.i;
        } else if (auto *var = dynamic_cast<const VarNode *>(b->b)) {
            x = Operand::Var;
            s.word = var->slot;
        }
        if (b->op == Op::Add) return IntegerOnto<Op::Add>(x);
        if (b->op == Op::Subtract) return IntegerOnto<Op::Subtract>(x);
        if (b->op == Op::Multiply) return IntegerOnto<Op::Multiply>(x);
    }
    if (s.type.base == Base::Double && v->type == Static::Double && b->type == Static::Double &&
        (b->b->type == Static::Double || b->b->type == Static::Integer)) {
        if (b->op == Op::Add) return AssignDoubleOnto<Op::Add>;
        if (b->op == Op::Subtract) return AssignDoubleOnto<Op::Subtract>;
        if (b->op == Op::Multiply) return AssignDoubleOnto<Op::Multiply>;
    }
    return nullptr;
}

// A String, an object of the variable's class or anything into a Variant: the value itself.
Flow AssignValue(const Statement &s, Frame &f) {
    const AssignStmt &a = static_cast<const AssignStmt &>(s);
    f.slots[a.slot] = a.value->eval(*a.value, f);
    return Flow::Normal;
}

// ---- Control ----

Flow EvalExec(const Statement &s, Frame &f) {
    const Node &n = *static_cast<const EvalStmt &>(s).call;
    n.eval(n, f);
    return Flow::Normal;
}

Flow IfExec(const Statement &s, Frame &f) {
    const IfStmt &i = static_cast<const IfStmt &>(s);
    for (size_t k = 0; k < i.bodies.size(); k++)
        if (k >= i.conditions.size() || Truth(*i.conditions[k], f)) return Run(i.bodies[k], f);
    return Flow::Normal;
}

// Every condition a Boolean: each read as its word.
Flow IfBooleans(const Statement &s, Frame &f) {
    const IfStmt &i = static_cast<const IfStmt &>(s);
    size_t n = i.conditions.size();
    for (size_t k = 0; k < n; k++)
        if (i.conditions[k]->integer(*i.conditions[k], f)) return Run(i.bodies[k], f);
    return n < i.bodies.size() ? Run(i.bodies[n], f) : Flow::Normal;
}

Flow LoopExec(const Statement &s, Frame &f) {
    const LoopStmt &l = static_cast<const LoopStmt &>(s);
    Flow own = l.isWhile ? Flow::ExitWhile : Flow::ExitDo;
    auto goOn = [&] { return !l.condition || Truth(*l.condition, f) != l.until; };
    CheckRoom(l.body);
    for (;;) {
        if (!l.testAtEnd && !goOn()) return Flow::Normal;
        bool stop;
        Flow r = AfterBody(RunPass(l.body, f), own, stop);
        if (stop) return r;
        if (l.testAtEnd && !goOn()) return Flow::Normal;
    }
}

// While or Do While/Until with a Boolean condition at the top: the condition read as its word.
Flow LoopBooleanTop(const Statement &s, Frame &f) {
    const LoopStmt &l = static_cast<const LoopStmt &>(s);
    Flow own = l.isWhile ? Flow::ExitWhile : Flow::ExitDo;
    const Node &c = *l.condition;
    int32_t go = l.until ? 0 : 1;
    CheckRoom(l.body);
    while ((c.integer(c, f) != 0) == (go != 0)) {
        bool stop;
        Flow r = AfterBody(RunPass(l.body, f), own, stop);
        if (stop) return r;
    }
    return Flow::Normal;
}

// The first Case one of whose tests holds runs, and no other; Case Else when none does.
Flow SelectExec(const Statement &s, Frame &f) {
    const SelectStmt &c = static_cast<const SelectStmt &>(s);
    f.slots[c.slot] = c.value->eval(*c.value, f);
    Flow r = Flow::Normal;
    for (size_t k = 0; k < c.bodies.size(); k++) {
        bool match = k >= c.tests.size();
        for (size_t t = 0; !match && t < c.tests[k].size(); t++) match = Truth(*c.tests[k][t], f);
        if (!match) continue;
        r = Run(c.bodies[k], f);
        break;
    }
    f.slots[c.slot].Reset();
    return r;
}

// An Integer value and Cases of Integer literals: the value compared with them as words.
Flow SelectLiterals(const Statement &s, Frame &f) {
    const SelectStmt &c = static_cast<const SelectStmt &>(s);
    int32_t v = c.value->integer(*c.value, f);
    for (size_t k = 0; k < c.literals.size(); k++)
        for (int32_t x : c.literals[k])
            if (x == v) return Run(c.bodies[k], f);
    return c.bodies.size() > c.literals.size() ? Run(c.bodies.back(), f) : Flow::Normal;
}

// The literal a test compares the value in `slot` with by =, if it is one.
bool LiteralTest(const Node *test, int32_t slot, int32_t &literal) {
    auto *b = dynamic_cast<const BinaryNode *>(test);
    if (!b || b->op != Op::Equal) return false;
    auto *v = dynamic_cast<const VarNode *>(b->a);
    auto *k = dynamic_cast<const ConstNode *>(b->b);
    if (!v || v->slot != slot || v->type != Static::Integer || !k || k->value.kind != Kind::Integer)
        return false;
    literal = k->value.i;
    return true;
}

Flow FlowExec(const Statement &s, Frame &) { return static_cast<const FlowStmt &>(s).flow; }

Flow PrintExec(const Statement &s, Frame &f) {
    const Node *n = static_cast<const PrintStmt &>(s).value;
    std::ostream &out = f.cx.out;
    if (n) {
        Value v = n->eval(*n, f);
        if (v.kind == Kind::Nil || v.kind == Kind::Object || v.kind == Kind::Array)
            Fail(n->at, std::string("Print takes a String, a number or a Boolean, not ") +
                            (v.kind == Kind::Nil     ? "Nil"
                             : v.kind == Kind::Array ? "an array"
                                                     : "a " + f.cx.binding.ClassName(v)));
        if (v.kind == Kind::String)
            out.write(v.Bytes(), std::streamsize(v.Length()));
        else
            out << TextOf(v);
    }
    out << '\n';
    out.flush();
    return Flow::Normal;
}

// ---- For ----

// The end of a For loop is worked out again before every pass after the first, as the host does
// it, so that `For i = 0 To UBound(a)` meets the elements the body appends; the start and the Step
// are worked out once, as the loop starts.

// Whether the loop goes on: the variable not beyond the end in the Step's direction. Whole numbers
// compare exactly, whatever their widths; no comparison with NaN holds, so a NaN start, end or
// Step ends the loop.
bool Within(const Value &now, const Value &end, double by) {
    if (now.IsWhole() && end.IsWhole()) {
        int c = CompareWhole(now, end);
        return by > 0 ? c <= 0 : by < 0 && c >= 0;
    }
    double at = now.Number(), limit = end.Number();
    return by > 0 ? at <= limit : by < 0 && at >= limit;
}

// The loop variable of an integer type moved by a whole Step; false when that would take it
// outside its type, where it would wrap and the loop would never end.
bool Stepped(Value &now, const Value &step, Base type) {
    int64_t by = int64_t(WholeBits(step));
    if (now.kind == Kind::UInt64) {
        uint64_t u = now.u, magnitude = by < 0 ? 0 - uint64_t(by) : uint64_t(by);
        if (by >= 0 ? u > ~0ull - magnitude : u < magnitude) return false;
        now = Value::UInt64(by >= 0 ? u + magnitude : u - magnitude);
        return true;
    }
    int64_t next;
    if (__builtin_add_overflow(int64_t(WholeBits(now)), by, &next)) return false;
    Value wrapped = Wrapped(uint64_t(next), type);
    if (CompareWhole(wrapped, Value::Int64(next)) != 0) return false;
    now = std::move(wrapped);
    return true;
}

// A start, end or Step that must be a number.
Value Bound(const Node &n, Frame &f, Position at) {
    Value v = n.eval(n, f);
    if (!v.IsNumber()) Fail(at, std::string("For needs numbers, got ") + KindName(v.kind));
    return v;
}

// The loop of a variable of any number type, with bounds of any type, checked as it starts.
Flow ForAny(const Statement &s, Frame &f) {
    const ForStmt &l = static_cast<const ForStmt &>(s);
    Value from = Bound(*l.from, f, s.at), to = Bound(*l.to, f, s.at);
    Value step = l.step ? Bound(*l.step, f, s.at) : Value::Integer(1);
    bool whole = IsIntegerType(l.type.base) && !l.type.array;
    if (l.type.array || (!whole && l.type.base != Base::Double && l.type.base != Base::Single))
        Fail(l.target, "the loop variable " + l.name + " is not a number");
    // A loop variable of an integer type steps by whole numbers: a Step of 0.5 would be a Step of 0.
    if (whole)
        step = ToScalar(step, l.type.base == Base::Integer ? Base::Integer : Base::Int64,
                        l.step ? l.step->at : s.at);
    if (step.Number() == 0) Fail(l.step->at, "a For loop with Step 0 never ends");
    Store(f, l.slot, l.type, l.name, std::move(from), l.from->at);
    double by = step.Number();
    CheckRoom(l.body);
    for (;;) {
        if (!Within(f.slots[l.slot], to, by)) return Flow::Normal;
        bool stop;
        Flow r = AfterBody(RunPass(l.body, f), Flow::ExitFor, stop);
        if (stop) return r;
        Value &now = f.slots[l.slot];
        if (!whole)
            now = Value::Double(now.Number() + by);
        else if (!Stepped(now, step, l.type.base))
            return Flow::Normal;
        to = Bound(*l.to, f, s.at);
    }
}

// Where an Integer loop's end comes from: a literal or a constant, which cannot change and is
// read once; a variable, read from its slot before each pass; any other expression, evaluated
// again before each pass.
enum class End { Fixed, Var, Moving };

// An Integer loop variable with Integer bounds: no value is made.
template <End E> Flow ForInteger(const Statement &s, Frame &f) {
    const ForStmt &l = static_cast<const ForStmt &>(s);
    int32_t from = l.from->integer(*l.from, f), limit = l.to->integer(*l.to, f);
    int32_t by = l.step ? l.step->integer(*l.step, f) : 1;
    if (by == 0) Fail(l.step->at, "a For loop with Step 0 never ends");
    f.slots[l.slot] = Value::Integer(from);  // a variable the loop declares starts as Nil
    int32_t end = E == End::Var ? static_cast<const VarNode *>(l.to)->slot : 0;
    CheckRoom(l.body);
    for (;;) {
        int32_t now = f.slots[l.slot].i;
        if (by > 0 ? now > limit : now < limit) return Flow::Normal;
        bool stop;
        Flow r = AfterBody(RunPass(l.body, f), Flow::ExitFor, stop);
        if (stop) return r;
        now = f.slots[l.slot].i;
        int32_t next = int32_t(uint32_t(now) + uint32_t(by));
        // An Integer loop variable that wrapped past the limit would run forever.
        if (by > 0 ? next < now : next > now) return Flow::Normal;
        f.slots[l.slot].i = next;
        if constexpr (E == End::Var) limit = f.slots[end].i;
        if constexpr (E == End::Moving) limit = l.to->integer(*l.to, f);
    }
}

}  // namespace

Flow AfterBody(Flow f, Flow own, bool &stop) {
    stop = f != Flow::Normal;
    if (stop && (f == Flow::Continue || f == ContinueOf(own))) {
        stop = false;
        return Flow::Normal;
    }
    return f == Flow::Exit || f == own ? Flow::Normal : f;
}

Flow ContinueOf(Flow own) {
    return own == Flow::ExitFor  ? Flow::ContinueFor
           : own == Flow::ExitDo ? Flow::ContinueDo
                                 : Flow::ContinueWhile;
}

void DropLocals(const Body &b, Frame &f) {
    for (int32_t k = b.first; k < b.end; k++) f.slots[k] = Value();
}

bool Truth(const Node &n, Frame &f) {
    if (n.type == Static::Boolean) return n.integer(n, f) != 0;
    Value v = n.eval(n, f);
    if (v.kind != Kind::Boolean)
        Fail(n.at, std::string("expected a Boolean condition, got ") + KindName(v.kind));
    return v.i != 0;
}

void StoreValue(Binding &b, Value &var, const TypeTag &type, const std::string &name, Value v, Position at) {
    if (type.base == Base::Variant && !type.array) {
        if (v.kind == Kind::Array) Fail(at, "type mismatch: " + name + " is a Variant, which holds no array");
        var = std::move(v);
    } else if (type.IsScalar()) {
        if (v.kind == Kind::Nil) {  // a Variant holding nothing: the type's empty value, as the host has it
            var = DefaultOf(type);
            return;
        }
        if (Fit(v, type) < 0)
            Fail(at, "type mismatch: " + name + " is " + ScalarTitle(type.base) + ", the value is " +
                         b.ClassName(v));
        var = ToScalar(v, type.base, at);
    } else if (type.array) {
        if (Fit(v, type) < 0)
            Fail(at,
                 "type mismatch: " + name + " is " + b.TypeName(type) + ", the value is " + b.ClassName(v));
        var = std::move(v);  // the same elements: arrays assign by reference
    } else {
        if (v.kind != Kind::Nil && (v.kind != Kind::Object || (type.cls && !ClassIs(v.cls, type.cls))))
            Fail(at, "type mismatch: " + name + " holds " + b.TypeName(type) + ", the value is " +
                         b.ClassName(v));
        var = std::move(v);  // the old reference goes here
    }
}

void Store(Frame &f, int32_t slot, const TypeTag &type, const std::string &name, Value v, Position at) {
    StoreValue(f.cx.binding, f.slots[slot], type, name, std::move(v), at);
}

void SetDim(DimStmt &s) {
    s.exec = DimExec;
    for (DimOp &op : s.ops) {
        if (!op.failure.empty() || op.array || op.isNew || !op.init || op.type.array) continue;
        Static t = op.init->type;
        if (op.type.base == Base::Integer && t == Static::Integer) op.start = DimOp::Start::Integer;
        if (op.type.base == Base::Double && (t == Static::Integer || t == Static::Double))
            op.start = DimOp::Start::Double;
    }
}

// A value of the variable's own type goes straight into its slot: an Integer, Boolean or Color
// as its word, a number into a Double as a Double, a String or anything into a Variant as it is.
void SetAssign(AssignStmt &s) {
    Static t = s.value->type;
    Base b = s.type.base;
    if (SetAppend(s)) return;
    if (Statement::ExecFn onto = AssignOnto(s)) {
        s.exec = onto;
        return;
    }
    if (s.type.array)
        s.exec = AssignAny;
    else if ((b == Base::Integer && t == Static::Integer) || (b == Base::Boolean && t == Static::Boolean) ||
             (b == Base::Color && t == Static::Color))
        s.exec = AssignInteger;
    else if (b == Base::Double && (t == Static::Integer || t == Static::Double))
        s.exec = AssignDouble;
    else if ((b == Base::String && t == Static::String) || b == Base::Variant)
        s.exec = AssignValue;
    else
        s.exec = AssignAny;
}

void SetEval(EvalStmt &s) { s.exec = EvalExec; }
void SetIf(IfStmt &s) {
    s.exec = IfBooleans;
    for (const Node *c : s.conditions)
        if (c->type != Static::Boolean) s.exec = IfExec;
}
void SetLoop(LoopStmt &s) {
    bool top = s.condition && !s.testAtEnd && s.condition->type == Static::Boolean;
    s.exec = top ? LoopBooleanTop : LoopExec;
}
void SetFlow(FlowStmt &s) { s.exec = FlowExec; }
void SetSelect(SelectStmt &s) {
    s.exec = SelectExec;
    if (s.value->type != Static::Integer) return;
    std::vector<std::vector<int32_t>> literals;
    for (const std::vector<const Node *> &tests : s.tests) {
        literals.emplace_back();
        for (const Node *t : tests) {
            int32_t x;
            if (!LiteralTest(t, s.slot, x)) return;
            literals.back().push_back(x);
        }
    }
    s.literals = std::move(literals);
    s.exec = SelectLiterals;
}
void SetPrint(PrintStmt &s) { s.exec = PrintExec; }

void SetFor(ForStmt &s) {
    bool integers = s.type.base == Base::Integer && !s.type.array && s.from->type == Static::Integer &&
                    s.to->type == Static::Integer && (!s.step || s.step->type == Static::Integer);
    if (!integers)
        s.exec = ForAny;
    else
        s.exec = dynamic_cast<const ConstNode *>(s.to) ? ForInteger<End::Fixed>
                 : dynamic_cast<const VarNode *>(s.to) ? ForInteger<End::Var>
                                                       : ForInteger<End::Moving>;
}

}  // namespace zrk::script
