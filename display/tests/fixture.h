// A scripted primary display for the tests: mode list, driver answers, gamma device, cursor and
// a clock, installed into the library's system table; plus the fixture that installs it.
#pragma once

#include "system.h"
#include "testing.h"

#include <array>
#include <string>
#include <vector>

namespace fake {

struct Mode {
    uint32_t width, height, bits, hz;
};

typedef std::array<WORD, 768> Ramp;

// dmReserved1 of every mode the fake lists: this marker with the mode number in the low bits.
const uint32_t kModeMarker = 0x5A000000u;

struct ChangeCall {
    bool nullMode;
    DWORD flags;
    DEVMODEA mode;  // the first 148 bytes as passed, the rest zero
};

// The words a device reports before anything is written: not an identity ramp, so a test sees
// that the library uses what it read.
WORD NativeWord(int channel, int level);
Ramp NativeRamp();
Ramp IdentityRamp();

class Display {
public:
    std::vector<Mode> modes;
    int horzRes = 0, vertRes = 0, bitsPixel = 0;
    bool dcAvailable = true;

    std::vector<DWORD> enumCalls;     // mode numbers asked for
    std::vector<ChangeCall> changes;  // every ChangeDisplaySettingsA call
    std::vector<LONG> changeAnswers;  // answered in order; DISP_CHANGE_SUCCESSFUL once used up
    size_t answersUsed = 0;
    int capsCalls = 0;

    bool gammaReadable = true, gammaWritable = true;
    Ramp deviceRamp = NativeRamp();
    Ramp lastWritten{};
    int gammaReads = 0, gammaWrites = 0, writesWhileHidden = 0;
    bool recordRamps = false;
    std::vector<Ramp> written;  // every ramp written while recordRamps is set

    int cursorLevel = 0, hides = 0, shows = 0;
    DWORD tickMs = 0;
    int openDCs = 0;
    std::vector<std::string> faults;  // calls no real device would accept

    // What the driver fills in for mode n (marked with n so a test can tell which mode it is).
    DEVMODEA ModeBytes(DWORD n) const;
    // Installs the fake into the table and makes it the one the fake functions serve.
    void Install(DisplaySystem *table);
    void Uninstall();
};

}  // namespace fake

using zrk::Held;

// A NativeGamma block: 768 floats, each a device word of `words` divided by 65536.
void ExpectRampBlock(zrk::Host &host, REALmemoryBlock block, const fake::Ramp &words);

// Script declarations, as registered.
extern const char *const kGetDisplay;
extern const char *const kResolutionCount;
extern const char *const kResolutionCountForDepth;
extern const char *const kGetResolution;
extern const char *const kGetCurrentResolution;
extern const char *const kGetBest;
extern const char *const kGetBestAnyDepth;
extern const char *const kGetLargest;
extern const char *const kGetLargestAnyDepth;
extern const char *const kSwitchTo;
extern const char *const kFadeGamma;
extern const char *const kFadeGammaTo;
extern const char *const kNativeGamma;
extern const char *const kUpdate;
extern const char *const kSwitch;

// A fresh library per test with the scripted display in its system table; the fake clock
// moves one 16 ms tick on every yield.
class DisplayTest : public zrk::PluginTest {
protected:
    DisplayTest() : PluginTest("ZRKResPlugin") {}
    void SetUp() override;
    void TearDown() override;

    REALobject GetDisplay(int32_t num = 0);  // a new reference, or nil
    // The display with the fake's modes, the current mode set to `current` in the caps.
    REALobject DisplayWith(const std::vector<fake::Mode> &modes);
    // The mode a ResolutionZRK stands for, as the record its Switch hands to the driver.
    int SwitchedModeNumber(REALobject resolution);
    void ExpectFields(REALobject o, const fake::Mode &m);

    fake::Display fake;
    DWORD msPerYield = 16;
};
