// Whole numbers of every width: each operation on the 64 bits of its operands, a negative one
// sign-extended, and the result cut back to the width of the kind it is worked in.
#include "eval/integers.h"

#include "eval/nodes.h"

namespace zrk::script {

namespace {

// Any kind not listed comes out as Integer, so a new width needs its own case here.
Base BaseOf(Kind k) {
    switch (k) {
        case Kind::Int64: return Base::Int64;
        case Kind::UInt32: return Base::UInt32;
        case Kind::UInt64: return Base::UInt64;
        default: return Base::Integer;
    }
}

bool Signed(Kind k) { return k == Kind::Integer || k == Kind::Int64; }

// The operand's bits as the kind `k` reads them: its low 32 bits, zero-extended, for UInt32.
uint64_t BitsIn(const Value &v, Kind k) {
    uint64_t bits = WholeBits(v);
    return k == Kind::UInt32 ? uint64_t(uint32_t(bits)) : bits;
}

Value Divided(Op op, Kind k, uint64_t x, uint64_t y, Position at) {
    // Only the divisor's bits within the kind's width decide whether it is zero.
    uint64_t width = k == Kind::UInt32 || k == Kind::Integer ? 0xFFFFFFFFull : ~0ull;
    if ((y & width) == 0) throw ScriptError{at, "division by zero"};
    if (!Signed(k)) return Wrapped(op == Op::Mod ? x % y : x / y, BaseOf(k));
    int64_t a = int64_t(x), b = int64_t(y);
    // The unsigned 0 - x wraps, so the lowest Int64 divided by -1 gives itself back; Mod by -1 is
    // 0 for every x.
    if (b == -1) return Wrapped(op == Op::Mod ? 0 : 0 - x, BaseOf(k));  // no overflow trap
    return Wrapped(uint64_t(op == Op::Mod ? a % b : a / b), BaseOf(k));
}

struct NumberCastNode : Node {
    const Node *value = nullptr;
    Base base = Base::Integer;
};

Value CastEval(const Node &n, Frame &f) {
    const NumberCastNode &c = static_cast<const NumberCastNode &>(n);
    Value tmp;
    const Value &v = Borrow(*c.value, f, tmp);
    return v.kind == Kind::Nil ? DefaultOf(TypeTag{c.base}) : ToScalar(v, c.base, n.at);
}
// Reads the Integer field unchecked, so MakeNumberCast sets this function only for a cast to
// Integer.
int32_t CastInt(const Node &n, Frame &f) { return CastEval(n, f).i; }
double CastNum(const Node &n, Frame &f) { return CastEval(n, f).Number(); }

}  // namespace

Node *MakeNumberCast(Program &p, Base b, const Node *value, Position at) {
    NumberCastNode *n = p.Make<NumberCastNode>();
    n->at = at;
    n->value = value;
    n->base = b;
    // A call inside the cast must stay visible: Evaluated lends a variable only when no later
    // argument calls anything.
    n->calls = value->calls;
    n->eval = CastEval;
    n->type = StaticOf(b);
    if (n->type == Static::Integer) n->integer = CastInt;
    // SetMethodCall tests whether number is set, so casts to other types leave it alone and go
    // through eval.
    if (n->type == Static::Integer || n->type == Static::Double) n->number = CastNum;
    return n;
}

Kind CommonKind(Kind a, Kind b) {
    // The first match wins, so the order is the rule: Int64 with UInt32 gives Int64, which holds
    // every UInt32.
    for (Kind k : {Kind::UInt64, Kind::Int64, Kind::UInt32})
        if (a == k || b == k) return k;
    return Kind::Integer;
}

Value WholeOp(Op op, const Value &l, const Value &r, Position at) {
    Kind k = CommonKind(l.kind, r.kind);
    uint64_t x = BitsIn(l, k), y = BitsIn(r, k);
    switch (op) {
        case Op::Add: return Wrapped(x + y, BaseOf(k));
        case Op::Subtract: return Wrapped(x - y, BaseOf(k));
        case Op::Multiply: return Wrapped(x * y, BaseOf(k));
        case Op::And: return Wrapped(x & y, BaseOf(k));
        case Op::Or: return Wrapped(x | y, BaseOf(k));
        case Op::Xor: return Wrapped(x ^ y, BaseOf(k));
        // Every other operator lands here, and Divided gives a quotient for all but Mod.
        default: return Divided(op, k, x, y, at);
    }
}

Value WholeNegate(const Value &v) { return Wrapped(0 - WholeBits(v), BaseOf(v.kind)); }
Value WholeNot(const Value &v) { return Wrapped(~WholeBits(v), BaseOf(v.kind)); }

int CompareWhole(const Value &a, const Value &b) {
    // An unsigned operand never counts as negative, so Int64 -1 is below the largest UInt64
    // although their bits are equal.
    bool x = Signed(a.kind) && int64_t(WholeBits(a)) < 0, y = Signed(b.kind) && int64_t(WholeBits(b)) < 0;
    if (x != y) return x ? -1 : 1;
    uint64_t p = WholeBits(a), q = WholeBits(b);  // both negative or both not: the bits order them
    return p < q ? -1 : p > q ? 1 : 0;
}

std::string WholeText(const Value &v) {
    switch (v.kind) {
        case Kind::UInt64: return std::to_string(v.u);
        case Kind::Int64:
        // A UInt32 is read from the 64-bit field, since 4294967295 read as 32 signed bits would
        // print as -1.
        case Kind::UInt32: return std::to_string(v.l);
        default: return std::to_string(v.i);
    }
}

}  // namespace zrk::script
