// DoublePointZRK and DoubleRectZRK: points and rectangles with 64-bit floating-point coordinates.
#include "rects.h"

namespace {

struct DoublePointFields {
    double X;
    double Y;
};

struct DoubleRectFields {
    double Top;
    double Bottom;
    double Left;
    double Right;
};

// The instance data of either class, by its block type.
template <class Fields> Fields *Data(REALobject instance);
template <> DoublePointFields *Data(REALobject instance) {
    return InstanceData<DoublePointFields>(gDoublePointClass, instance);
}
template <> DoubleRectFields *Data(REALobject instance) {
    return InstanceData<DoubleRectFields>(gDoubleRectClass, instance);
}

// The host's standard accessor has no Double form, so every coordinate goes through these.
template <class Fields, double Fields::*field> double GetField(REALobject instance) {
    return instance ? Data<Fields>(instance)->*field : 0.0;
}

template <class Fields, double Fields::*field> void SetField(REALobject instance, int32_t, double value) {
    if (instance) Data<Fields>(instance)->*field = value;
}

// The first argument moves Y and the second X: scripts written for this library rely on it.
void MovePoint(REALobject instance, double deltaX, double deltaY) {
    if (!instance) return;
    DoublePointFields *p = Data<DoublePointFields>(instance);
    p->Y += deltaX;
    p->X += deltaY;
}

template <class Fields, double Fields::*field> REALproperty Coordinate(const char *name) {
    return ComputedProperty(name, "Double", FN((GetField<Fields, field>)), FN((SetField<Fields, field>)));
}

const REALproperty kDoublePointProperties[] = {
    Coordinate<DoublePointFields, &DoublePointFields::X>("X"),
    Coordinate<DoublePointFields, &DoublePointFields::Y>("Y"),
};

// Close does Nothing: the objects hold nothing but coordinates and stay usable after it.
const REALmethodDefinition kDoublePointMethods[] = {
    {FN(MovePoint), nullptr, "Move(deltax as double, deltay as double)", 0},
    {FN(Nothing), nullptr, "Close", 0},
};

}  // namespace

REALclassDefinition gDoublePointClass =
    ClassRecord("DoublePointZRK", sizeof(DoublePointFields), kDoublePointProperties, kDoublePointMethods);

namespace {

// Width and Height are not stored: they are the distance from the near edge to the far edge, and
// setting them moves only the far edge.
template <double DoubleRectFields::*nearEdge, double DoubleRectFields::*farEdge>
double GetExtent(REALobject instance) {
    if (!instance) return 0.0;
    const DoubleRectFields *r = Data<DoubleRectFields>(instance);
    return r->*farEdge - r->*nearEdge;
}

template <double DoubleRectFields::*nearEdge, double DoubleRectFields::*farEdge>
void SetExtent(REALobject instance, int32_t, double extent) {
    if (!instance) return;
    DoubleRectFields *r = Data<DoubleRectFields>(instance);
    r->*farEdge = r->*nearEdge + extent;
}

void MoveRect(REALobject instance, double deltaX, double deltaY) {
    if (!instance) return;
    DoubleRectFields *r = Data<DoubleRectFields>(instance);
    r->Left += deltaX;
    r->Right += deltaX;
    r->Top += deltaY;
    r->Bottom += deltaY;
}

template <double DoubleRectFields::*nearEdge, double DoubleRectFields::*farEdge>
REALproperty Extent(const char *name) {
    return ComputedProperty(name, "Double", FN((GetExtent<nearEdge, farEdge>)),
                            FN((SetExtent<nearEdge, farEdge>)));
}

const REALproperty kDoubleRectProperties[] = {
    Coordinate<DoubleRectFields, &DoubleRectFields::Left>("Left"),
    Coordinate<DoubleRectFields, &DoubleRectFields::Top>("Top"),
    Coordinate<DoubleRectFields, &DoubleRectFields::Bottom>("Bottom"),
    Coordinate<DoubleRectFields, &DoubleRectFields::Right>("Right"),
    Extent<&DoubleRectFields::Left, &DoubleRectFields::Right>("Width"),
    Extent<&DoubleRectFields::Top, &DoubleRectFields::Bottom>("Height"),
};

const REALmethodDefinition kDoubleRectMethods[] = {
    {FN(MoveRect), nullptr, "Move(deltax as Double, deltay as Double)", 0},
    {FN(Nothing), nullptr, "Close", 0},
};

}  // namespace

REALclassDefinition gDoubleRectClass =
    ClassRecord("DoubleRectZRK", sizeof(DoubleRectFields), kDoubleRectProperties, kDoubleRectMethods);

REALobject MakeDoublePointZRK(double x, double y) {
    REALobject instance = PluginNewInstance(gDoublePointClass.name);
    if (!instance) return nullptr;
    DoublePointFields *p = Data<DoublePointFields>(instance);
    p->X = x;
    p->Y = y;
    return instance;
}

REALobject MakeDoubleRectZRK(double left, double top, double width, double height) {
    REALobject instance = PluginNewInstance(gDoubleRectClass.name);
    if (!instance) return nullptr;
    DoubleRectFields *r = Data<DoubleRectFields>(instance);
    r->Left = left;
    r->Top = top;
    r->Right = left + width;
    r->Bottom = top + height;
    return instance;
}
