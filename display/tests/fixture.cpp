// The scripted display the tests play through the library's system table.
#include "fixture.h"

#include <cstring>

namespace fake {

namespace {

// The functions in the system table are plain function pointers with no room for a context
// argument, so they find the fake through this pointer. Most of them use it unchecked, which means
// the library may call them only between Install and Uninstall.
Display *current = nullptr;
// An arbitrary handle value that is compared and never dereferenced. It lets the fake notice a
// call made with some other device context.
HDC const kScreenDC = reinterpret_cast<HDC>(uintptr_t(0x5C5C0));

// Faults are collected rather than reported on the spot. DisplayTest::TearDown fails the test if
// there are any, so each test checks for bad calls without asking.
void Fault(const std::string &what) {
    if (current) current->faults.push_back(what);
}

BOOL WINAPI EnumSettings(LPCSTR deviceName, DWORD n, DEVMODEA *mode) {
    Display &d = *current;
    if (deviceName) Fault("EnumDisplaySettingsA for a named device");
    // The caller must set dmSize before the call, as the Windows API requires. The check comes
    // before the fill below, which overwrites the whole structure, dmSize included.
    if (mode->dmSize != 148 || mode->dmDriverExtra != 0) Fault("EnumDisplaySettingsA with a bad dmSize");
    // Logged before the range check, so the call that runs off the end of the list is recorded
    // too.
    d.enumCalls.push_back(n);
    if (n >= d.modes.size()) return FALSE;
    *mode = d.ModeBytes(n);
    return TRUE;
}

LONG WINAPI ChangeSettings(DEVMODEA *mode, DWORD flags) {
    Display &d = *current;
    if (flags != 0 && flags != CDS_TEST) Fault("ChangeDisplaySettingsA with flags " + std::to_string(flags));
    ChangeCall call;
    call.nullMode = mode == nullptr;
    call.flags = flags;
    // Cleared first so that the record has defined contents when mode is null, and beyond the 148
    // bytes that are copied.
    std::memset(&call.mode, 0, sizeof(call.mode));
    if (mode) {
        if (mode->dmSize != 148 || mode->dmDriverExtra != 0)
            Fault("ChangeDisplaySettingsA with a bad dmSize");
        std::memcpy(&call.mode, mode, 148);
    }
    d.changes.push_back(call);
    // Scripted answers are used up one per call, tests of a mode with CDS_TEST included, so a test
    // must list them in the order in which the library asks.
    if (d.answersUsed < d.changeAnswers.size()) return d.changeAnswers[d.answersUsed++];
    return DISP_CHANGE_SUCCESSFUL;
}

HDC WINAPI GetScreenDC(HWND window) {
    if (window) Fault("GetDC for a window");
    // A refused context is not counted as open, so a library that releases one anyway drives
    // openDCs below zero and fails in TearDown.
    if (!current->dcAvailable) return nullptr;
    current->openDCs++;
    return kScreenDC;
}

int WINAPI ReleaseScreenDC(HWND window, HDC dc) {
    if (window || dc != kScreenDC) Fault("ReleaseDC of something that is not the screen DC");
    current->openDCs--;
    return 1;
}

int WINAPI DeviceCaps(HDC dc, int index) {
    Display &d = *current;
    if (dc != kScreenDC) Fault("GetDeviceCaps without the screen DC");
    d.capsCalls++;
    switch (index) {
        case HORZRES: return d.horzRes;
        case VERTRES: return d.vertRes;
        case BITSPIXEL: return d.bitsPixel;
        default: return 0;
    }
}

BOOL WINAPI GetRamp(HDC dc, LPVOID ramp) {
    Display &d = *current;
    if (dc != kScreenDC) Fault("GetDeviceGammaRamp without the screen DC");
    d.gammaReads++;
    if (!d.gammaReadable) {
        // A failing driver may leave anything in the buffer.
        std::memset(ramp, 0xAB, sizeof(Ramp));
        return FALSE;
    }
    std::memcpy(ramp, d.deviceRamp.data(), sizeof(Ramp));
    return TRUE;
}

BOOL WINAPI SetRamp(HDC dc, LPVOID ramp) {
    Display &d = *current;
    if (dc != kScreenDC) Fault("SetDeviceGammaRamp without the screen DC");
    d.gammaWrites++;
    // As with ShowCursor in Windows, the cursor is hidden while its count is below zero.
    if (d.cursorLevel < 0) d.writesWhileHidden++;
    // The ramp is kept before the device decides, so lastWritten shows what was attempted even
    // when the write is refused. Only an accepted ramp reaches deviceRamp, which is what GetRamp
    // reads back.
    std::memcpy(d.lastWritten.data(), ramp, sizeof(Ramp));
    if (d.recordRamps) d.written.push_back(d.lastWritten);
    if (!d.gammaWritable) return FALSE;
    d.deviceRamp = d.lastWritten;
    return TRUE;
}

int WINAPI ShowTheCursor(BOOL show) {
    Display &d = *current;
    if (show) {
        d.shows++;
        return ++d.cursorLevel;
    }
    d.hides++;
    return --d.cursorLevel;
}

// Time stands still unless a test or its yield hook changes tickMs. Code that waits on the clock
// without yielding would never see it move.
DWORD WINAPI Ticks() { return current->tickMs; }

}  // namespace

// The largest value, for channel 2 and level 255, is 61200 + 600 + 5 = 61805, so nothing wraps in
// a WORD. The channel term makes the three channels differ, so mixing them up shows.
WORD NativeWord(int channel, int level) { return WORD(level * 240 + channel * 300 + 5); }

Ramp NativeRamp() {
    Ramp r;
    // The ramp is three runs of 256 words, one per channel. Entry 300 is channel 1, level 44:
    // 10560 + 300 + 5 = 10865.
    for (int i = 0; i < 768; i++) r[i] = NativeWord(i / 256, i % 256);
    return r;
}

Ramp IdentityRamp() {
    Ramp r;
    // The factor 257 spreads 0 to 255 over the full word range, since 255 * 257 = 65535.
    for (int i = 0; i < 768; i++) r[i] = WORD((i % 256) * 257);
    return r;
}

// Does not check n, which must be below modes.size(). EnumSettings tests that before calling.
DEVMODEA Display::ModeBytes(DWORD n) const {
    DEVMODEA dm;
    std::memset(&dm, 0, sizeof(dm));
    std::snprintf(reinterpret_cast<char *>(dm.dmDeviceName), sizeof(dm.dmDeviceName), "FAKE%lu", n);
    dm.dmSpecVersion = DM_SPECVERSION;
    dm.dmSize = 148;
    dm.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYFLAGS | DM_DISPLAYFREQUENCY;
    dm.dmLogPixels = 96;
    dm.dmBitsPerPel = modes[n].bits;
    dm.dmPelsWidth = modes[n].width;
    dm.dmPelsHeight = modes[n].height;
    dm.dmDisplayFrequency = modes[n].hz;
    // The number shares the word with the marker and has to fit in the low 24 bits. Mode 3 becomes
    // 0x5A000003, which SwitchedModeNumber takes apart again.
    dm.dmReserved1 = kModeMarker | n;
    // Beyond the 148 bytes: a real driver fills the whole structure.
    dm.dmPanningWidth = 0xDDDDDDDDu;
    dm.dmPanningHeight = 0xDDDDDDDDu;
    return dm;
}

void Display::Install(DisplaySystem *table) {
    current = this;
    *table = {EnumSettings, ChangeSettings, GetScreenDC, ReleaseScreenDC, DeviceCaps, GetRamp,
              SetRamp,      ShowTheCursor,  Ticks};
}

void Display::Uninstall() {
    // Leaves the pointer alone if another fake has been installed since, so a late Uninstall
    // cannot disconnect the newer one.
    if (current == this) current = nullptr;
}

}  // namespace fake

void ExpectRampBlock(zrk::Host &host, REALmemoryBlock block, const fake::Ramp &words) {
    ASSERT_NE(nullptr, block);
    // 768 floats of four bytes each.
    ASSERT_EQ(3072, host.BlockSize(block));
    const float *fractions = static_cast<const float *>(host.BlockData(block));
    // Exact comparison is sound here: a 16-bit word fits in a float's mantissa, and dividing by a
    // power of two changes only the exponent.
    for (int i = 0; i < 768; i++) ASSERT_EQ(float(words[size_t(i)] / 65536.0), fractions[i]) << "entry " << i;
}

// The tests call methods by these full declarations, so the text must stay in step with the tables
// in classes_test.cpp, down to the lower-case "as" in NativeGamma.
const char *const kGetDisplay = "GetDisplayZRK(num As Integer) As DisplayZRK";
const char *const kResolutionCount = "ResolutionCount(safe As Boolean) As Integer";
const char *const kResolutionCountForDepth = "ResolutionCount(depth As Integer, safe As Boolean) As Integer";
const char *const kGetResolution = "GetResolution(num As Integer) As ResolutionZRK";
const char *const kGetCurrentResolution = "GetCurrentResolution As ResolutionZRK";
const char *const kGetBest =
    "GetBestResolution(width As Integer, height As Integer, depth As Integer, safe As Boolean) As "
    "ResolutionZRK";
const char *const kGetBestAnyDepth =
    "GetBestResolution(width As Integer, height As Integer, safe As Boolean) As ResolutionZRK";
const char *const kGetLargest = "GetLargestResolution(depth As Integer, safe As Boolean) As ResolutionZRK";
const char *const kGetLargestAnyDepth = "GetLargestResolution(safe As Boolean) As ResolutionZRK";
const char *const kSwitchTo =
    "SwitchTo(width As Integer, height As Integer, depth As Integer, safe As Boolean) As Boolean";
const char *const kFadeGamma = "FadeGamma(intensity As Integer, col As Color)";
const char *const kFadeGammaTo = "FadeGammaTo(intensity As Integer, col As Color, ticks As Integer)";
const char *const kNativeGamma = "NativeGamma as memoryblock";
const char *const kUpdate = "Update";
const char *const kSwitch = "Switch As Boolean";

void DisplayTest::SetUp() {
    PluginTest::SetUp();
    // A failed ASSERT in the base SetUp returns only from that function, so without this check the
    // code would go on to use a plugin that may not have loaded.
    if (HasFatalFailure()) return;
    DisplaySystem *table = plugin->Table<DisplaySystem>();
    ASSERT_NE(table, nullptr);
    fake.Install(table);
    host().onYield = [this] { fake.tickMs += msPerYield; };
}

void DisplayTest::TearDown() {
    EXPECT_EQ(0, fake.openDCs) << "device contexts left open";
    EXPECT_EQ(0, fake.cursorLevel) << "cursor left hidden";
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(fake.faults.empty()) << fake.faults.front();
    PluginTest::TearDown();
    // Comes after the base TearDown, so that library calls made while it shuts down still find a
    // fake to serve them.
    fake.Uninstall();
}

REALobject DisplayTest::GetDisplay(int32_t num) { return host().CallGlobal<REALobject>(kGetDisplay, num); }

REALobject DisplayTest::DisplayWith(const std::vector<fake::Mode> &modes) {
    // The modes must be in place before GetDisplay, in case the library reads them while making
    // the object.
    fake.modes = modes;
    return GetDisplay(0);
}

// Performs a real Switch, which adds to fake.changes and uses up a scripted answer. Negative
// results tell failures apart: -2 when Switch returned false, -3 when it did not make exactly one
// new call with a mode, -4 when the record lacks the marker.
int DisplayTest::SwitchedModeNumber(REALobject resolution) {
    size_t before = fake.changes.size();
    if (!host().CallMethod<bool>(resolution, kSwitch)) return -2;
    if (fake.changes.size() != before + 1 || fake.changes.back().nullMode) return -3;
    DWORD marker = fake.changes.back().mode.dmReserved1;
    return (marker & 0xFF000000u) == fake::kModeMarker ? int(marker & 0xFFFFFFu) : -4;
}

void DisplayTest::ExpectFields(REALobject o, const fake::Mode &m) {
    EXPECT_EQ(int32_t(m.width), host().GetInt(o, "Width"));
    EXPECT_EQ(int32_t(m.height), host().GetInt(o, "Height"));
    EXPECT_EQ(int32_t(m.bits), host().GetInt(o, "Depth"));
    EXPECT_EQ(int32_t(m.hz), host().GetInt(o, "Hz"));
}
