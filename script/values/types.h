// Declared types as tags, read once from their names: the scalar types, Variant, and objects of a
// class (or of any class). What a value costs to pass as a type, and the conversions between them.
#pragma once

#include "values/value.h"

#include <string>

namespace zrk {
struct ClassInfo;
}

namespace zrk::script {

// Integer is the host's Int32; the other integer types keep their values at their own width.
enum class Base : uint8_t {
    None,
    Integer,
    Double,
    Single,
    Boolean,
    Color,
    Int8,
    Int16,
    Int64,
    UInt8,
    UInt16,
    UInt32,
    UInt64,
    String,
    Variant,
    Object
};
// Integer or one of the integer types of another width.
inline bool IsIntegerType(Base b) { return b == Base::Integer || (b >= Base::Int8 && b <= Base::UInt64); }

struct TypeTag {
    Base base = Base::None;          // None: a method's result when it returns nothing
    const ClassInfo *cls = nullptr;  // Object: the class an object must be of; null for any object
    bool unknown = false;            // Object: a class nothing registered, which only Nil fits
    bool array = false;              // an array of elements of this type
    bool IsScalar() const { return !array && base >= Base::Integer && base <= Base::String; }
    TypeTag Element() const {
        TypeTag e = *this;
        e.array = false;
        return e;
    }
};
bool SameType(const TypeTag &a, const TypeTag &b);

// The scalar types and Variant by their names in the language; false for any other name.
bool ScalarTypeNamed(const std::string &name, TypeTag &out);
// "Integer", "Double"... for a scalar or Variant tag ("" for objects and None).
const char *ScalarTitle(Base b);
// The names ScalarTypeNamed knows, as the guide writes them.
std::vector<std::string> ScalarTypeNames();

// Whether an object of class `c` is one of `target` (its class or a superclass of it).
bool ClassIs(const ClassInfo *c, const ClassInfo *target);

// -1 when the value cannot be passed as that type, else the cost: 0 for the same type, then
// Integer for Double or Color, or a whole number of another width for an integer type (wrapped
// to its width), then Double for an integer type (the fraction dropped). Nil fits every object
// type; an object fits "object" at a cost of 1. An array fits only an array type of its own
// element type, and no Variant holds one.
int Fit(const Value &v, const TypeTag &t);
// The value as that scalar type; throws ScriptError at `at` when it cannot be.
Value ToScalar(const Value &v, Base b, Position at);
// Doubles become Integers by dropping the fraction; beyond 32 bits there is no Integer.
int32_t Truncated(double d, Position at);
// The low bits of a whole number (sign-extended from an Integer or an Int64) as a value of the
// integer type `b`, which keeps as many of them as it is wide: UInt8 of 300 is 44, Integer of
// 4294967295 is -1.
Value Wrapped(uint64_t bits, Base b);
// The 64 bits of a whole number (Integer, Int64, UInt32, UInt64), a negative one sign-extended.
uint64_t WholeBits(const Value &v);
Value DefaultOf(const TypeTag &t);  // 0, 0.0, False, &c000000, "", Nil or an empty array

}  // namespace zrk::script
