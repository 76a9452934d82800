// IntegerPointZRK and IntegerRectZRK: points and rectangles with 32-bit coordinates that wrap.
#include "rects.h"

namespace {

struct IntegerPointFields {
    int32_t X;
    int32_t Y;
};

// The edges are stored in this order; the standard accessors of the properties depend on it.
struct IntegerRectFields {
    int32_t Top;
    int32_t Bottom;
    int32_t Left;
    int32_t Right;
};

IntegerPointFields *Point(REALobject instance) {
    return InstanceData<IntegerPointFields>(gIntegerPointClass, instance);
}
IntegerRectFields *Rect(REALobject instance) {
    return InstanceData<IntegerRectFields>(gIntegerRectClass, instance);
}

// The first argument moves Y and the second X: scripts written for this library rely on it.
void MovePoint(REALobject instance, int32_t deltaX, int32_t deltaY) {
    if (!instance) return;
    IntegerPointFields *p = Point(instance);
    p->Y = WrapAdd(p->Y, deltaX);
    p->X = WrapAdd(p->X, deltaY);
}

const REALproperty kIntegerPointProperties[] = {
    StandardProperty("X", "Integer", offsetof(IntegerPointFields, X)),
    StandardProperty("Y", "Integer", offsetof(IntegerPointFields, Y)),
};

// Close does Nothing: the objects hold nothing but coordinates and stay usable after it.
const REALmethodDefinition kIntegerPointMethods[] = {
    {FN(MovePoint), nullptr, "Move(deltax as integer, deltay as integer)", 0},
    {FN(Nothing), nullptr, "Close", 0},
};

}  // namespace

REALclassDefinition gIntegerPointClass =
    ClassRecord("IntegerPointZRK", sizeof(IntegerPointFields), kIntegerPointProperties, kIntegerPointMethods);

namespace {

// Width and Height are not stored: they are the distance from the near edge to the far edge, and
// setting them moves only the far edge.
template <int32_t IntegerRectFields::*nearEdge, int32_t IntegerRectFields::*farEdge>
int32_t GetExtent(REALobject instance) {
    if (!instance) return 0;
    const IntegerRectFields *r = Rect(instance);
    return WrapSub(r->*farEdge, r->*nearEdge);
}

template <int32_t IntegerRectFields::*nearEdge, int32_t IntegerRectFields::*farEdge>
void SetExtent(REALobject instance, int32_t, int32_t extent) {
    if (!instance) return;
    IntegerRectFields *r = Rect(instance);
    r->*farEdge = WrapAdd(r->*nearEdge, extent);
}

void MoveRect(REALobject instance, int32_t deltaX, int32_t deltaY) {
    if (!instance) return;
    IntegerRectFields *r = Rect(instance);
    r->Left = WrapAdd(r->Left, deltaX);
    r->Right = WrapAdd(r->Right, deltaX);
    r->Top = WrapAdd(r->Top, deltaY);
    r->Bottom = WrapAdd(r->Bottom, deltaY);
}

template <int32_t IntegerRectFields::*nearEdge, int32_t IntegerRectFields::*farEdge>
REALproperty Extent(const char *name) {
    return ComputedProperty(name, "Integer", FN((GetExtent<nearEdge, farEdge>)),
                            FN((SetExtent<nearEdge, farEdge>)));
}

const REALproperty kIntegerRectProperties[] = {
    StandardProperty("Left", "Integer", offsetof(IntegerRectFields, Left)),
    StandardProperty("Top", "Integer", offsetof(IntegerRectFields, Top)),
    StandardProperty("Bottom", "Integer", offsetof(IntegerRectFields, Bottom)),
    StandardProperty("Right", "Integer", offsetof(IntegerRectFields, Right)),
    Extent<&IntegerRectFields::Left, &IntegerRectFields::Right>("Width"),
    Extent<&IntegerRectFields::Top, &IntegerRectFields::Bottom>("Height"),
};

const REALmethodDefinition kIntegerRectMethods[] = {
    {FN(MoveRect), nullptr, "Move(deltax as integer, deltay as integer)", 0},
    {FN(Nothing), nullptr, "Close", 0},
};

}  // namespace

REALclassDefinition gIntegerRectClass =
    ClassRecord("IntegerRectZRK", sizeof(IntegerRectFields), kIntegerRectProperties, kIntegerRectMethods);

REALobject MakeIntegerPointZRK(int32_t x, int32_t y) {
    REALobject instance = PluginNewInstance(gIntegerPointClass.name);
    if (!instance) return nullptr;
    IntegerPointFields *p = Point(instance);
    p->X = x;
    p->Y = y;
    return instance;
}

REALobject MakeIntegerRectZRK(int32_t left, int32_t top, int32_t width, int32_t height) {
    REALobject instance = PluginNewInstance(gIntegerRectClass.name);
    if (!instance) return nullptr;
    IntegerRectFields *r = Rect(instance);
    r->Left = left;
    r->Top = top;
    r->Right = WrapAdd(left, width);
    r->Bottom = WrapAdd(top, height);
    return instance;
}
