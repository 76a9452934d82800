// Waiting with idle work, the cursor, the double-click interval and the system font's name.
#include "system.h"
#include "utilities.h"

#include <cstring>

namespace {

enum : uint32_t { kNoSleep = 0x40, kNoYield = 0x02, kNoMovies = 0x08 };

void DelayWithMode(double time, int32_t mode) {
    if (!(time > 0.0)) return;
    UtilitiesSystem &sys = gSystem;
    const uint32_t flags = uint32_t(mode);
    const uint32_t start = sys.getTickCount();
    // A deadline past the counter's wrap lands below the start, and the wait ends at once.
    const uint32_t deadline = LowWordOfTruncated(double(start) + time * 1000.0);
    if (deadline < start) return;
    // Measured from the start, so a pass that steps over the counter's wrap ends the wait
    // instead of waiting for the counter to come round again (49.7 days).
    const uint32_t wanted = deadline - start;
    while (uint32_t(sys.getTickCount() - start) < wanted) {
        if (!(flags & kNoSleep)) sys.sleep(50);
        if (!(flags & kNoYield)) REALYieldToRB();
        if (!(flags & kNoMovies)) sys.moviesTask(nullptr, 0);
    }
}

void Delay(double time) { DelayWithMode(time, 0); }

void ShowCursorOnce() { ShowCursor(TRUE); }
void HideCursorOnce() { ShowCursor(FALSE); }

// Nothing to do on this platform: the cursor hides itself while typing, menus do not flash.
void ObscureCursor() {}
void FlashMenuBar() {}

REALstring SystemFont() {
    LOGFONTA font = {};
    HGDIOBJ stock = GetStockObject(SYSTEM_FONT);
    if (!stock || GetObjectA(stock, sizeof font, &font) == 0) return nullptr;
    return StringFromBytes(font.lfFaceName, int32_t(strnlen(font.lfFaceName, LF_FACESIZE)),
                           kEncodingMacRoman);
}

// Ticks of 1/60 second.
int32_t GetDoubleClickInterval() { return int32_t(uint32_t(GetDoubleClickTime()) * 60u / 1000u); }

// The area's global methods, in two runs of the library's registration order.
const REALmethodDefinition kDelayGlobals[] = {
    {FN(Delay), nullptr, "DelayZRK(time as double)", 0},
    {FN(DelayWithMode), nullptr, "DelayZRK(time as double, mode as integer)", 0},
};

// The cursor and the system's look.
const REALmethodDefinition kCursorAndLookGlobals[] = {
    {FN(ShowCursorOnce), nullptr, "ShowCursorZRK", 0},
    {FN(HideCursorOnce), nullptr, "HideCursorZRK", 0},
    {FN(ObscureCursor), nullptr, "ObscureCursorZRK", 0},
    {FN(FlashMenuBar), nullptr, "FlashMenuBarZRK", 0},
    {FN(SystemFont), nullptr, "SystemFontZRK as string", 0},
    {FN(GetDoubleClickInterval), nullptr, "GetDoubleClickIntervalZRK as integer", 0},
};

}  // namespace

void RegisterDelayGlobals() { RegisterGlobals(kDelayGlobals); }
void RegisterCursorAndLookGlobals() { RegisterGlobals(kCursorAndLookGlobals); }
