// Arithmetic on the whole numbers no Integer holds (Int64, UInt32, UInt64), done as the host does
// it: two operands are worked in the wider of their types, unsigned where either is unsigned of
// that width, and the result wraps to that width. Integer with Integer never comes here: it has
// its own 32-bit functions.
#pragma once

#include "syntax/syntax.h"
#include "values/types.h"

#include <string>

namespace zrk::script {

// The kind two whole numbers are worked in: UInt64 when either is one, else Int64 when either is
// one, else UInt32 when either is one, else Integer.
Kind CommonKind(Kind a, Kind b);
// l op r (+ - * \ Mod And Or Xor) of two whole numbers, in their common kind, wrapped to its
// width; division by zero is an error at `at`.
Value WholeOp(Op op, const Value &l, const Value &r, Position at);
Value WholeNegate(const Value &v);  // in its own kind, wrapped: -(UInt32 1) is 4294967295
Value WholeNot(const Value &v);     // every bit of its own width turned
// -1, 0 or 1: two whole numbers of any kinds compared as the numbers they are, so that a negative
// Integer is below every UInt32 and UInt64.
int CompareWhole(const Value &a, const Value &b);
std::string WholeText(const Value &v);  // "-12", "4294967295"

struct Program;
struct Node;
// UInt32(x), CType(x, Int64) and the other number types: the value converted as a store into a
// variable of that type converts it (a whole number wrapped to the type's width, a Double's
// fraction dropped and an error beyond the type's range, a Nil Variant 0).
Node *MakeNumberCast(Program &p, Base b, const Node *value, Position at);

}  // namespace zrk::script
