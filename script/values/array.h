// An array's elements, shared by every value that holds the array: arrays pass and assign by
// reference, as in the host. Each element holds its references as a variable does.
#pragma once

#include "values/types.h"

#include <vector>

namespace zrk::script {

struct ArrayData {
    explicit ArrayData(const TypeTag &e) : element(e) {}
    TypeTag element;  // its `array` flag clear
    std::vector<Value> items;
    uint32_t refs = 1;
};

// A new array of `count` elements of its type's default; an error at `at` when memory runs out.
Value NewArray(const TypeTag &element, size_t count, Position at);
// The array's elements made `count` long, those that fit kept, the new ones its type's default.
void Resize(ArrayData &a, size_t count, Position at);
// An element count from an upper bound ("Dim a(n)" has n + 1); an error below -1.
size_t CountOf(int32_t upperBound, const std::string &what, Position at);

}  // namespace zrk::script
