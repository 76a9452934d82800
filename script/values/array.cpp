// An array's elements at their own width: one block of words (a byte for a Boolean, a reference
// for a String), grown geometrically by appends and exactly by Dim and Redim, with the references
// the String and object elements hold taken and dropped as a variable's are.
#include "values/array.h"

#include "host.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace zrk::script {

namespace {

struct LayoutRow {
    Base base;
    Layout layout;
    uint8_t width;
};
// An object is its reference and the class read when it came, as a Value holds it.
const LayoutRow kLayouts[] = {
    {Base::Integer, Layout::Integer, 4},
    {Base::Color, Layout::Color, 4},
    {Base::Int8, Layout::Int8, 1},
    {Base::Int16, Layout::Int16, 2},
    {Base::UInt8, Layout::UInt8, 1},
    {Base::UInt16, Layout::UInt16, 2},
    {Base::UInt32, Layout::UInt32, 4},
    {Base::Int64, Layout::Int64, 8},
    {Base::UInt64, Layout::UInt64, 8},
    {Base::Double, Layout::Double, 8},
    {Base::Single, Layout::Single, 4},
    {Base::Boolean, Layout::Boolean, 1},
    {Base::String, Layout::String, sizeof(void *)},
    {Base::Object, Layout::Object, 2 * sizeof(void *)},
};

template <class T> T Load(const uint8_t *p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
template <class T> void Save(uint8_t *p, T v) { std::memcpy(p, &v, sizeof v); }

}  // namespace

ArrayData::ArrayData(const TypeTag &e) : element(e), layout_(Layout::Values) {
    for (const LayoutRow &row : kLayouts)
        if (row.base == e.base) {
            layout_ = row.layout;
            width_ = row.width;
        }
}

ArrayData::~ArrayData() {
    if (layout_ != Layout::Values) DropRange(0, count_);
    std::free(bytes_);
}

// The bits of a Double are copied as they are: through the x87 unit a signalling NaN would change.
Value ArrayData::Get(size_t i) const {
    const uint8_t *p = bytes_ + i * width_;
    switch (layout_) {
        case Layout::Values: return values_[i];
        case Layout::Integer: return Value::Integer(Load<int32_t>(p));
        case Layout::Color: return Value::Color(Load<uint32_t>(p));
        case Layout::Int8: return Value::Integer(Load<int8_t>(p));
        case Layout::Int16: return Value::Integer(Load<int16_t>(p));
        case Layout::UInt8: return Value::Integer(Load<uint8_t>(p));
        case Layout::UInt16: return Value::Integer(Load<uint16_t>(p));
        case Layout::UInt32: return Value::UInt32(Load<uint32_t>(p));
        case Layout::Int64: return Value::Int64(Load<int64_t>(p));
        case Layout::UInt64: return Value::UInt64(Load<uint64_t>(p));
        case Layout::Double: {
            Value v = Value::Double(0);
            v.u = Load<uint64_t>(p);
            return v;
        }
        case Layout::Single: return Value::Double(double(Load<float>(p)));
        case Layout::Boolean: return Value::Boolean(*p != 0);
        case Layout::String: {
            void *s = Load<void *>(p);
            if (s) Host::Current().Lock(s);
            return Value::String(s);
        }
        case Layout::Object: {
            void *o = Load<void *>(p);
            if (o) Host::Current().Lock(o);
            return Value::Object(o, Load<const ClassInfo *>(p + sizeof(void *)));
        }
    }
    return Value();
}

void ArrayData::Put(size_t i, Value &v) {
    uint8_t *p = bytes_ + i * width_;
    switch (layout_) {
        case Layout::Values: break;
        case Layout::Integer:
        case Layout::Color: Save(p, v.i); break;
        case Layout::Int8: Save(p, int8_t(v.i)); break;
        case Layout::Int16: Save(p, int16_t(v.i)); break;
        case Layout::UInt8: Save(p, uint8_t(v.i)); break;
        case Layout::UInt16: Save(p, uint16_t(v.i)); break;
        case Layout::UInt32: Save(p, uint32_t(v.l)); break;
        case Layout::Int64:
        case Layout::UInt64:
        case Layout::Double: Save(p, v.u); break;
        case Layout::Single: Save(p, float(v.d)); break;
        case Layout::Boolean: *p = v.i != 0; break;
        case Layout::String:
            Save(p, v.kind == Kind::String ? v.ref : nullptr);
            if (v.kind == Kind::String) v.kind = Kind::Nil;  // its reference is the element's now
            break;
        case Layout::Object:
            Save(p, v.kind == Kind::Object ? v.ref : nullptr);
            Save(p + sizeof(void *), v.kind == Kind::Object ? v.cls : nullptr);
            if (v.kind == Kind::Object) v.kind = Kind::Nil;
            break;
    }
}

void ArrayData::DropRange(size_t from, size_t to) {
    if (layout_ != Layout::String && layout_ != Layout::Object) return;
    for (size_t k = from; k < to; k++)
        if (void *ref = Load<void *>(bytes_ + k * width_)) Host::Current().Release(ref);
}

void ArrayData::Set(size_t i, Value v) {
    if (layout_ == Layout::Values) {
        values_[i] = std::move(v);
        return;
    }
    DropRange(i, i + 1);
    Put(i, v);
}

void ArrayData::Reserve(size_t count) {
    if (layout_ == Layout::Values) return values_.reserve(count);
    if (count <= capacity_) return;
    if (count > SIZE_MAX / width_) throw std::bad_alloc();
    void *grown = std::realloc(bytes_, count * width_);
    if (!grown) throw std::bad_alloc();
    bytes_ = static_cast<uint8_t *>(grown);
    capacity_ = count;
}

void ArrayData::Grow(size_t least) {
    size_t doubled = capacity_ < SIZE_MAX / 2 ? capacity_ * 2 : SIZE_MAX;
    try {
        Reserve(std::max({least, doubled, size_t(8)}));
    } catch (const std::bad_alloc &) {
        Reserve(least);  // no room for the spare: then just enough
    }
}

void ArrayData::Insert(size_t i, Value v) {
    if (layout_ == Layout::Values) {
        values_.insert(values_.begin() + std::ptrdiff_t(i), std::move(v));
        count_++;
        return;
    }
    if (count_ == capacity_) Grow(count_ + 1);
    std::memmove(bytes_ + (i + 1) * width_, bytes_ + i * width_, (count_ - i) * width_);
    count_++;
    Put(i, v);
}

void ArrayData::Remove(size_t i) {
    if (layout_ == Layout::Values) {
        values_.erase(values_.begin() + std::ptrdiff_t(i));
        count_--;
        return;
    }
    DropRange(i, i + 1);
    std::memmove(bytes_ + i * width_, bytes_ + (i + 1) * width_, (count_ - i - 1) * width_);
    count_--;
}

// New elements are all zero bits, which is each type's default: 0, 0.0, False, "" and Nil.
void ArrayData::Resize(size_t count) {
    if (layout_ == Layout::Values) {
        values_.resize(count);
        count_ = count;
        return;
    }
    if (count <= count_) {
        DropRange(count, count_);
        count_ = count;
        return;
    }
    Reserve(count);
    std::memset(bytes_ + count_ * width_, 0, (count - count_) * width_);
    count_ = count;
}

void ArrayData::Permute(const std::vector<size_t> &order) {
    if (layout_ == Layout::Values) {
        std::vector<Value> moved;
        moved.reserve(order.size());
        for (size_t k : order) moved.push_back(std::move(values_[k]));
        values_ = std::move(moved);
        return;
    }
    if (!count_) return;
    uint8_t *moved = static_cast<uint8_t *>(std::malloc(count_ * width_));
    if (!moved) throw std::bad_alloc();
    for (size_t k = 0; k < order.size(); k++)
        std::memcpy(moved + k * width_, bytes_ + order[k] * width_, width_);
    std::free(bytes_);
    bytes_ = moved;  // the references moved with their elements
    capacity_ = count_;
}

void ArrayData::Swap(size_t a, size_t b) {
    if (layout_ == Layout::Values) return std::swap(values_[a], values_[b]);
    uint8_t held[2 * sizeof(void *) > 8 ? 2 * sizeof(void *) : 8];
    std::memcpy(held, bytes_ + a * width_, width_);
    std::memcpy(bytes_ + a * width_, bytes_ + b * width_, width_);
    std::memcpy(bytes_ + b * width_, held, width_);
}

}  // namespace zrk::script
