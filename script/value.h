// Script values: numbers, booleans, colours, strings and host references (one reference each).
#pragma once

#include <cstdint>
#include <string>

namespace zrk::script {

// Holds one host reference: copying takes another, destruction drops it.
class Ref {
public:
    Ref() = default;
    explicit Ref(void *owned) : p_(owned) {}  // takes over a reference the caller owned
    Ref(const Ref &o);
    Ref(Ref &&o) noexcept : p_(o.p_) { o.p_ = nullptr; }
    Ref &operator=(Ref o) noexcept {
        std::swap(p_, o.p_);
        return *this;
    }
    ~Ref();
    void *get() const { return p_; }

private:
    void *p_ = nullptr;
};

enum class Kind { Nil, Integer, Double, Boolean, Color, String, Object };

struct Value {
    Kind kind = Kind::Nil;
    int32_t i = 0;  // Integer, Color (as bits), Boolean (0 or 1)
    double d = 0;   // Double
    std::string s;  // String (bytes)
    Ref ref;        // Object (never null: Nil is its own kind)

    static Value Integer(int32_t v) { return Make(Kind::Integer, v); }
    static Value Boolean(bool v) { return Make(Kind::Boolean, v ? 1 : 0); }
    static Value Color(uint32_t v) { return Make(Kind::Color, int32_t(v)); }
    static Value Double(double v) {
        Value r;
        r.kind = Kind::Double;
        r.d = v;
        return r;
    }
    static Value String(std::string v) {
        Value r;
        r.kind = Kind::String;
        r.s = std::move(v);
        return r;
    }
    static Value Object(void *owned) {  // Nil for a null reference
        Value r;
        if (owned) {
            r.kind = Kind::Object;
            r.ref = Ref(owned);
        }
        return r;
    }
    bool IsNumber() const { return kind == Kind::Integer || kind == Kind::Double; }
    double Number() const { return kind == Kind::Double ? d : double(i); }
    void *Ptr() const { return ref.get(); }

private:
    static Value Make(Kind k, int32_t v) {
        Value r;
        r.kind = k;
        r.i = v;
        return r;
    }
};

const char *KindName(Kind k);

}  // namespace zrk::script
