// Library-wide state, the global methods and the registration routine.
#include "display.h"

namespace {

// The one display served: the primary one.
constexpr int16_t kPrimaryDisplay = 0;
constexpr int32_t kDisplayCount = 1;
REALobject gLiveDisplay = nullptr;  // the DisplayZRK standing for it; no reference held

int32_t DisplayCount() { return kDisplayCount; }

// The display object is shared: while one is alive every caller gets it with a new reference.
REALobject GetDisplay(int32_t num) {
    if (num != kPrimaryDisplay) return nullptr;
    if (gLiveDisplay) {
        REALLockObject(gLiveDisplay);
        return gLiveDisplay;
    }
    DisplayController *display = DisplayController::Create(kPrimaryDisplay);
    if (!display) return nullptr;
    gLiveDisplay = display->Instance();
    return display->Instance();
}

// The library is always present where it is loaded: ResolutionLibraryPresentZRK is AlwaysTrue.
const REALmethodDefinition kDisplayGlobals[] = {
    {FN(DisplayCount), nullptr, "DisplayCountZRK as Integer", 0},
    {FN(GetDisplay), nullptr, "GetDisplayZRK(num As Integer) As DisplayZRK", 0},
    {FN(AlwaysTrue), nullptr, "ResolutionLibraryPresentZRK as boolean", 0},
};

}  // namespace

void ForgetLiveDisplay(int32_t displayNum) {
    if (displayNum == kPrimaryDisplay) gLiveDisplay = nullptr;
}

void RegisterLibrary() {
    RegisterDisplayClass();
    RegisterResolutionClass();
    RegisterGlobals(kDisplayGlobals);
}
