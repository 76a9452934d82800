// Literals, variables and operators. Each node gets the function for the types its operands are
// known to have (two Integers add as 32-bit words, two Strings join as host strings), and the
// general one, which looks at the values as they come, where a type is only known at run time.
#include "eval/nodes.h"
#include "library/ownclasses.h"

#include "eval/integers.h"
#include "values/array.h"
#include "host.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <string>

namespace zrk::script {

namespace {

[[noreturn]] void Fail(Position at, const std::string &what) { throw ScriptError{at, what}; }

const BinaryNode &B(const Node &n) { return static_cast<const BinaryNode &>(n); }
const UnaryNode &U(const Node &n) { return static_cast<const UnaryNode &>(n); }

Value EvalInteger(const Node &n, Frame &f) { return Value::Integer(n.integer(n, f)); }
Value EvalBoolean(const Node &n, Frame &f) { return Value::Boolean(n.integer(n, f) != 0); }
Value EvalColor(const Node &n, Frame &f) { return Value::Color(uint32_t(n.integer(n, f))); }
Value EvalDouble(const Node &n, Frame &f) { return Value::Double(n.number(n, f)); }
double IntegerAsNumber(const Node &n, Frame &f) { return double(n.integer(n, f)); }

// A node of a known scalar type: its typed function, and the others made from it.
void Typed(Node &n, Static t, Node::IntFn i, Node::NumFn d = nullptr) {
    n.type = t;
    n.integer = i;
    n.number = t == Static::Integer ? IntegerAsNumber : d;
    n.eval = t == Static::Integer   ? EvalInteger
             : t == Static::Boolean ? EvalBoolean
             : t == Static::Color   ? EvalColor
                                    : EvalDouble;
}

bool IsNumber(Static t) { return t == Static::Integer || t == Static::Double; }

// ---- Literals and variables ----

Value ConstEval(const Node &n, Frame &) { return static_cast<const ConstNode &>(n).value; }
const Value *ConstRef(const Node &n, Frame &) { return &static_cast<const ConstNode &>(n).value; }
int32_t ConstInt(const Node &n, Frame &) { return static_cast<const ConstNode &>(n).value.i; }
double ConstNum(const Node &n, Frame &) { return static_cast<const ConstNode &>(n).value.Number(); }

Value VarEval(const Node &n, Frame &f) { return f.slots[static_cast<const VarNode &>(n).slot]; }
const Value *VarRef(const Node &n, Frame &f) { return &f.slots[static_cast<const VarNode &>(n).slot]; }
int32_t VarInt(const Node &n, Frame &f) { return f.slots[static_cast<const VarNode &>(n).slot].i; }
double VarNum(const Node &n, Frame &f) { return f.slots[static_cast<const VarNode &>(n).slot].d; }
double VarIntNum(const Node &n, Frame &f) { return f.slots[static_cast<const VarNode &>(n).slot].i; }

// ---- Operators on values of any type, as they come ----

std::string Shown(Op op) { return OperatorOf(op).shown; }

Value UnaryEval(const Node &n, Frame &f) {
    const UnaryNode &u = U(n);
    Value v = u.a->eval(*u.a, f);
    if (u.op == Op::Not) {
        if (v.kind == Kind::Boolean) return Value::Boolean(!v.i);
        if (v.kind == Kind::Integer) return Value::Integer(~v.i);
        if (v.IsWide()) return WholeNot(v);
        Fail(n.at, std::string("Not needs a Boolean or an Integer, got ") + KindName(v.kind));
    }
    if (v.kind == Kind::Nil) return Value::Integer(0);  // a Nil Variant counts as 0
    if (!v.IsNumber()) Fail(n.at, "unary " + Shown(u.op) + " needs a number, got " + KindName(v.kind));
    if (u.op == Op::Plus) return v;
    if (v.IsWide()) return WholeNegate(v);
    return v.kind == Kind::Integer ? Value::Integer(int32_t(0u - uint32_t(v.i))) : Value::Double(-v.d);
}

[[noreturn]] void Mismatch(const BinaryNode &b, const Value &l, const Value &r) {
    Fail(b.at,
         std::string("type mismatch: ") + KindName(l.kind) + " " + Shown(b.op) + " " + KindName(r.kind));
}

// String comparison ignores letter case, as the host's does.
int CompareText(const Value &l, const Value &r) {
    const char *a = l.Bytes(), *b = r.Bytes();
    size_t n = l.Length(), m = r.Length();
    for (size_t i = 0; i < n && i < m; i++) {
        int x = std::tolower((unsigned char)a[i]), y = std::tolower((unsigned char)b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    return n < m ? -1 : n > m ? 1 : 0;
}

bool Compared(Op op, int c) {
    switch (op) {
        case Op::Equal: return c == 0;
        case Op::NotEqual: return c != 0;
        case Op::Less: return c < 0;
        case Op::Greater: return c > 0;
        case Op::LessEqual: return c <= 0;
        default: return c >= 0;
    }
}

// Numbers compare as IEEE says, as the host's do: NaN is neither below, above nor equal to any
// number, itself included, so every comparison with it is False but <>, which is True.
bool NumbersCompared(Op op, double x, double y) {
    switch (op) {
        case Op::Equal: return x == y;
        case Op::NotEqual: return x != y;
        case Op::Less: return x < y;
        case Op::Greater: return x > y;
        case Op::LessEqual: return x <= y;
        default: return x >= y;
    }
}

// What a Nil Variant reads as beside a value of another type: that type's empty value (0, "",
// False), as the host converts it; Nil itself beside Nil or an object.
const Value &NilAs(const Value &v, const Value &other, Value &tmp) {
    if (v.kind != Kind::Nil || other.kind == Kind::Nil || other.kind >= Kind::Object) return v;
    tmp = other.kind == Kind::String    ? Value::String(nullptr)
          : other.IsNumber()            ? Value::Integer(0)
          : other.kind == Kind::Boolean ? Value::Boolean(false)
                                        : Value::Color(0);
    return tmp;
}

Value Compare(const BinaryNode &b, const Value &left, const Value &right) {
    int c = 0;
    bool ordered = true;
    Value t1, t2;
    const Value &l = NilAs(left, right, t1), &r = NilAs(right, left, t2);
    if ((l.IsWide() || r.IsWide()) && l.IsWhole() && r.IsWhole()) {
        c = CompareWhole(l, r);
    } else if (l.IsNumber() && r.IsNumber()) {
        return Value::Boolean(NumbersCompared(b.op, l.Number(), r.Number()));
    } else if (l.kind == Kind::String && r.kind == Kind::String) {
        c = CompareText(l, r);
    } else if (l.kind == r.kind && (l.kind == Kind::Boolean || l.kind == Kind::Color)) {
        c = l.i == r.i ? 0 : 1;
        ordered = false;
    } else if ((l.kind == Kind::Object || l.kind == Kind::Nil) &&
               (r.kind == Kind::Object || r.kind == Kind::Nil)) {
        c = SameObject(l, r) ? 0 : 1;
        ordered = false;
    } else {
        Fail(b.at,
             std::string("type mismatch: cannot compare ") + KindName(l.kind) + " with " + KindName(r.kind));
    }
    if (!ordered && b.op != Op::Equal && b.op != Op::NotEqual)
        Fail(b.at, std::string("a ") + KindName(l.kind) + " has no order: use = or <>");
    return Value::Boolean(Compared(b.op, c));
}

Value Join(const Value &l, const Value &r, Frame &f, Position at);
int32_t Divided(Op op, int32_t a, int32_t b, Position at);

// Int64, UInt32 and UInt64 with whole numbers (and Doubles for \ and Mod, their fraction
// dropped): in the common kind of the two.
Value WideArithmetic(const BinaryNode &b, const Value &l, const Value &r) {
    if (l.IsWhole() && r.IsWhole()) return WholeOp(b.op, l, r, b.at);
    Value x = l.kind == Kind::Double ? ToScalar(l, Base::Int64, b.a->at) : l;
    Value y = r.kind == Kind::Double ? ToScalar(r, Base::Int64, b.b->at) : r;
    return WholeOp(b.op, x, y, b.at);
}

Value Arithmetic(const BinaryNode &b, const Value &left, const Value &right) {
    Value t1, t2;
    const Value &l = NilAs(left, right, t1), &r = NilAs(right, left, t2);
    if (l.kind == Kind::Nil && r.kind == Kind::Nil) return Value::Integer(0);
    if (!l.IsNumber() || !r.IsNumber()) Mismatch(b, l, r);
    bool whole = b.op == Op::Add || b.op == Op::Subtract || b.op == Op::Multiply || b.op == Op::IntDivide ||
                 b.op == Op::Mod;
    if (whole && (l.IsWide() || r.IsWide()) &&
        ((l.IsWhole() && r.IsWhole()) || b.op == Op::IntDivide || b.op == Op::Mod))
        return WideArithmetic(b, l, r);
    if (b.op == Op::Divide || b.op == Op::IntDivide || b.op == Op::Mod) {
        if (r.Number() == 0) Fail(b.at, "division by zero");
        if (b.op == Op::Divide) return Value::Double(l.Number() / r.Number());
        int32_t x = ToScalar(l, Base::Integer, b.a->at).i, y = ToScalar(r, Base::Integer, b.b->at).i;
        return Value::Integer(Divided(b.op, x, y, b.at));
    }
    if (b.op == Op::Power) return Value::Double(std::pow(l.Number(), r.Number()));
    if (l.kind == Kind::Integer && r.kind == Kind::Integer) {
        uint32_t x = uint32_t(l.i), y = uint32_t(r.i);  // Integer sums wrap, as the host's do
        return Value::Integer(int32_t(b.op == Op::Add ? x + y : b.op == Op::Subtract ? x - y : x * y));
    }
    double x = l.Number(), y = r.Number();
    return Value::Double(b.op == Op::Add ? x + y : b.op == Op::Subtract ? x - y : x * y);
}

Value Logical(const BinaryNode &b, const Value &l, const Value &r) {
    if (l.kind == Kind::Boolean && r.kind == Kind::Boolean) return Value::Boolean((l.i != 0) != (r.i != 0));
    if ((l.IsWide() || r.IsWide()) && l.IsWhole() && r.IsWhole()) return WholeOp(b.op, l, r, b.at);
    if (l.kind != Kind::Integer || r.kind != Kind::Integer) Mismatch(b, l, r);
    return Value::Integer(b.op == Op::And ? l.i & r.i : b.op == Op::Or ? l.i | r.i : l.i ^ r.i);
}

// a Is b: the same object, or both Nil.
Value Identity(const BinaryNode &b, const Value &l, const Value &r) {
    for (const Value *v : {&l, &r})
        if (v->kind != Kind::Object && v->kind != Kind::Nil)
            Fail(b.at, std::string("Is compares objects, got ") + KindName(v->kind));
    return Value::Boolean(l.Ptr() == r.Ptr());
}

Value BinaryEval(const Node &n, Frame &f) {
    const BinaryNode &b = B(n);
    Value l = b.a->eval(*b.a, f);
    bool logical = b.op == Op::And || b.op == Op::Or || b.op == Op::Xor;
    // And and Or on Booleans do not evaluate the right side when the left decides.
    if ((b.op == Op::And || b.op == Op::Or) && l.kind == Kind::Boolean) {
        if ((b.op == Op::And) != (l.i != 0)) return Value::Boolean(l.i != 0);
        Value r = b.b->eval(*b.b, f);
        if (r.kind != Kind::Boolean) Mismatch(b, l, r);
        return r;
    }
    Value r = b.b->eval(*b.b, f);
    if (b.op == Op::Is) return Identity(b, l, r);
    if (IsComparison(b.op)) return Compare(b, l, r);
    if (logical) return Logical(b, l, r);
    if (b.op == Op::Add && l.kind == Kind::String && r.kind == Kind::String) return Join(l, r, f, b.at);
    // A Nil Variant joined to a String reads as "".
    if (b.op == Op::Add && l.kind == Kind::String && r.kind == Kind::Nil) return l;
    if (b.op == Op::Add && l.kind == Kind::Nil && r.kind == Kind::String) return r;
    return Arithmetic(b, l, r);
}

// ---- Operators on values of known types ----

int32_t Divided(Op op, int32_t a, int32_t b, Position at) {
    if (b == 0) Fail(at, "division by zero");
    if (b == -1) return op == Op::Mod ? 0 : int32_t(0u - uint32_t(a));  // no overflow trap
    return op == Op::Mod ? a % b : a / b;
}

template <Op op> int32_t IntResult(int32_t x, int32_t y, Position at) {
    if constexpr (op == Op::Add) return int32_t(uint32_t(x) + uint32_t(y));
    if constexpr (op == Op::Subtract) return int32_t(uint32_t(x) - uint32_t(y));
    if constexpr (op == Op::Multiply) return int32_t(uint32_t(x) * uint32_t(y));
    if constexpr (op == Op::IntDivide || op == Op::Mod) return Divided(op, x, y, at);
    if constexpr (op == Op::And) return x & y;
    if constexpr (op == Op::Or) return x | y;
    if constexpr (op == Op::Xor) return x ^ y;
    return Compared(op, x < y ? -1 : x > y ? 1 : 0);
}

// Where an Integer operand comes from: a variable's slot or a literal, read in place, an
// element of an Integer array variable at an index variable, read in place while it is there,
// or a node.
enum class From { Node, Var, Const, Element };

template <From F> int32_t Operand(const Node *n, int32_t word, Frame &f) {
    if constexpr (F == From::Var) return f.slots[word].i;
    if constexpr (F == From::Const) return word;
    if constexpr (F == From::Element) {
        const ElementNode &e = static_cast<const ElementNode &>(*n);
        int32_t i = f.slots[e.indexSlot].i;
        const ArrayData &a = f.slots[e.arraySlot].Items();
        if (a.Storage() == Layout::Integer && uint32_t(i) < a.Size()) return a.Integers()[i];
    }
    return n->integer(*n, f);  // an element elsewhere, or an index out of bounds, is the node's
}

// The left operand first: the right one may call a method that changes the left one's variable.
template <Op op, From A, From C> int32_t IntOp(const Node &n, Frame &f) {
    const BinaryNode &b = B(n);
    int32_t x = Operand<A>(b.a, b.wordA, f);
    int32_t y = Operand<C>(b.b, b.wordB, f);
    return IntResult<op>(x, y, n.at);
}

From FromOf(const Node *n) {
    return n->integer == VarInt        ? From::Var
           : n->integer == ConstInt    ? From::Const
           : IntegerElementInSlots(*n) ? From::Element
                                       : From::Node;
}

template <Op op, From A> Node::IntFn IntOpRight(From y) {
    switch (y) {
        case From::Var: return IntOp<op, A, From::Var>;
        case From::Const: return IntOp<op, A, From::Const>;
        case From::Element: return IntOp<op, A, From::Element>;
        default: return IntOp<op, A, From::Node>;
    }
}

// The Integer operator for where its operands come from.
template <Op op> Node::IntFn IntOpFor(const Node *a, const Node *b) {
    From y = FromOf(b);
    switch (FromOf(a)) {
        case From::Var: return IntOpRight<op, From::Var>(y);
        case From::Const: return IntOpRight<op, From::Const>(y);
        case From::Element: return IntOpRight<op, From::Element>(y);
        default: return IntOpRight<op, From::Node>(y);
    }
}

template <Op op> double NumOp(const Node &n, Frame &f) {
    const BinaryNode &b = B(n);
    double x = b.a->number(*b.a, f), y = b.b->number(*b.b, f);
    if constexpr (op == Op::Add) return x + y;
    if constexpr (op == Op::Subtract) return x - y;
    if constexpr (op == Op::Multiply) return x * y;
    if constexpr (op == Op::Power) return std::pow(x, y);
    if (y == 0) Fail(n.at, "division by zero");  // for Doubles too
    return x / y;
}

// Where a number operand comes from: a Double variable's slot, an Integer variable's slot or a
// literal, read in place, or a node.
enum class NumFrom { Node, Var, IntVar, Const };

template <NumFrom F> double NumOperand(const Node *n, int32_t word, double number, Frame &f) {
    if constexpr (F == NumFrom::Var) return f.slots[word].d;
    if constexpr (F == NumFrom::IntVar) return f.slots[word].i;
    if constexpr (F == NumFrom::Const) return number;
    return n->number(*n, f);
}

template <Op op> double NumResult(double x, double y) {
    if constexpr (op == Op::Add) return x + y;
    if constexpr (op == Op::Subtract) return x - y;
    return x * y;
}

template <Op op, NumFrom A, NumFrom C> double NumOpFrom(const Node &n, Frame &f) {
    const BinaryNode &b = B(n);
    double x = NumOperand<A>(b.a, b.wordA, b.numberA, f), y = NumOperand<C>(b.b, b.wordB, b.numberB, f);
    return NumResult<op>(x, y);
}

// A left operand read in place and a right one that calls nothing, so that nothing it does can
// change the left one's variable: the right one first. The left is then read last, straight into
// the sum, and `d = d + i * 0.5` waits on its variable's last value once a turn, not twice.
template <Op op, NumFrom A> double NumOpRightFirst(const Node &n, Frame &f) {
    const BinaryNode &b = B(n);
    double y = b.b->number(*b.b, f);
    return NumResult<op>(NumOperand<A>(b.a, b.wordA, b.numberA, f), y);
}

NumFrom NumFromOf(const Node *n) {
    return n->number == VarNum      ? NumFrom::Var
           : n->number == VarIntNum ? NumFrom::IntVar
           : n->number == ConstNum  ? NumFrom::Const
                                    : NumFrom::Node;
}

template <Op op, NumFrom A> Node::NumFn NumOpRight(const Node *b) {
    switch (NumFromOf(b)) {
        case NumFrom::Var: return NumOpFrom<op, A, NumFrom::Var>;
        case NumFrom::IntVar: return NumOpFrom<op, A, NumFrom::IntVar>;
        case NumFrom::Const: return NumOpFrom<op, A, NumFrom::Const>;
        default:
            if (A != NumFrom::Node && !b->calls) return NumOpRightFirst<op, A>;
            return NumOpFrom<op, A, NumFrom::Node>;
    }
}

// + - * of two numbers, one of them a Double, for where the operands come from.
template <Op op> Node::NumFn NumOpFor(const Node *a, const Node *b) {
    switch (NumFromOf(a)) {
        case NumFrom::Var: return NumOpRight<op, NumFrom::Var>(b);
        case NumFrom::IntVar: return NumOpRight<op, NumFrom::IntVar>(b);
        case NumFrom::Const: return NumOpRight<op, NumFrom::Const>(b);
        default: return NumOpRight<op, NumFrom::Node>(b);
    }
}

// \ and Mod of numbers that may be Doubles: each operand to an Integer at its own place.
template <Op op> int32_t IntOfNumbers(const Node &n, Frame &f) {
    const BinaryNode &b = B(n);
    double x = b.a->number(*b.a, f), y = b.b->number(*b.b, f);
    if (y == 0) Fail(n.at, "division by zero");
    return Divided(op, Truncated(x, b.a->at), Truncated(y, b.b->at), n.at);
}

template <Op op> int32_t NumCompare(const Node &n, Frame &f) {
    const BinaryNode &b = B(n);
    double x = b.a->number(*b.a, f), y = b.b->number(*b.b, f);
    return NumbersCompared(op, x, y);
}

// The left operand of two: lent from where it lives only when nothing the right one runs can change
// it (a call may store into its variable), else a copy taken before the right one runs.
const Value &Left(const BinaryNode &b, Frame &f, Value &tmp) {
    if (b.a->ref && !b.b->calls) return *b.a->ref(*b.a, f);
    tmp = b.a->eval(*b.a, f);
    return tmp;
}

template <Op op> int32_t TextCompare(const Node &n, Frame &f) {
    const BinaryNode &b = B(n);
    Value t1, t2;
    const Value &l = Left(b, f, t1), &r = Borrow(*b.b, f, t2);
    return Compared(op, CompareText(l, r));
}

int32_t BoolAnd(const Node &n, Frame &f) {
    return B(n).a->integer(*B(n).a, f) && B(n).b->integer(*B(n).b, f);
}
int32_t BoolOr(const Node &n, Frame &f) { return B(n).a->integer(*B(n).a, f) || B(n).b->integer(*B(n).b, f); }
int32_t BoolXor(const Node &n, Frame &f) {
    bool x = B(n).a->integer(*B(n).a, f) != 0;
    return x != (B(n).b->integer(*B(n).b, f) != 0);
}
int32_t BoolEqual(const Node &n, Frame &f) {
    int32_t x = B(n).a->integer(*B(n).a, f);
    return x == B(n).b->integer(*B(n).b, f);
}
int32_t BoolDiffer(const Node &n, Frame &f) { return !BoolEqual(n, f); }

Value Concat(const Node &n, Frame &f) {
    const BinaryNode &b = B(n);
    Value t1, t2;
    const Value &l = Left(b, f, t1), &r = Borrow(*b.b, f, t2);
    return Join(l, r, f, n.at);
}

// Joining makes a new host string: the bytes as they are, tagged with the encoding both sides
// share (UTF-8 when they differ).
Value Join(const Value &l, const Value &r, Frame &f, Position at) {
    size_t n = l.Length(), m = r.Length();
    if (n + m < n || n + m >= 0x7FFFFFF0u)
        Fail(at,
             "out of memory: no room for a String of " + std::to_string(double(n) + double(m)) + " bytes");
    uint32_t encoding = JoinedEncoding(l, r);
    std::string joined;
    try {
        joined.reserve(n + m);
    } catch (const std::bad_alloc &) {
        Fail(at, "out of memory: no room for a String of " + std::to_string(n + m) + " bytes");
    }
    joined.append(l.Bytes(), n).append(r.Bytes(), m);
    return NewString(f.cx.binding.host(), joined, encoding, at);
}

// One operator on operands of known types: what it gives and the function that gives it.
struct Typing {
    Op op;
    Static result;
    Node::IntFn integer;
    Node::NumFn number;
    Node::IntFn (*pick)(const Node *a, const Node *b);  // the Integer function by its operands
};

#define ROW(op, result, i, d) \
    { Op::op, Static::result, i, d, nullptr }
#define PICK(op, result) \
    { Op::op, Static::result, nullptr, nullptr, IntOpFor<Op::op> }
#define COMPARISONS(F)                                                                            \
    ROW(Equal, Boolean, F<Op::Equal>, nullptr), ROW(NotEqual, Boolean, F<Op::NotEqual>, nullptr), \
        ROW(Less, Boolean, F<Op::Less>, nullptr), ROW(Greater, Boolean, F<Op::Greater>, nullptr), \
        ROW(LessEqual, Boolean, F<Op::LessEqual>, nullptr),                                       \
        ROW(GreaterEqual, Boolean, F<Op::GreaterEqual>, nullptr)
const Typing kIntegerOps[] = {
    PICK(Add, Integer),       PICK(Subtract, Integer),     PICK(Multiply, Integer), PICK(IntDivide, Integer),
    PICK(Mod, Integer),       PICK(And, Integer),          PICK(Or, Integer),       PICK(Xor, Integer),
    PICK(Equal, Boolean),     PICK(NotEqual, Boolean),     PICK(Less, Boolean),     PICK(Greater, Boolean),
    PICK(LessEqual, Boolean), PICK(GreaterEqual, Boolean),
};
const Typing kNumberOps[] = {
    ROW(Add, Double, nullptr, NumOp<Op::Add>),
    ROW(Subtract, Double, nullptr, NumOp<Op::Subtract>),
    ROW(Multiply, Double, nullptr, NumOp<Op::Multiply>),
    ROW(Divide, Double, nullptr, NumOp<Op::Divide>),
    ROW(Power, Double, nullptr, NumOp<Op::Power>),
    ROW(IntDivide, Integer, IntOfNumbers<Op::IntDivide>, nullptr),
    ROW(Mod, Integer, IntOfNumbers<Op::Mod>, nullptr),
    COMPARISONS(NumCompare),
};
const Typing kTextOps[] = {
    ROW(Add, String, nullptr, nullptr),  // joined by Concat
    COMPARISONS(TextCompare),
};
const Typing kBooleanOps[] = {
    ROW(And, Boolean, BoolAnd, nullptr),         ROW(Or, Boolean, BoolOr, nullptr),
    ROW(Xor, Boolean, BoolXor, nullptr),         ROW(Equal, Boolean, BoolEqual, nullptr),
    ROW(NotEqual, Boolean, BoolDiffer, nullptr),
};
#undef COMPARISONS
#undef PICK
#undef ROW

template <size_t N> bool SetFrom(BinaryNode &n, const Typing (&table)[N]) {
    for (const Typing &t : table)
        if (t.op == n.op) {
            if (t.result == Static::String) {
                n.type = Static::String;
                n.eval = Concat;
            } else {
                Typed(n, t.result, t.pick ? t.pick(n.a, n.b) : t.integer, t.number);
            }
            return true;
        }
    return false;
}

// x = Nil, x <> Nil: whether x is Nil, whatever a Variant holds (a Variant holding 0 or "" is not
// Nil); a value of a type that is never Nil cannot be compared with it.
int32_t NilTestInt(const Node &n, Frame &f) {
    const BinaryNode &b = B(n);
    Value l = b.a->eval(*b.a, f), r = b.b->eval(*b.b, f);
    for (const Node *side : {b.a, b.b})
        if (side->type != Static::Any && side->type != Static::Nil && side->type != Static::Object)
            Fail(n.at, std::string("type mismatch: cannot compare ") + KindName(l.kind) + " with " +
                           KindName(r.kind));
    bool same = l.kind == Kind::Nil && r.kind == Kind::Nil;
    return b.op == Op::Equal ? same : !same;
}

int32_t NegateInt(const Node &n, Frame &f) { return int32_t(0u - uint32_t(U(n).a->integer(*U(n).a, f))); }
double NegateNum(const Node &n, Frame &f) { return -U(n).a->number(*U(n).a, f); }
int32_t NotBool(const Node &n, Frame &f) { return !U(n).a->integer(*U(n).a, f); }
int32_t NotInt(const Node &n, Frame &f) { return ~U(n).a->integer(*U(n).a, f); }

// ---- Casts and IsA ----

struct ClassTestNode : Node {
    const Node *value = nullptr;
    const ClassInfo *cls = nullptr;  // IsA: null for Object
    std::string name;                // the class as written
};

Value CastEval(const Node &n, Frame &f) {
    const ClassTestNode &c = static_cast<const ClassTestNode &>(n);
    Value v = c.value->eval(*c.value, f);
    if (v.kind == Kind::Nil || (v.kind == Kind::Object && ClassIs(v.cls, c.cls))) return v;
    Fail(n.at, "cannot cast " + f.cx.binding.ClassName(v) + " to " + c.name);
}

int32_t IsAInt(const Node &n, Frame &f) {
    const ClassTestNode &c = static_cast<const ClassTestNode &>(n);
    Value tmp;
    const Value &v = Borrow(*c.value, f, tmp);
    if (v.kind == Kind::Nil) return 0;
    if (v.kind != Kind::Object)
        Fail(n.at, std::string("IsA needs an object, got ") + f.cx.binding.ClassName(v));
    return !c.cls || ClassIs(v.cls, c.cls);
}

Value ErrorEval(const Node &n, Frame &f) {
    const ErrorNode &e = static_cast<const ErrorNode &>(n);
    for (const Node *first : e.first) first->eval(*first, f);
    Fail(n.at, e.message);
}

}  // namespace

uint32_t JoinedEncoding(const Value &l, const Value &r) {
    if (!l.Length()) return r.Encoding();
    return !r.Length() || l.Encoding() == r.Encoding() ? l.Encoding() : kEncodingUTF8;
}

Value JoinStrings(const Value &l, const Value &r, Frame &f, Position at) { return Join(l, r, f, at); }

std::vector<const BinaryNode *> JoinsOnto(const Node &n, int32_t slot) {
    std::vector<const BinaryNode *> joins;
    const Node *left = &n;
    for (; left->eval == Concat; left = B(*left).a) joins.push_back(&B(*left));
    if (left->ref != VarRef || static_cast<const VarNode *>(left)->slot != slot) return {};
    std::reverse(joins.begin(), joins.end());
    return joins;
}

bool Equal(const Value &a, const Value &b) {
    if ((a.IsWide() || b.IsWide()) && a.IsWhole() && b.IsWhole()) return CompareWhole(a, b) == 0;
    if (a.IsNumber() && b.IsNumber()) return a.Number() == b.Number();
    if (a.kind == Kind::String && b.kind == Kind::String) return CompareText(a, b) == 0;
    if ((a.kind == Kind::Object || a.kind == Kind::Nil) && (b.kind == Kind::Object || b.kind == Kind::Nil))
        return SameObject(a, b);
    return a.kind == b.kind && (a.kind == Kind::Boolean || a.kind == Kind::Color) && a.i == b.i;
}

int CompareStrings(const Value &a, const Value &b) { return CompareText(a, b); }

Static StaticOf(Base b) {
    switch (b) {
        case Base::Integer:
        case Base::Int8:  // the narrower integer types are held as Integers
        case Base::Int16:
        case Base::UInt8:
        case Base::UInt16: return Static::Integer;
        case Base::Double:
        case Base::Single: return Static::Double;
        case Base::Boolean: return Static::Boolean;
        case Base::Color: return Static::Color;
        case Base::String: return Static::String;
        case Base::Object: return Static::Object;
        default: return Static::Any;
    }
}

Static StaticOf(const TypeTag &t) { return t.array ? Static::Array : StaticOf(t.base); }

Node *MakeConst(Program &p, Value v, Position at) {
    ConstNode *n = p.Make<ConstNode>();
    n->at = at;
    n->eval = ConstEval;
    n->ref = ConstRef;
    switch (v.kind) {
        case Kind::Integer: Typed(*n, Static::Integer, ConstInt); break;
        case Kind::Double: Typed(*n, Static::Double, nullptr, ConstNum); break;
        case Kind::Boolean: Typed(*n, Static::Boolean, ConstInt); break;
        case Kind::Color: Typed(*n, Static::Color, ConstInt); break;
        case Kind::String: n->type = Static::String; break;
        case Kind::Nil: n->type = Static::Nil; break;
        default: n->type = Static::Any; break;  // Int64, UInt32, UInt64
    }
    n->eval = ConstEval;
    n->value = std::move(v);
    return n;
}

Node *MakeVar(Program &p, int32_t slot, const TypeTag &type, Position at) {
    VarNode *n = p.Make<VarNode>();
    n->slot = slot;
    n->at = at;
    Static t = StaticOf(type);
    if (t == Static::Integer || t == Static::Boolean || t == Static::Color) Typed(*n, t, VarInt);
    if (t == Static::Integer) n->number = VarIntNum;
    if (t == Static::Double) Typed(*n, t, nullptr, VarNum);
    n->type = t;
    n->element = type.Element();
    n->eval = VarEval;
    n->ref = VarRef;
    return n;
}

Node *MakeUnary(Program &p, Op op, const Node *a, Position at) {
    if (op == Op::Plus && IsNumber(a->type)) return const_cast<Node *>(a);
    // A minus before a whole literal is part of it, as in the host: -2147483648 is the lowest
    // Integer and -9223372036854775808 the lowest Int64, not the negation of a wider literal.
    if (op == Op::Negate && a->eval == ConstEval) {
        const Value &v = static_cast<const ConstNode *>(a)->value;
        if (v.kind == Kind::Int64 && v.l == 2147483648) return MakeConst(p, Value::Integer(INT32_MIN), at);
        if (v.kind == Kind::UInt64 && v.u == 9223372036854775808ull)
            return MakeConst(p, Value::Int64(INT64_MIN), at);
    }
    UnaryNode *n = p.Make<UnaryNode>();
    n->a = a;
    n->op = op;
    n->at = at;
    n->calls = a->calls;
    n->eval = UnaryEval;
    if (op == Op::Negate && a->type == Static::Integer) Typed(*n, Static::Integer, NegateInt);
    if (op == Op::Negate && a->type == Static::Double) Typed(*n, Static::Double, nullptr, NegateNum);
    if (op == Op::Not && a->type == Static::Boolean) Typed(*n, Static::Boolean, NotBool);
    if (op == Op::Not && a->type == Static::Integer) Typed(*n, Static::Integer, NotInt);
    return n;
}

Node *MakeBinary(Program &p, Op op, const Node *a, const Node *b, Position at) {
    BinaryNode *n = p.Make<BinaryNode>();
    n->a = a;
    n->b = b;
    n->op = op;
    n->at = at;
    n->calls = a->calls || b->calls;
    auto words = [](const Node *side, int32_t &word, double &number) {
        if (auto *v = dynamic_cast<const VarNode *>(side)) word = v->slot;
        if (auto *k = dynamic_cast<const ConstNode *>(side)) {
            Kind kind = k->value.kind;
            if (kind == Kind::Integer || kind == Kind::Boolean || kind == Kind::Color) word = k->value.i;
            if (k->value.IsNumber()) number = k->value.Number();
        }
    };
    words(a, n->wordA, n->numberA);
    words(b, n->wordB, n->numberB);
    Static x = a->type, y = b->type;
    if ((op == Op::Equal || op == Op::NotEqual) && (x == Static::Nil || y == Static::Nil)) {
        Typed(*n, Static::Boolean, NilTestInt);
        return n;
    }
    bool typed = (x == Static::Integer && y == Static::Integer && SetFrom(*n, kIntegerOps)) ||
                 (IsNumber(x) && IsNumber(y) && SetFrom(*n, kNumberOps)) ||
                 (x == Static::Boolean && y == Static::Boolean && SetFrom(*n, kBooleanOps)) ||
                 (x == Static::String && y == Static::String && SetFrom(*n, kTextOps));
    if (!typed) {
        n->type = Static::Any;
        n->eval = BinaryEval;
    }
    if (n->type == Static::Double && n->number == NumOp<Op::Add>) n->number = NumOpFor<Op::Add>(a, b);
    if (n->type == Static::Double && n->number == NumOp<Op::Subtract>)
        n->number = NumOpFor<Op::Subtract>(a, b);
    if (n->type == Static::Double && n->number == NumOp<Op::Multiply>)
        n->number = NumOpFor<Op::Multiply>(a, b);
    return n;
}

Node *MakeCast(Program &p, const ClassInfo *cls, std::string name, const Node *value, Position at) {
    ClassTestNode *n = p.Make<ClassTestNode>();
    n->at = at;
    n->value = value;
    n->cls = cls;
    n->name = std::move(name);
    n->calls = value->calls;
    n->eval = CastEval;
    n->type = Static::Object;
    return n;
}

Node *MakeIsA(Program &p, const ClassInfo *cls, const Node *value, Position at) {
    ClassTestNode *n = p.Make<ClassTestNode>();
    n->at = at;
    n->value = value;
    n->cls = cls;
    n->calls = value->calls;
    Typed(*n, Static::Boolean, IsAInt);
    return n;
}

Node *MakeError(Program &p, Position at, std::string message, std::vector<const Node *> first) {
    ErrorNode *n = p.Make<ErrorNode>();
    n->at = at;
    n->first = std::move(first);
    n->message = std::move(message);
    n->eval = ErrorEval;
    p.errors.push_back(ScriptError{at, n->message});
    for (const Node *x : n->first) n->calls = n->calls || x->calls;
    return n;
}

}  // namespace zrk::script
