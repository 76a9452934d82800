// Window frame rectangles, screen bounds and the zoom animation: none has a service on this
// platform, so each answers its fixed result and touches neither its arguments nor the system.
#include "rects.h"

#include <iterator>

namespace {

REALobject NoWindowRect(REALobject /*window*/) { return nullptr; }

REALmethodDefinition gWindowMethods[] = {
    {FN(NoWindowRect), nullptr, "WindowTitleBarRectZRK as IntegerRectZRK", 0},
    {FN(NoWindowRect), nullptr, "WindowTitleTextRectZRK as IntegerRectZRK", 0},
    {FN(NoWindowRect), nullptr, "WindowCloseBoxRectZRK as IntegerRectZRK", 0},
    {FN(NoWindowRect), nullptr, "WindowZoomBoxRectZRK as IntegerRectZRK", 0},
    {FN(NoWindowRect), nullptr, "WindowDragRectZRK as IntegerRectZRK", 0},
    {FN(NoWindowRect), nullptr, "WindowGrowRectZRK as IntegerRectZRK", 0},
    {FN(NoWindowRect), nullptr, "WindowCollapseBoxRectZRK as IntegerRectZRK", 0},
    {FN(NoWindowRect), nullptr, "WindowTitleProxyIconRectZRK as IntegerRectZRK", 0},
    {FN(NoWindowRect), nullptr, "WindowStructureRectZRK as IntegerRectZRK", 0},
    {FN(NoWindowRect), nullptr, "WindowContentRectZRK as IntegerRectZRK", 0},
};

}  // namespace

REALclassDefinition gWindowExtension = {
    kInterfaceVersion, "window", nullptr, 0, 0, nullptr, nullptr,
    nullptr, 0, gWindowMethods, std::size(gWindowMethods),
    {}, 0, {}};

void UseZRKRectPlugin() {}

int32_t MacZoomRectZRK(REALobject /*fromRect*/, REALobject /*toRect*/, int32_t /*steps*/, int32_t /*zoomAcceleration*/) {
    return -1;
}

REALobject GetAvailableWindowPositioningBoundsZRK() { return nullptr; }
