// Script values: a small tagged union of numbers, Booleans, colours, host strings, host objects
// and arrays. A String or Object value holds one host reference, an Array one reference to the
// elements it shares: copying takes another, assigning drops the old one, destruction drops it.
#pragma once

#include "syntax/lexer.h"

#include <cstdint>
#include <string>
#include <utility>

namespace zrk {
struct ClassInfo;
}

namespace zrk::script {

enum class Kind : uint8_t { Nil, Integer, Double, Boolean, Color, String, Object, Array };

struct ArrayData;

class Value {
public:
    Value() : d(0) {}
    Value(const Value &o) : kind(o.kind), cls(o.cls), d(o.d) { Take(); }
    Value(Value &&o) noexcept : kind(o.kind), cls(o.cls), d(o.d) { o.kind = Kind::Nil; }
    Value &operator=(const Value &o) {
        Value copy(o);
        Swap(copy);
        return *this;
    }
    Value &operator=(Value &&o) noexcept {
        Swap(o);  // what this held goes with `o`
        return *this;
    }
    ~Value() {
        if (Holds()) Drop();
    }

    static Value Integer(int32_t v) { return Scalar(Kind::Integer, v); }
    static Value Boolean(bool v) { return Scalar(Kind::Boolean, v ? 1 : 0); }
    static Value Color(uint32_t v) { return Scalar(Kind::Color, int32_t(v)); }
    static Value Double(double v) {
        Value r;
        r.kind = Kind::Double;
        r.d = v;
        return r;
    }
    // Takes over a host string reference the caller owned; null is the empty string.
    static Value String(void *owned) {
        Value r;
        r.kind = Kind::String;
        r.ref = owned;
        return r;
    }
    // Takes over an object reference the caller owned, of class `c`; Nil for null.
    static Value Object(void *owned, const ClassInfo *c) {
        Value r;
        if (owned) {
            r.kind = Kind::Object;
            r.ref = owned;
            r.cls = c;
        }
        return r;
    }

    // Takes over an array reference the caller owned.
    static Value Array(ArrayData *owned) {
        Value r;
        r.kind = Kind::Array;
        r.ref = owned;
        return r;
    }
    // Back to Nil, dropping what it held.
    void Reset() {
        if (Holds()) Drop();
        kind = Kind::Nil;
    }

    bool IsNumber() const { return kind == Kind::Integer || kind == Kind::Double; }
    double Number() const { return kind == Kind::Double ? d : double(i); }
    void *Ptr() const { return kind == Kind::String || kind == Kind::Object ? ref : nullptr; }
    // The bytes of a String (none for the empty string) and their count.
    const char *Bytes() const;
    size_t Length() const;
    uint32_t Encoding() const;
    std::string Text() const { return std::string(Bytes(), Length()); }
    ArrayData &Items() const { return *static_cast<ArrayData *>(ref); }  // an Array's elements

    Kind kind = Kind::Nil;
    const ClassInfo *cls = nullptr;  // Object: its class, read once when the reference came
    union {
        int32_t i;  // Integer, Boolean (0 or 1), Color (0x00RRGGBB)
        double d;   // Double
        void *ref;  // String (null for ""), Object (never null: Nil is its own kind), Array
    };

private:
    static Value Scalar(Kind k, int32_t v) {
        Value r;
        r.kind = k;
        r.i = v;
        return r;
    }
    bool Holds() const { return kind >= Kind::String && ref; }
    void Take() const;
    void Drop() const;
    void Swap(Value &o) noexcept {
        std::swap(kind, o.kind);
        std::swap(cls, o.cls);
        std::swap(d, o.d);
    }
};

const char *KindName(Kind k);

// Integer text ("-12") of a 32-bit value into `out` (at least 12 bytes); its length.
size_t IntegerText(int32_t v, char *out);
// Doubles with up to 15 significant digits ("0.1", "2.5", "5000000000"), NaN and INF as such.
std::string FormatNumber(double d);

}  // namespace zrk::script
