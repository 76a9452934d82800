// Library-wide state, the global methods and the registration routine.
#include "display.h"

const bool resolutionLibraryPresent = true;

namespace {

int16_t displayCount = 0;
REALobject *liveDisplays = nullptr;  // the DisplayZRK standing for each display; no references held

int32_t DisplayCount() { return displayCount; }

// The display object is shared: while one is alive every caller gets it with a new reference.
REALobject GetDisplay(int32_t num) {
    if (!resolutionLibraryPresent || !liveDisplays) return nullptr;
    if (num < 0 || num > displayCount - 1) return nullptr;
    if (liveDisplays[num]) {
        REALLockObject(liveDisplays[num]);
        return liveDisplays[num];
    }
    DisplayController *display = DisplayController::Create(Low16(uint32_t(num)));
    if (!display) return nullptr;
    liveDisplays[num] = display->Instance();
    return display->Instance();
}

bool ResolutionLibraryPresent() { return resolutionLibraryPresent; }

const REALmethodDefinition kDisplayGlobals[] = {
    {FN(DisplayCount), nullptr, "DisplayCountZRK as Integer", 0},
    {FN(GetDisplay), nullptr, "GetDisplayZRK(num As Integer) As DisplayZRK", 0},
    {FN(ResolutionLibraryPresent), nullptr, "ResolutionLibraryPresentZRK as boolean", 0},
};

}  // namespace

void ForgetLiveDisplay(int32_t displayNum) {
    if (liveDisplays && displayNum >= 0 && displayNum < displayCount) liveDisplays[displayNum] = nullptr;
}

void RegisterLibrary() {
    displayCount = 1;
    if (resolutionLibraryPresent) {
        liveDisplays =
            static_cast<REALobject *>(GlobalAlloc(GMEM_ZEROINIT, sizeof(REALobject) * size_t(displayCount)));
        for (int16_t i = 0; liveDisplays && i < displayCount; i++) liveDisplays[i] = nullptr;
    }
    RegisterDisplayClass();
    RegisterResolutionClass();
    RegisterGlobals(kDisplayGlobals);
}
