// The library's registration: the four classes, the window extension and the seven globals.
#include "rects.h"

namespace {

const REALmethodDefinition kRectGlobals[] = {
    {FN(MakeIntegerRectZRK), nullptr,
     "MakeIntegerRectZRK(left as integer, top as integer, width as integer, height as integer) as "
     "IntegerRectZRK",
     0},
    {FN(MakeIntegerPointZRK), nullptr, "MakeIntegerPointZRK(x as integer, y as integer) as IntegerPointZRK",
     0},
    {FN(MakeDoubleRectZRK), nullptr,
     "MakeDoubleRectZRK(left as double, top as double, width as double, height as double) as DoubleRectZRK",
     0},
    {FN(MakeDoublePointZRK), nullptr, "MakeDoublePointZRK(x as double, y as double) as DoublePointZRK", 0},
    {FN(UseZRKRectPlugin), nullptr, "UseZRKRectPlugin", 0},
    {FN(MacZoomRectZRK), nullptr,
     "MacZoomRectZRK(fromRect as IntegerRectZRK, toRect as IntegerRectZRK, steps as integer, "
     "ZoomAcceleration as integer) as integer",
     0},
    {FN(GetAvailableWindowPositioningBoundsZRK), nullptr,
     "GetAvailableWindowPositioningBoundsZRK as IntegerRectZRK", 0},
};

}  // namespace

void RegisterLibrary() {
    PluginRegisterClass(&gDoublePointClass);
    PluginRegisterClass(&gDoubleRectClass);
    PluginRegisterClass(&gIntegerPointClass);
    PluginRegisterClass(&gIntegerRectClass);
    PluginRegisterClassExtension(&gWindowExtension);
    RegisterGlobals(kRectGlobals);
}

// Nothing here calls the system, so there is nothing for a test to replace.
void *LibrarySystemTable() { return nullptr; }
