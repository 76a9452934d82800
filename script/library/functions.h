// The host's text and number functions beyond the first few, each listed by a row of the built-ins
// table (builtins.cpp). Text functions count bytes, as Len and Mid do; the functions without a B
// in their name find text without regard to letter case, as InStr does, and their B forms
// compare bytes exactly.
#pragma once

#include "library/builtins.h"

namespace zrk::script {

// ---- Text (textfunctions.cpp) ----
// Where `find` (m bytes) first is in `a` (n bytes) at `from` or after it; npos when nowhere.
// `exact`: byte for byte; else without regard to ASCII letter case, as InStr finds it. An empty
// `find` is at `from`.
size_t Search(const char *a, size_t n, const char *b, size_t m, size_t from, bool exact);
inline size_t Search(const Value &s, const Value &find, size_t from, bool exact) {
    return Search(s.Bytes(), s.Length(), find.Bytes(), find.Length(), from, exact);
}
Value Split(HostCall &c);
Value SplitB(HostCall &c);
Value Join(HostCall &c);
Value Replace(HostCall &c);
Value ReplaceAll(HostCall &c);
Value ReplaceB(HostCall &c);
Value ReplaceAllB(HostCall &c);
Value NthField(HostCall &c);
Value NthFieldB(HostCall &c);
Value CountFields(HostCall &c);
Value CountFieldsB(HostCall &c);
Value StrComp(HostCall &c);
Value InStrB(HostCall &c);
Value LTrim(HostCall &c);
Value RTrim(HostCall &c);
Value Titlecase(HostCall &c);
Value Oct(HostCall &c);
Value Bin(HostCall &c);
Value MakeArray(HostCall &c);
Value Input(HostCall &c);

// ---- Numbers (mathfunctions.cpp) ----
// The Double functions of one Double argument, and those of two.
Value Sqrt(HostCall &c);
Value Ceil(HostCall &c);
Value Floor(HostCall &c);
Value Sin(HostCall &c);
Value Cos(HostCall &c);
Value Tan(HostCall &c);
Value ASin(HostCall &c);
Value ACos(HostCall &c);
Value ATan(HostCall &c);
Value Exp(HostCall &c);
Value Log(HostCall &c);
Value Pow(HostCall &c);
Value ATan2(HostCall &c);
Value Max(HostCall &c);
Value Min(HostCall &c);
Value Sign(HostCall &c);
Value Rnd(HostCall &c);
Value ColorRGB(HostCall &c);
Value ColorHSV(HostCall &c);
Value ColorCMY(HostCall &c);
// Bitwise: 32-bit Integers, bit by bit. A 64-bit form would take Int64 arguments beside these.
Value BitAnd(HostCall &c);
Value BitOr(HostCall &c);
Value BitXor(HostCall &c);
Value OnesComplement(HostCall &c);
Value ShiftLeft(HostCall &c);
Value ShiftRight(HostCall &c);

}  // namespace zrk::script
