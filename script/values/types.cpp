// Declared types: the scalar ones by name, what a value costs as a parameter of a type, and the
// conversions a store or a call makes.
#include "values/types.h"

#include "values/array.h"
#include "model.h"

#include <cmath>
#include <vector>

namespace zrk::script {

namespace {

struct ScalarRow {
    const char *name;
    Base base;
};

// The first row of a type gives its title; Int32 is Integer and Byte is UInt8, as in the host.
const ScalarRow kScalarTypes[] = {
    {"Integer", Base::Integer}, {"Double", Base::Double}, {"Single", Base::Single},
    {"Boolean", Base::Boolean}, {"Color", Base::Color},   {"String", Base::String},
    {"Variant", Base::Variant}, {"Int32", Base::Integer}, {"Int8", Base::Int8},
    {"Int16", Base::Int16},     {"Int64", Base::Int64},   {"UInt8", Base::UInt8},
    {"Byte", Base::UInt8},      {"UInt16", Base::UInt16}, {"UInt32", Base::UInt32},
    {"UInt64", Base::UInt64},
};

// The lowest and highest value of each integer type but Integer, as Doubles (2^63 and 2^64 for
// the 64-bit ones, the first values beyond them, which a Double holds exactly).
struct IntegerRange {
    Base base;
    double low, beyond;
};
const IntegerRange kIntegerRanges[] = {
    {Base::Int8, -128.0, 128.0},
    {Base::Int16, -32768.0, 32768.0},
    {Base::Int64, -9223372036854775808.0, 9223372036854775808.0},
    {Base::UInt8, 0.0, 256.0},
    {Base::UInt16, 0.0, 65536.0},
    {Base::UInt32, 0.0, 4294967296.0},
    {Base::UInt64, 0.0, 18446744073709551616.0},
};

// A Double as a value of an integer type other than Integer: its fraction dropped, and an error
// when the whole number left is outside the type (a Double is converted, never wrapped).
Value TruncatedTo(double d, Base b, Position at) {
    for (const IntegerRange &r : kIntegerRanges) {
        if (r.base != b) continue;
        double whole = std::trunc(d);
        if (!(whole >= r.low && whole < r.beyond))
            throw ScriptError{at, "value " + FormatNumber(d) + " is out of the " + ScalarTitle(b) + " range"};
        return Wrapped(b == Base::UInt64 ? uint64_t(whole) : uint64_t(int64_t(whole)), b);
    }
    return Value::Integer(Truncated(d, at));
}

[[noreturn]] void Mismatch(Base b, const Value &v, Position at) {
    throw ScriptError{at,
                      std::string("type mismatch: expected ") + ScalarTitle(b) + ", got " + KindName(v.kind)};
}

// A value as an integer type it is not already of: a whole number of another width, or a Double.
int FitWhole(const Value &v) { return v.IsWhole() ? 1 : v.kind == Kind::Double ? 2 : -1; }

}  // namespace

bool ScalarTypeNamed(const std::string &name, TypeTag &out) {
    for (const ScalarRow &row : kScalarTypes)
        if (SameWord(name, row.name)) {
            out = TypeTag{row.base, nullptr, false};
            return true;
        }
    return false;
}

const char *ScalarTitle(Base b) {
    for (const ScalarRow &row : kScalarTypes)
        if (row.base == b) return row.name;
    return "";
}

std::vector<std::string> ScalarTypeNames() {
    std::vector<std::string> names;
    for (const ScalarRow &row : kScalarTypes) names.push_back(row.name);
    return names;
}

bool ClassIs(const ClassInfo *c, const ClassInfo *target) {
    for (; c; c = c->super)
        if (c == target) return true;
    return false;
}

bool SameType(const TypeTag &a, const TypeTag &b) {
    return a.base == b.base && a.cls == b.cls && a.unknown == b.unknown && a.array == b.array;
}

int Fit(const Value &v, const TypeTag &t) {
    Kind k = v.kind;
    if (t.array || k == Kind::Array)
        return t.array && k == Kind::Array && SameType(v.Items().element, t.Element()) ? 0 : -1;
    switch (t.base) {
        case Base::Integer:
            return k == Kind::Integer ? 0 : k == Kind::Color || v.IsWide() ? 1 : k == Kind::Double ? 2 : -1;
        case Base::Double:
        case Base::Single: return k == Kind::Double ? 0 : v.IsWhole() ? 1 : -1;
        case Base::Boolean: return k == Kind::Boolean ? 0 : -1;
        case Base::Color: return k == Kind::Color ? 0 : k == Kind::Integer ? 1 : -1;
        case Base::String: return k == Kind::String ? 0 : -1;
        case Base::Variant: return 0;
        case Base::Object:
            if (k == Kind::Nil) return 0;
            if (k != Kind::Object || t.unknown) return -1;
            if (!t.cls) return 1;
            return ClassIs(v.cls, t.cls) ? 0 : -1;
        case Base::Int64: return k == Kind::Int64 ? 0 : FitWhole(v);
        case Base::UInt32: return k == Kind::UInt32 ? 0 : FitWhole(v);
        case Base::UInt64: return k == Kind::UInt64 ? 0 : FitWhole(v);
        case Base::Int8:
        case Base::Int16:
        case Base::UInt8:
        case Base::UInt16: return FitWhole(v);
        case Base::None: break;
    }
    return -1;
}

uint64_t WholeBits(const Value &v) {
    switch (v.kind) {
        case Kind::Integer: return uint64_t(int64_t(v.i));
        case Kind::UInt64: return v.u;
        default: return uint64_t(v.l);
    }
}

Value Wrapped(uint64_t bits, Base b) {
    switch (b) {
        case Base::Int8: return Value::Integer(int8_t(uint8_t(bits)));
        case Base::Int16: return Value::Integer(int16_t(uint16_t(bits)));
        case Base::UInt8: return Value::Integer(int32_t(uint8_t(bits)));
        case Base::UInt16: return Value::Integer(int32_t(uint16_t(bits)));
        case Base::UInt32: return Value::UInt32(uint32_t(bits));
        case Base::Int64: return Value::Int64(int64_t(bits));
        case Base::UInt64: return Value::UInt64(bits);
        default: return Value::Integer(int32_t(uint32_t(bits)));
    }
}

int32_t Truncated(double d, Position at) {
    if (!(d > -2147483649.0 && d < 2147483648.0))
        throw ScriptError{at, "value " + FormatNumber(d) + " is out of the Integer range"};
    return int32_t(d);
}

Value ToScalar(const Value &v, Base b, Position at) {
    if (Fit(v, TypeTag{b, nullptr, false}) < 0) Mismatch(b, v, at);
    if (IsIntegerType(b)) {
        if (v.kind == Kind::Double) return TruncatedTo(v.d, b, at);
        if (b == Base::Integer && v.kind == Kind::Integer) return v;
        return v.kind == Kind::Color ? Value::Integer(v.i) : Wrapped(WholeBits(v), b);
    }
    switch (b) {
        case Base::Double: return Value::Double(v.Number());
        case Base::Single: return Value::Double(double(float(v.Number())));
        case Base::Color: return Value::Color(uint32_t(v.i));
        default: return v;
    }
}

Value DefaultOf(const TypeTag &t) {
    if (t.array) return NewArray(t.Element(), 0, Position{});
    switch (t.base) {
        case Base::Integer:
        case Base::Int8:
        case Base::Int16:
        case Base::UInt8:
        case Base::UInt16: return Value::Integer(0);
        case Base::Int64: return Value::Int64(0);
        case Base::UInt32: return Value::UInt32(0);
        case Base::UInt64: return Value::UInt64(0);
        case Base::Double:
        case Base::Single: return Value::Double(0);
        case Base::Boolean: return Value::Boolean(false);
        case Base::Color: return Value::Color(0);
        case Base::String: return Value::String(nullptr);
        default: return Value();
    }
}

}  // namespace zrk::script
