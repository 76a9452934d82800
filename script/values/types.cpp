// Declared types: the scalar ones by name, what a value costs as a parameter of a type, and the
// conversions a store or a call makes.
#include "values/types.h"

#include "values/array.h"
#include "model.h"

#include <vector>

namespace zrk::script {

namespace {

struct ScalarRow {
    const char *name;
    Base base;
};

const ScalarRow kScalarTypes[] = {
    {"Integer", Base::Integer}, {"Double", Base::Double}, {"Single", Base::Single},
    {"Boolean", Base::Boolean}, {"Color", Base::Color},   {"String", Base::String},
    {"Variant", Base::Variant},
};

[[noreturn]] void Mismatch(Base b, const Value &v, Position at) {
    throw ScriptError{at,
                      std::string("type mismatch: expected ") + ScalarTitle(b) + ", got " + KindName(v.kind)};
}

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
        case Base::Integer: return k == Kind::Integer ? 0 : k == Kind::Color ? 1 : k == Kind::Double ? 2 : -1;
        case Base::Double:
        case Base::Single: return k == Kind::Double ? 0 : k == Kind::Integer ? 1 : -1;
        case Base::Boolean: return k == Kind::Boolean ? 0 : -1;
        case Base::Color: return k == Kind::Color ? 0 : k == Kind::Integer ? 1 : -1;
        case Base::String: return k == Kind::String ? 0 : -1;
        case Base::Variant: return 0;
        case Base::Object:
            if (k == Kind::Nil) return 0;
            if (k != Kind::Object || t.unknown) return -1;
            if (!t.cls) return 1;
            return ClassIs(v.cls, t.cls) ? 0 : -1;
        case Base::None: break;
    }
    return -1;
}

int32_t Truncated(double d, Position at) {
    if (!(d > -2147483649.0 && d < 2147483648.0))
        throw ScriptError{at, "value " + FormatNumber(d) + " is out of the Integer range"};
    return int32_t(d);
}

Value ToScalar(const Value &v, Base b, Position at) {
    if (Fit(v, TypeTag{b, nullptr, false}) < 0) Mismatch(b, v, at);
    switch (b) {
        case Base::Integer: return Value::Integer(v.kind == Kind::Double ? Truncated(v.d, at) : v.i);
        case Base::Double: return Value::Double(v.Number());
        case Base::Single: return Value::Double(double(float(v.Number())));
        case Base::Color: return Value::Color(uint32_t(v.i));
        default: return v;
    }
}

Value DefaultOf(const TypeTag &t) {
    if (t.array) return NewArray(t.Element(), 0, Position{});
    switch (t.base) {
        case Base::Integer: return Value::Integer(0);
        case Base::Double:
        case Base::Single: return Value::Double(0);
        case Base::Boolean: return Value::Boolean(false);
        case Base::Color: return Value::Color(0);
        case Base::String: return Value::String(nullptr);
        default: return Value();
    }
}

}  // namespace zrk::script
