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

// Int64, UInt32 and UInt64 are the whole numbers no Integer holds; the host's narrower integer
// types (Int8, Int16, UInt8, UInt16) are held as Integers, wrapped to their width when stored.
enum class Kind : uint8_t {
    Nil,
    Integer,
    Double,
    Boolean,
    Color,
    Int64,
    UInt32,
    UInt64,
    String,
    Object,
    Array
};

struct ArrayData;

class Value {
public:
    // Copied as the 64 bits of `u` whatever the kind: a copy through the x87 unit, as a double,
    // would change the bits of a whole number that happen to read as a signalling NaN.
    Value() : u(0) {}
    Value(const Value &o) : kind(o.kind), cls(o.cls), u(o.u) { Take(); }
    Value(Value &&o) noexcept : kind(o.kind), cls(o.cls), u(o.u) { o.kind = Kind::Nil; }
    Value &operator=(const Value &o) {
        Value copy(o);
        Swap(copy);
        return *this;
    }
    // `o` is read before what this held is dropped, which may be what holds `o`.
    Value &operator=(Value &&o) noexcept {
        if (this == &o) return *this;
        Kind k = o.kind;
        const ClassInfo *c = o.cls;
        uint64_t bits = o.u;
        o.kind = Kind::Nil;
        if (Holds()) Drop();
        kind = k;
        cls = c;
        u = bits;
        return *this;
    }
    ~Value() {
        if (Holds()) Drop();
    }

    static Value Integer(int32_t v) { return Scalar(Kind::Integer, v); }
    static Value Boolean(bool v) { return Scalar(Kind::Boolean, v ? 1 : 0); }
    static Value Color(uint32_t v) { return Scalar(Kind::Color, int32_t(v)); }
    static Value Int64(int64_t v) {
        Value r;
        r.kind = Kind::Int64;
        r.l = v;
        return r;
    }
    static Value UInt32(uint32_t v) {
        Value r;
        r.kind = Kind::UInt32;
        r.l = int64_t(v);
        return r;
    }
    static Value UInt64(uint64_t v) {
        Value r;
        r.kind = Kind::UInt64;
        r.u = v;
        return r;
    }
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

    bool IsWide() const { return kind >= Kind::Int64 && kind <= Kind::UInt64; }
    bool IsWhole() const { return kind == Kind::Integer || IsWide(); }
    bool IsNumber() const { return kind == Kind::Integer || kind == Kind::Double || IsWide(); }
    double Number() const {
        return kind == Kind::Double ? d : kind == Kind::UInt64 ? double(u) : IsWide() ? double(l) : double(i);
    }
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
        int32_t i;   // Integer, Boolean (0 or 1), Color (0x00RRGGBB)
        int64_t l;   // Int64, UInt32 (0 to 4294967295)
        uint64_t u;  // UInt64
        double d;    // Double
        void *ref;   // String (null for ""), Object (never null: Nil is its own kind), Array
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
        std::swap(u, o.u);
    }
};

const char *KindName(Kind k);

// Integer text ("-12") of a 32-bit value into `out` (at least 12 bytes); its length.
size_t IntegerText(int32_t v, char *out);
// Doubles with up to 15 significant digits ("0.1", "2.5", "5000000000"), NaN and INF as such.
std::string FormatNumber(double d);

}  // namespace zrk::script
