// The point and rectangle classes, written once over their coordinate type: IntegerPointZRK and
// IntegerRectZRK with 32-bit coordinates that wrap, DoublePointZRK and DoubleRectZRK with 64-bit
// floating-point ones.
#include "rects.h"

#include <type_traits>

namespace {

// What the two coordinate types differ in: names, declarations, and how sums are formed.
template <class T> struct Coordinates;

template <> struct Coordinates<int32_t> {
    static constexpr const char *kType = "Integer";
    static constexpr const char *kPointMove = "Move(deltax as integer, deltay as integer)";
    static constexpr const char *kRectMove = "Move(deltax as integer, deltay as integer)";
    static REALclassDefinition &PointClass() { return gIntegerPointClass; }
    static REALclassDefinition &RectClass() { return gIntegerRectClass; }
    // Integer coordinates wrap on overflow like the 32-bit machine words they are; the sums are
    // formed unsigned so that the wrap is defined.
    static int32_t Add(int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); }
    static int32_t Sub(int32_t a, int32_t b) { return int32_t(uint32_t(a) - uint32_t(b)); }
};

template <> struct Coordinates<double> {
    static constexpr const char *kType = "Double";
    static constexpr const char *kPointMove = "Move(deltax as double, deltay as double)";
    static constexpr const char *kRectMove = "Move(deltax as Double, deltay as Double)";
    static REALclassDefinition &PointClass() { return gDoublePointClass; }
    static REALclassDefinition &RectClass() { return gDoubleRectClass; }
    static double Add(double a, double b) { return a + b; }
    static double Sub(double a, double b) { return a - b; }
};

template <class T> struct PointFields {
    using Number = T;
    static REALclassDefinition &Class() { return Coordinates<T>::PointClass(); }
    T X;
    T Y;
};

// The edges are stored in this order; the standard accessors of the Integer class depend on it.
template <class T> struct RectFields {
    using Number = T;
    static REALclassDefinition &Class() { return Coordinates<T>::RectClass(); }
    T Top;
    T Bottom;
    T Left;
    T Right;
};

template <class Fields> Fields *Data(REALobject instance) {
    return InstanceData<Fields>(Fields::Class(), instance);
}

template <class Fields, typename Fields::Number Fields::*field>
typename Fields::Number GetField(REALobject instance) {
    return instance ? Data<Fields>(instance)->*field : 0;
}

template <class Fields, typename Fields::Number Fields::*field>
void SetField(REALobject instance, int32_t, typename Fields::Number value) {
    if (instance) Data<Fields>(instance)->*field = value;
}

// The host reads and writes an Integer field itself; its standard accessor has no Double form, so
// a Double coordinate goes through functions.
template <class Fields, typename Fields::Number Fields::*field>
REALproperty Coordinate(const char *name, size_t offset) {
    using T = typename Fields::Number;
    if constexpr (std::is_same_v<T, int32_t>)
        return StandardProperty(name, Coordinates<T>::kType, offset);
    else
        return ComputedProperty(name, Coordinates<T>::kType, FN((GetField<Fields, field>)),
                                FN((SetField<Fields, field>)));
}

// ---- Points ----

// The first argument moves Y and the second X: scripts written for this library rely on it.
template <class T> void MovePoint(REALobject instance, T deltaX, T deltaY) {
    if (!instance) return;
    PointFields<T> *p = Data<PointFields<T>>(instance);
    p->Y = Coordinates<T>::Add(p->Y, deltaX);
    p->X = Coordinates<T>::Add(p->X, deltaY);
}

template <class T>
const REALproperty kPointProperties[] = {
    Coordinate<PointFields<T>, &PointFields<T>::X>("X", offsetof(PointFields<T>, X)),
    Coordinate<PointFields<T>, &PointFields<T>::Y>("Y", offsetof(PointFields<T>, Y)),
};

// Close does Nothing: the objects hold nothing but coordinates and stay usable after it.
template <class T>
const REALmethodDefinition kPointMethods[] = {
    {FN(MovePoint<T>), nullptr, Coordinates<T>::kPointMove, 0},
    {FN(Nothing), nullptr, "Close", 0},
};

template <class T> constexpr ClassRecord PointRecord(const char *name) {
    return ClassRecord(name, sizeof(PointFields<T>), kPointProperties<T>, kPointMethods<T>);
}

template <class T> REALobject MakePoint(T x, T y) {
    REALobject instance = PluginNewInstance(PointFields<T>::Class().name);
    if (!instance) return nullptr;
    PointFields<T> *p = Data<PointFields<T>>(instance);
    p->X = x;
    p->Y = y;
    return instance;
}

// ---- Rectangles ----

// Width and Height are not stored: they are the distance from the near edge to the far edge, and
// setting them moves only the far edge.
template <class T, T RectFields<T>::*nearEdge, T RectFields<T>::*farEdge> T GetExtent(REALobject instance) {
    if (!instance) return 0;
    const RectFields<T> *r = Data<RectFields<T>>(instance);
    return Coordinates<T>::Sub(r->*farEdge, r->*nearEdge);
}

template <class T, T RectFields<T>::*nearEdge, T RectFields<T>::*farEdge>
void SetExtent(REALobject instance, int32_t, T extent) {
    if (!instance) return;
    RectFields<T> *r = Data<RectFields<T>>(instance);
    r->*farEdge = Coordinates<T>::Add(r->*nearEdge, extent);
}

template <class T> void MoveRect(REALobject instance, T deltaX, T deltaY) {
    if (!instance) return;
    RectFields<T> *r = Data<RectFields<T>>(instance);
    r->Left = Coordinates<T>::Add(r->Left, deltaX);
    r->Right = Coordinates<T>::Add(r->Right, deltaX);
    r->Top = Coordinates<T>::Add(r->Top, deltaY);
    r->Bottom = Coordinates<T>::Add(r->Bottom, deltaY);
}

template <class T, T RectFields<T>::*nearEdge, T RectFields<T>::*farEdge>
REALproperty Extent(const char *name) {
    return ComputedProperty(name, Coordinates<T>::kType, FN((GetExtent<T, nearEdge, farEdge>)),
                            FN((SetExtent<T, nearEdge, farEdge>)));
}

template <class T>
const REALproperty kRectProperties[] = {
    Coordinate<RectFields<T>, &RectFields<T>::Left>("Left", offsetof(RectFields<T>, Left)),
    Coordinate<RectFields<T>, &RectFields<T>::Top>("Top", offsetof(RectFields<T>, Top)),
    Coordinate<RectFields<T>, &RectFields<T>::Bottom>("Bottom", offsetof(RectFields<T>, Bottom)),
    Coordinate<RectFields<T>, &RectFields<T>::Right>("Right", offsetof(RectFields<T>, Right)),
    Extent<T, &RectFields<T>::Left, &RectFields<T>::Right>("Width"),
    Extent<T, &RectFields<T>::Top, &RectFields<T>::Bottom>("Height"),
};

template <class T>
const REALmethodDefinition kRectMethods[] = {
    {FN(MoveRect<T>), nullptr, Coordinates<T>::kRectMove, 0},
    {FN(Nothing), nullptr, "Close", 0},
};

template <class T> constexpr ClassRecord RectRecord(const char *name) {
    return ClassRecord(name, sizeof(RectFields<T>), kRectProperties<T>, kRectMethods<T>);
}

template <class T> REALobject MakeRect(T left, T top, T width, T height) {
    REALobject instance = PluginNewInstance(RectFields<T>::Class().name);
    if (!instance) return nullptr;
    RectFields<T> *r = Data<RectFields<T>>(instance);
    r->Left = left;
    r->Top = top;
    r->Right = Coordinates<T>::Add(left, width);
    r->Bottom = Coordinates<T>::Add(top, height);
    return instance;
}

}  // namespace

REALclassDefinition gDoublePointClass = PointRecord<double>("DoublePointZRK");
REALclassDefinition gDoubleRectClass = RectRecord<double>("DoubleRectZRK");
REALclassDefinition gIntegerPointClass = PointRecord<int32_t>("IntegerPointZRK");
REALclassDefinition gIntegerRectClass = RectRecord<int32_t>("IntegerRectZRK");

REALobject MakeDoublePointZRK(double x, double y) { return MakePoint(x, y); }
REALobject MakeDoubleRectZRK(double left, double top, double width, double height) {
    return MakeRect(left, top, width, height);
}
REALobject MakeIntegerPointZRK(int32_t x, int32_t y) { return MakePoint(x, y); }
REALobject MakeIntegerRectZRK(int32_t left, int32_t top, int32_t width, int32_t height) {
    return MakeRect(left, top, width, height);
}
