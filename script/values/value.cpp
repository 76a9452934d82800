// Script values: the host references they hold, a String's bytes read from its host record, and
// numbers as text.
#include "values/value.h"

#include "values/array.h"
#include "host.h"

#include <cmath>
#include <cstdio>

namespace zrk::script {

void Value::Take() const {
    if (!Holds()) return;
    if (kind == Kind::Array)
        ++Items().refs;
    else
        Host::Current().Lock(ref);
}

void Value::Drop() const {
    if (kind != Kind::Array) return Host::Current().Release(ref);
    if (--Items().refs == 0) delete &Items();  // and with it what its elements hold
}

// The record's buffer and length words, read as the plug-ins read them.
const char *Value::Bytes() const {
    return kind == Kind::String ? reinterpret_cast<const char *>(StringText(static_cast<REALstring>(ref)))
                                : "";
}

size_t Value::Length() const {
    return kind == Kind::String ? size_t(StringLength(static_cast<REALstring>(ref))) : 0;
}

uint32_t Value::Encoding() const {
    return kind == Kind::String && ref ? Host::Encoding(static_cast<REALstring>(ref)) : kEncodingUTF8;
}

const char *KindName(Kind k) {
    switch (k) {
        case Kind::Nil: return "Nil";
        case Kind::Integer: return "Integer";
        case Kind::Double: return "Double";
        case Kind::Boolean: return "Boolean";
        case Kind::Color: return "Color";
        case Kind::Int64: return "Int64";
        case Kind::UInt32: return "UInt32";
        case Kind::UInt64: return "UInt64";
        case Kind::String: return "String";
        case Kind::Object: return "Object";
        case Kind::Array: return "Array";
    }
    return "?";
}

size_t IntegerText(int32_t v, char *out) {
    char digits[12];
    size_t n = 0;
    uint32_t u = v < 0 ? 0u - uint32_t(v) : uint32_t(v);
    do digits[n++] = char('0' + u % 10);
    while ((u /= 10) != 0);
    size_t length = 0;
    if (v < 0) out[length++] = '-';
    while (n) out[length++] = digits[--n];
    return length;
}

std::string FormatNumber(double d) {
    if (std::isnan(d)) return "NaN";
    if (std::isinf(d)) return d < 0 ? "-INF" : "INF";
    char text[40];
    std::snprintf(text, sizeof text, "%.15g", d);
    return text;
}

}  // namespace zrk::script
