// An array's elements, shared by every value that holds the array: arrays pass and assign by
// reference, as in the host. The elements are stored at their type's own width (an Integer in 4
// bytes, a Boolean in 1, a String or an object as its one reference), not as Values; only a
// Variant array holds Values. Each element holds its references as a variable does.
#pragma once

#include "values/types.h"

#include <cstring>
#include <vector>

namespace zrk::script {

// How the elements of each element type are laid out.
enum class Layout : uint8_t {
    Values,  // Variant: whole Values
    Integer,
    Color,
    Int8,
    Int16,
    UInt8,
    UInt16,
    UInt32,
    Int64,
    UInt64,
    Double,
    Single,  // as a float, which holds every value a Single variable holds
    Boolean,
    String,  // the string's reference, null for ""
    Object   // the object's reference and its class, null for Nil
};

class ArrayData {
public:
    explicit ArrayData(const TypeTag &e);
    ~ArrayData();
    ArrayData(const ArrayData &) = delete;
    ArrayData &operator=(const ArrayData &) = delete;

    TypeTag element;  // its `array` flag clear
    uint32_t refs = 1;

    size_t Size() const { return count_; }
    bool Empty() const { return count_ == 0; }
    Layout Storage() const { return layout_; }

    // The element `i` (below Size()) as a Value, which holds a reference of its own.
    Value Get(size_t i) const;
    // `v` (already of the element type, as a store converts it) into the element `i`, whose old
    // value is dropped.
    void Set(size_t i, Value v);
    // `v` (of the element type) before the element `i` (at most Size()), or at the end.
    void Insert(size_t i, Value v);
    void Append(Value v) { Insert(Size(), std::move(v)); }
    void Remove(size_t i);
    // `count` elements: those that fit kept, the new ones the type's default. Throws
    // std::bad_alloc when there is no room.
    void Resize(size_t count);
    void Reserve(size_t count);
    // The elements in the order of `order` (a permutation of the positions).
    void Permute(const std::vector<size_t> &order);
    void Swap(size_t a, size_t b);

    // The elements as their words, for the element nodes' fast paths: only for the layout they
    // are of (Integer and Color; Double; Boolean).
    int32_t *Integers() const { return reinterpret_cast<int32_t *>(bytes_); }
    double *Doubles() const { return reinterpret_cast<double *>(bytes_); }
    uint8_t *Booleans() const { return bytes_; }
    // Room for one more element at the end, without a check: for appends of Integers.
    void AppendInteger(int32_t v) {
        if (count_ == capacity_) Grow(count_ + 1);
        Integers()[count_++] = v;
    }

private:
    void Grow(size_t least);                 // room for at least `least` elements
    void DropRange(size_t from, size_t to);  // the references held by those elements
    void Put(size_t i, Value &v);            // into raw room, taking over what `v` holds

    Layout layout_;
    uint8_t width_ = 0;  // bytes an element (0 for Values)
    uint8_t *bytes_ = nullptr;
    size_t count_ = 0, capacity_ = 0;  // count_ also of a Values array, so that Size() reads a word
    std::vector<Value> values_;        // Values only
};

// A new array of `count` elements of its type's default; an error at `at` when memory runs out.
Value NewArray(const TypeTag &element, size_t count, Position at);
// The array's elements made `count` long, those that fit kept, the new ones its type's default.
void Resize(ArrayData &a, size_t count, Position at);
// An element count from an upper bound ("Dim a(n)" has n + 1); an error below -1.
size_t CountOf(int32_t upperBound, const std::string &what, Position at);

}  // namespace zrk::script
