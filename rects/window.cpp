// Window frame rectangles, screen bounds and the zoom animation: none has a service on this
// platform, so each answers its fixed result and touches neither its arguments nor the system.
#include "rects.h"

namespace {

const REALmethodDefinition kWindowMethods[] = {
    {FN(NoObject), nullptr, "WindowTitleBarRectZRK as IntegerRectZRK", 0},
    {FN(NoObject), nullptr, "WindowTitleTextRectZRK as IntegerRectZRK", 0},
    {FN(NoObject), nullptr, "WindowCloseBoxRectZRK as IntegerRectZRK", 0},
    {FN(NoObject), nullptr, "WindowZoomBoxRectZRK as IntegerRectZRK", 0},
    {FN(NoObject), nullptr, "WindowDragRectZRK as IntegerRectZRK", 0},
    {FN(NoObject), nullptr, "WindowGrowRectZRK as IntegerRectZRK", 0},
    {FN(NoObject), nullptr, "WindowCollapseBoxRectZRK as IntegerRectZRK", 0},
    {FN(NoObject), nullptr, "WindowTitleProxyIconRectZRK as IntegerRectZRK", 0},
    {FN(NoObject), nullptr, "WindowStructureRectZRK as IntegerRectZRK", 0},
    {FN(NoObject), nullptr, "WindowContentRectZRK as IntegerRectZRK", 0},
};

}  // namespace

REALclassDefinition gWindowExtension = ExtensionRecord("window", kWindowMethods);

void UseZRKRectPlugin() {}

int32_t MacZoomRectZRK(REALobject /*fromRect*/, REALobject /*toRect*/, int32_t /*steps*/,
                       int32_t /*zoomAcceleration*/) {
    return -1;
}

REALobject GetAvailableWindowPositioningBoundsZRK() { return nullptr; }
