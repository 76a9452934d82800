// Script values: reference holding, and the conversions between the scalar types.
#include "value.h"

#include "convert.h"
#include "host.h"

#include <cmath>
#include <cstdio>

namespace zrk::script {

Ref::Ref(const Ref &o) : p_(o.p_) {
    if (p_) Host::Current().Lock(p_);
}

Ref::~Ref() {
    if (p_) Host::Current().Release(p_);
}

const char *KindName(Kind k) {
    switch (k) {
        case Kind::Nil: return "Nil";
        case Kind::Integer: return "Integer";
        case Kind::Double: return "Double";
        case Kind::Boolean: return "Boolean";
        case Kind::Color: return "Color";
        case Kind::String: return "String";
        case Kind::Object: return "Object";
    }
    return "?";
}

bool IsScalarType(const std::string &t) {
    return t == "integer" || t == "double" || t == "single" || t == "boolean" || t == "color" ||
           t == "string";
}

int ScalarFit(const Value &v, const std::string &t) {
    if (t == "integer")
        return v.kind == Kind::Integer ? 0 : v.kind == Kind::Color ? 1 : v.kind == Kind::Double ? 2 : -1;
    if (t == "double" || t == "single") return v.kind == Kind::Double ? 0 : v.kind == Kind::Integer ? 1 : -1;
    if (t == "boolean") return v.kind == Kind::Boolean ? 0 : -1;
    if (t == "color") return v.kind == Kind::Color ? 0 : v.kind == Kind::Integer ? 1 : -1;
    if (t == "string") return v.kind == Kind::String ? 0 : -1;
    return -1;
}

// Doubles become Integers by dropping the fraction; beyond 32 bits there is no Integer.
static int32_t Truncated(double d) {
    if (!(d > -2147483649.0 && d < 2147483648.0))
        throw ScriptError{{0, 0}, "value " + FormatNumber(d) + " is out of the Integer range"};
    return int32_t(d);
}

Value ToScalar(const Value &v, const std::string &t) {
    if (ScalarFit(v, t) < 0)
        throw ScriptError{
            {0, 0}, std::string("type mismatch: expected ") + TypeTitle(t) + ", got " + KindName(v.kind)};
    if (t == "integer") return Value::Integer(v.kind == Kind::Double ? Truncated(v.d) : v.i);
    if (t == "double") return Value::Double(v.Number());
    if (t == "single") return Value::Double(double(float(v.Number())));
    if (t == "color") return Value::Color(uint32_t(v.i));
    return v;
}

std::string TypeTitle(const std::string &t) {
    static const char *const names[] = {"Integer", "Double", "Single", "Boolean", "Color", "String"};
    for (const char *n : names)
        if (SameWord(t, n)) return n;
    return t;
}

std::string FormatNumber(double d) {
    if (std::isnan(d)) return "NaN";
    if (std::isinf(d)) return d < 0 ? "-INF" : "INF";
    char text[40];
    std::snprintf(text, sizeof text, "%.15g", d);
    return text;
}

Value DefaultOf(const std::string &t) {
    if (t == "integer") return Value::Integer(0);
    if (t == "double" || t == "single") return Value::Double(0);
    if (t == "boolean") return Value::Boolean(false);
    if (t == "color") return Value::Color(0);
    if (t == "string") return Value::String("");
    return Value();
}

}  // namespace zrk::script
