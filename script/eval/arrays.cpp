// Arrays as they run: made by Dim and Redim, read and assigned by element, grown, cut and
// searched by their methods, walked by For Each. Every index is checked against the elements
// there are; an element is stored as a variable of the array's element type would be.
#include "values/array.h"
#include "eval/nodes.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <random>

#include <windows.h>

namespace zrk::script {

namespace {

[[noreturn]] void Fail(Position at, const std::string &what) { throw ScriptError{at, what}; }

[[noreturn]] __attribute__((noinline)) void OutOfBounds(const ArrayData &a, int32_t i,
                                                        const std::string &name, Position at) {
    Fail(at, "index " + std::to_string(i) + " is out of bounds: " + name +
                 (a.Empty() ? " is empty" : " has indexes 0 to " + std::to_string(a.Size() - 1)));
}

// The element `i` names; an error at `at` when there is none.
inline size_t At(const ArrayData &a, int32_t i, const std::string &name, Position at) {
    if (uint32_t(i) < a.Size()) return size_t(i);  // a negative index reads as beyond every array
    OutOfBounds(a, i, name, at);
}

int32_t IntegerOf(const Node &n, Frame &f) {
    if (n.type == Static::Integer) return n.integer(n, f);
    Value tmp;
    return ToScalar(Borrow(n, f, tmp), Base::Integer, n.at).i;
}

// ---- Elements ----

const ElementNode &E(const Node &n) { return static_cast<const ElementNode &>(n); }

// The index first: nothing runs between reading the array and reading its element (`k`). `tmp`
// holds an array that lives nowhere else (a function's result) while its element is read.
inline const ArrayData &Element(const Node &n, Frame &f, Value &tmp, size_t &k) {
    const ElementNode &e = E(n);
    int32_t i = IntegerOf(*e.index, f);
    const ArrayData &a = Borrow(*e.array, f, tmp).Items();
    k = At(a, i, e.name, n.at);
    return a;
}

Value ElementEval(const Node &n, Frame &f) {
    Value tmp;
    size_t k;
    const ArrayData &a = Element(n, f, tmp, k);
    return a.Get(k);
}

// Element `k` (one there is) as an Integer: Integer, Boolean and Color elements read as their
// words, the narrower integer types as Values; as a number: Doubles and Integers as their words.
int32_t IntOf(const ArrayData &a, size_t k) {
    Layout l = a.Storage();
    if (l == Layout::Integer || l == Layout::Color) return a.Integers()[k];
    if (l == Layout::Boolean) return a.Booleans()[k];
    return a.Get(k).i;
}
double NumOf(const ArrayData &a, size_t k) {
    Layout l = a.Storage();
    if (l == Layout::Double) return a.Doubles()[k];
    return l == Layout::Integer ? a.Integers()[k] : a.Get(k).Number();
}

int32_t ElementInt(const Node &n, Frame &f) {
    Value tmp;
    size_t k;
    const ArrayData &a = Element(n, f, tmp, k);
    return IntOf(a, k);
}
double ElementNum(const Node &n, Frame &f) {
    Value tmp;
    size_t k;
    const ArrayData &a = Element(n, f, tmp, k);
    return NumOf(a, k);
}

template <bool IndexInSlot> int32_t IndexIn(const Node *index, int32_t slot, Frame &f) {
    if constexpr (IndexInSlot) return f.slots[slot].i;
    return index->integer(*index, f);
}

// The element types read and written as their words: an element read picks these for an array
// variable of that type, and SetSetElement for an array of the type and a value of the type (or,
// for Double, an Integer). An array of another layout, which no script should give, is read and
// written through its Values all the same. Each says how its value is read from a node, put and
// got as its word, boxed, and read from an element of another layout.
struct IntegerStore {
    static constexpr Layout kLayout = Layout::Integer;
    using Word = int32_t;
    static int32_t Read(const Node &n, Frame &f) { return n.integer(n, f); }
    static void Put(ArrayData &a, size_t k, int32_t v) { a.Integers()[k] = v; }
    static int32_t Get(const ArrayData &a, size_t k) { return a.Integers()[k]; }
    static Value Boxed(int32_t v) { return Value::Integer(v); }
    static int32_t Other(const ArrayData &a, size_t k) { return IntOf(a, k); }
};
struct BooleanStore {
    static constexpr Layout kLayout = Layout::Boolean;
    using Word = int32_t;  // 0 or 1, as an integer function gives it
    static bool Read(const Node &n, Frame &f) { return n.integer(n, f) != 0; }
    static void Put(ArrayData &a, size_t k, bool v) { a.Booleans()[k] = v; }
    static int32_t Get(const ArrayData &a, size_t k) { return a.Booleans()[k]; }
    static Value Boxed(bool v) { return Value::Boolean(v); }
    static int32_t Other(const ArrayData &a, size_t k) { return IntOf(a, k); }
};
struct DoubleStore {
    static constexpr Layout kLayout = Layout::Double;
    using Word = double;
    static double Read(const Node &n, Frame &f) { return n.number(n, f); }
    static void Put(ArrayData &a, size_t k, double v) { a.Doubles()[k] = v; }
    static double Get(const ArrayData &a, size_t k) { return a.Doubles()[k]; }
    static Value Boxed(double v) { return Value::Double(v); }
    static double Other(const ArrayData &a, size_t k) { return NumOf(a, k); }
};

// a(i) of an array variable and an Integer index: the array read in its slot, the index in its
// own slot when it is a variable, else from its node.
template <class Store, bool IndexInSlot> typename Store::Word VarElement(const Node &n, Frame &f) {
    const ElementNode &e = E(n);
    int32_t i = IndexIn<IndexInSlot>(e.index, e.indexSlot, f);
    const ArrayData &a = f.slots[e.arraySlot].Items();
    if (a.Storage() == Store::kLayout && uint32_t(i) < a.Size()) return Store::Get(a, size_t(i));
    return Store::Other(a, At(a, i, e.name, n.at));
}

// a(i) = value: the value first, then the index, then the array.
inline ArrayData &Target(const SetElementStmt &e, Frame &f, int32_t i, size_t &k, Value &tmp) {
    ArrayData &a = Borrow(*e.array, f, tmp).Items();
    k = At(a, i, e.name, e.at);
    return a;
}
void StoreElement(const SetElementStmt &e, Frame &f, ArrayData &a, size_t k, Value v) {
    Value element;
    StoreValue(f.cx.binding, element, a.element, e.what, std::move(v), e.value->at);
    a.Set(k, std::move(element));
}
Flow SetElementAny(const Statement &s, Frame &f) {
    const SetElementStmt &e = static_cast<const SetElementStmt &>(s);
    Value v = e.value->eval(*e.value, f), tmp;
    size_t k;
    ArrayData &a = Target(e, f, IntegerOf(*e.index, f), k, tmp);
    StoreElement(e, f, a, k, std::move(v));
    return Flow::Normal;
}
template <class Store> Flow SetElementAs(const Statement &s, Frame &f) {
    const SetElementStmt &e = static_cast<const SetElementStmt &>(s);
    auto v = Store::Read(*e.value, f);
    int32_t i = IntegerOf(*e.index, f);
    Value tmp;
    size_t k;
    ArrayData &a = Target(e, f, i, k, tmp);
    if (a.Storage() == Store::kLayout)
        Store::Put(a, k, v);
    else
        StoreElement(e, f, a, k, Store::Boxed(v));
    return Flow::Normal;
}
// The same into an array variable with an Integer index, both read in place as above.
template <class Store, bool IndexInSlot> Flow SetVarElementAs(const Statement &s, Frame &f) {
    const SetElementStmt &e = static_cast<const SetElementStmt &>(s);
    auto v = Store::Read(*e.value, f);
    int32_t i = IndexIn<IndexInSlot>(e.index, e.indexSlot, f);
    ArrayData &a = f.slots[e.arraySlot].Items();
    size_t k = At(a, i, e.name, e.at);
    if (a.Storage() == Store::kLayout)
        Store::Put(a, k, v);
    else
        StoreElement(e, f, a, k, Store::Boxed(v));
    return Flow::Normal;
}
template <class Store> Statement::ExecFn SetElementFor(SetElementStmt &s) {
    auto *variable = dynamic_cast<const VarNode *>(s.array);
    auto *index = dynamic_cast<const VarNode *>(s.index);
    if (!variable || s.index->type != Static::Integer) return SetElementAs<Store>;
    s.arraySlot = variable->slot;
    if (!index) return SetVarElementAs<Store, false>;
    s.indexSlot = index->slot;
    return SetVarElementAs<Store, true>;
}

// ---- Methods ----

const ArrayMethod kArrayMethods[] = {
    {"Append", ArrayOp::Append, 1, 1, false},
    {"Insert", ArrayOp::Insert, 2, 2, false},
    {"Remove", ArrayOp::Remove, 1, 1, false},
    {"IndexOf", ArrayOp::IndexOf, 1, 2, true},
    {"Pop", ArrayOp::Pop, 0, 0, true},
    {"Sort", ArrayOp::Sort, 0, 0, false},
    {"SortWith", ArrayOp::SortWith, 1, kMaxArgs, false},
    {"Shuffle", ArrayOp::Shuffle, 0, 0, false},
    {"Ubound", ArrayOp::Ubound, 0, 0, true},
};

// An argument as an element of the array: converted, or an error at the argument.
Value AsElement(const ArrayOpNode &o, const ArrayData &a, size_t arg, Frame &f) {
    Value v;
    const Node &n = *o.args[arg];
    StoreValue(f.cx.binding, v, a.element, o.what, n.eval(n, f), n.at);
    return v;
}

[[noreturn]] void NoRoom(const ArrayOpNode &o, const ArrayData &a) {
    Fail(o.at, "out of memory: no room for another element of " + o.name + ", which has " +
                   std::to_string(a.Size()));
}

// An Integer onto an Integer array as its word.
Value Append(const ArrayOpNode &o, ArrayData &a, Frame &f) {
    const Node &n = *o.args[0];
    if (a.Storage() == Layout::Integer && n.type == Static::Integer) {
        int32_t v = n.integer(n, f);
        try {
            a.AppendInteger(v);
        } catch (const std::bad_alloc &) {
            NoRoom(o, a);
        }
        return Value();
    }
    Value v = AsElement(o, a, 0, f);
    try {
        a.Append(std::move(v));
    } catch (const std::bad_alloc &) {
        NoRoom(o, a);
    }
    return Value();
}

Value Insert(const ArrayOpNode &o, ArrayData &a, Frame &f) {
    int32_t i = IntegerOf(*o.args[0], f);
    Value v = AsElement(o, a, 1, f);
    if (i != int32_t(a.Size())) At(a, i, o.name, o.args[0]->at);  // the end is a place too
    try {
        a.Insert(size_t(i), std::move(v));
    } catch (const std::bad_alloc &) {
        NoRoom(o, a);
    }
    return Value();
}

Value IndexOf(const ArrayOpNode &o, ArrayData &a, Frame &f) {
    Value v = AsElement(o, a, 0, f);
    int32_t from = o.args.size() > 1 ? IntegerOf(*o.args[1], f) : 0;
    for (size_t k = size_t(std::max(from, 0)); k < a.Size(); k++)
        if (Equal(a.Get(k), v)) return Value::Integer(int32_t(k));
    return Value::Integer(-1);
}

// The last element, taken off the array; an out-of-bounds error for an empty one.
Value Pop(const ArrayOpNode &o, ArrayData &a) {
    size_t last = At(a, int32_t(a.Size()) - 1, o.name, o.at);
    Value v = a.Get(last);
    a.Remove(last);
    return v;
}

// The order Sort puts two elements in: numbers by value (NaN after every number, so that the
// order stays strict), Strings as the host compares them, without regard to letter case.
bool Before(const Value &x, const Value &y) {
    if (x.kind == Kind::String) return CompareStrings(x, y) < 0;
    double a = x.Number(), b = y.Number();
    return std::isnan(b) ? !std::isnan(a) : a < b;
}

bool IsNumeric(Layout l) { return l != Layout::Values && l != Layout::String && l != Layout::Object; }

// The positions of the elements in their sorted order; equal elements keep theirs. Numbers are
// compared as the Doubles Before compares, read once each.
std::vector<size_t> SortedOrder(const ArrayData &a) {
    std::vector<size_t> order(a.Size());
    for (size_t k = 0; k < order.size(); k++) order[k] = k;
    if (IsNumeric(a.Storage())) {
        std::vector<double> keys(a.Size());
        for (size_t k = 0; k < keys.size(); k++) keys[k] = a.Get(k).Number();
        std::stable_sort(order.begin(), order.end(), [&](size_t x, size_t y) {
            return std::isnan(keys[y]) ? !std::isnan(keys[x]) : keys[x] < keys[y];
        });
        return order;
    }
    std::vector<Value> keys(a.Size());
    for (size_t k = 0; k < keys.size(); k++) keys[k] = a.Get(k);
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t x, size_t y) { return Before(keys[x], keys[y]); });
    return order;
}

void Permute(ArrayData &a, const std::vector<size_t> &order) { a.Permute(order); }

// a.SortWith b, c: a sorted, and every other array's elements moved as a's are. Each must be an
// array of as many elements as a, checked before anything moves.
Value SortWith(const ArrayOpNode &o, ArrayData &a, Frame &f) {
    std::vector<Value> others;
    for (const Node *n : o.args) {
        others.push_back(n->eval(*n, f));
        if (others.back().kind != Kind::Array)
            Fail(n->at, o.name + ".SortWith takes arrays, given " + f.cx.binding.ClassName(others.back()));
        if (others.back().Items().Size() != a.Size())
            Fail(n->at, o.name + ".SortWith: the array has " + std::to_string(others.back().Items().Size()) +
                            " elements, " + o.name + " has " + std::to_string(a.Size()));
    }
    std::vector<size_t> order = SortedOrder(a);
    Permute(a, order);
    std::vector<const ArrayData *> moved = {&a};  // an array named twice moves once
    for (Value &other : others)
        if (std::find(moved.begin(), moved.end(), &other.Items()) == moved.end()) {
            Permute(other.Items(), order);
            moved.push_back(&other.Items());
        }
    return Value();
}

// Every order equally likely (Fisher-Yates), from a generator seeded once per run of the process.
Value Shuffle(ArrayData &a) {
    static std::mt19937 random(uint32_t(GetTickCount()) ^ uint32_t(GetCurrentProcessId() << 16));
    for (size_t k = a.Size(); k > 1; k--)
        a.Swap(k - 1, std::uniform_int_distribution<size_t>(0, k - 1)(random));
    return Value();
}

// The array is held while the arguments run, whatever they do to the variable it came from.
Value ArrayOpEval(const Node &n, Frame &f) {
    const ArrayOpNode &o = static_cast<const ArrayOpNode &>(n);
    Value held = o.array->eval(*o.array, f);
    ArrayData &a = held.Items();
    switch (o.method->op) {
        case ArrayOp::Append: return Append(o, a, f);
        case ArrayOp::Insert: return Insert(o, a, f);
        case ArrayOp::Remove: {
            int32_t i = IntegerOf(*o.args[0], f);
            a.Remove(At(a, i, o.name, o.args[0]->at));
            return Value();
        }
        case ArrayOp::IndexOf: return IndexOf(o, a, f);
        case ArrayOp::Pop: return Pop(o, a);
        case ArrayOp::Sort: Permute(a, SortedOrder(a)); return Value();
        case ArrayOp::SortWith: return SortWith(o, a, f);
        case ArrayOp::Shuffle: return Shuffle(a);
        case ArrayOp::Ubound: return Value::Integer(int32_t(a.Size()) - 1);
    }
    return Value();
}

// ---- Redim and For Each ----

Flow RedimExec(const Statement &s, Frame &f) {
    const RedimStmt &r = static_cast<const RedimStmt &>(s);
    int32_t bound = IntegerOf(*r.bound, f);
    Resize(f.slots[r.slot].Items(), CountOf(bound, "Redim " + r.name, r.bound->at), s.at);
    return Flow::Normal;
}

// The elements as they are at each step: one appended in the body is met too.
Flow ForEachExec(const Statement &s, Frame &f) {
    const ForEachStmt &l = static_cast<const ForEachStmt &>(s);
    Value held = l.array->eval(*l.array, f);
    const ArrayData &a = held.Items();
    bool same = l.type.IsScalar() && SameType(l.type, a.element);  // no conversion to make
    Flow r = Flow::Normal;
    CheckRoom(l.body);
    for (size_t k = 0; k < a.Size(); k++) {
        if (same)
            f.slots[l.slot] = a.Get(k);
        else
            Store(f, l.slot, l.type, l.name, a.Get(k), l.target);
        bool stop;
        r = AfterBody(RunPass(l.body, f), Flow::ExitFor, stop);
        if (stop) break;
    }
    if (l.owns) f.slots[l.slot].Reset();
    return r;
}

}  // namespace

// ---- Making and sizing ----

size_t CountOf(int32_t upperBound, const std::string &what, Position at) {
    if (upperBound < -1)
        Fail(at, what + ": the upper bound is " + std::to_string(upperBound) + ", below -1 (no elements)");
    return size_t(int64_t(upperBound) + 1);
}

void Resize(ArrayData &a, size_t count, Position at) {
    try {
        a.Resize(count);
    } catch (const std::bad_alloc &) {
        Fail(at, "out of memory: no room for an array of " + std::to_string(count) + " elements");
    }
}

Value NewArray(const TypeTag &element, size_t count, Position at) {
    Value v = Value::Array(new ArrayData(element));
    Resize(v.Items(), count, at);
    return v;
}

const ArrayMethod *FindArrayMethod(const std::string &name) {
    for (const ArrayMethod &m : kArrayMethods)
        if (SameWord(name, m.name)) return &m;
    return nullptr;
}

std::vector<std::string> ArrayMethodNames() {
    std::vector<std::string> names;
    for (const ArrayMethod &m : kArrayMethods) names.push_back(m.name);
    return names;
}

Node *MakeElement(Program &p, const Node *array, const Node *index, std::string name, Position at) {
    ElementNode *n = p.Make<ElementNode>();
    n->at = at;
    n->array = array;
    n->index = index;
    n->name = std::move(name);
    n->calls = array->calls || index->calls;
    n->eval = ElementEval;
    n->type = StaticOf(array->element);
    if (n->type == Static::Integer || n->type == Static::Boolean || n->type == Static::Color)
        n->integer = ElementInt;
    if (n->type == Static::Integer || n->type == Static::Double) n->number = ElementNum;
    auto *inSlot = dynamic_cast<const VarNode *>(index);
    if (inSlot) n->indexSlot = inSlot->slot;
    auto *variable = dynamic_cast<const VarNode *>(array);
    if (!variable || index->type != Static::Integer) return n;
    n->arraySlot = variable->slot;
    if (n->type == Static::Integer)
        n->integer = inSlot ? VarElement<IntegerStore, true> : VarElement<IntegerStore, false>;
    if (n->type == Static::Boolean)
        n->integer = inSlot ? VarElement<BooleanStore, true> : VarElement<BooleanStore, false>;
    if (n->type == Static::Double)
        n->number = inSlot ? VarElement<DoubleStore, true> : VarElement<DoubleStore, false>;
    return n;
}

bool IntegerElementInSlots(const Node &n) { return n.integer == VarElement<IntegerStore, true>; }

void SetArrayOp(ArrayOpNode &n) {
    n.eval = ArrayOpEval;
    n.calls = n.array->calls;
    for (const Node *a : n.args) n.calls = n.calls || a->calls;
    if (!n.method->result) return;
    n.type = n.method->op == ArrayOp::Pop ? StaticOf(n.array->element) : Static::Integer;
    if (n.type == Static::Integer || n.type == Static::Boolean || n.type == Static::Color)
        n.integer = [](const Node &x, Frame &f) { return x.eval(x, f).i; };
    if (n.type == Static::Integer || n.type == Static::Double)
        n.number = [](const Node &x, Frame &f) { return x.eval(x, f).Number(); };
}

void SetSetElement(SetElementStmt &s) {
    Base b = s.array->element.base;
    Static v = s.value->type;
    if (b == Base::Integer && v == Static::Integer)
        s.exec = SetElementFor<IntegerStore>(s);
    else if (b == Base::Boolean && v == Static::Boolean)
        s.exec = SetElementFor<BooleanStore>(s);
    else if (b == Base::Double && (v == Static::Double || v == Static::Integer))
        s.exec = SetElementFor<DoubleStore>(s);
    else
        s.exec = SetElementAny;
}

void SetRedim(RedimStmt &s) { s.exec = RedimExec; }
void SetForEach(ForEachStmt &s) { s.exec = ForEachExec; }

namespace {

struct ArrayOfNode : Node {
    std::vector<const Node *> items;
    std::string what;
};

Value ArrayOfEval(const Node &n, Frame &f) {
    const ArrayOfNode &a = static_cast<const ArrayOfNode &>(n);
    Value v = NewArray(a.element, a.items.size(), a.at);
    for (size_t i = 0; i < a.items.size(); i++) {
        const Node &item = *a.items[i];
        Value element;
        StoreValue(f.cx.binding, element, a.element, a.what, item.eval(item, f), item.at);
        v.Items().Set(i, std::move(element));
    }
    return v;
}

}  // namespace

Node *MakeArrayOf(Program &p, const TypeTag &element, std::vector<const Node *> items, std::string what,
                  Position at) {
    ArrayOfNode *n = p.Make<ArrayOfNode>();
    n->at = at;
    n->type = Static::Array;
    n->element = element;
    n->items = std::move(items);
    n->what = std::move(what);
    n->eval = ArrayOfEval;
    for (const Node *item : n->items) n->calls = n->calls || item->calls;
    return n;
}

}  // namespace zrk::script
