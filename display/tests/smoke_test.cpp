// The library against Wine's own display driver. Mode changes are never let through: only
// ChangeDisplaySettingsA calls with CDS_TEST reach the system.
#include "fixture.h"

#include <cstring>

namespace {

// Runs the library against the system's driver with two entries of its function table replaced, so
// that reads are real while mode changes stop in TestOnlyChange. The replacements are plain
// functions without a context argument, so they report to the tests through these file-level
// variables. SetUp installs them and zeroes the two counters before each test body runs; the
// recorded ramp is not cleared and means something only after a write.
int refusedChanges = 0;
fake::Ramp writtenRamp{};
int rampWrites = 0;

LONG WINAPI TestOnlyChange(DEVMODEA *mode, DWORD flags) {
    // The flags must equal CDS_TEST exactly. A null mode or any further flag falls through to the
    // refusal, which the library sees as a failed change.
    if (flags == CDS_TEST && mode) return ChangeDisplaySettingsA(mode, CDS_TEST);
    refusedChanges++;
    return DISP_CHANGE_FAILED;
}

// Records what the library writes, and passes it on to the driver.
BOOL WINAPI RecordRamp(HDC dc, LPVOID ramp) {
    rampWrites++;
    // Copied before the driver is called, so the record holds what the library wrote even if the
    // driver rejects it.
    std::memcpy(writtenRamp.data(), ramp, sizeof(writtenRamp));
    return SetDeviceGammaRamp(dc, ramp);
}

class RealDisplayTest : public zrk::PluginTest {
protected:
    RealDisplayTest() : PluginTest("ZRKResPlugin") {}
    void SetUp() override {
        PluginTest::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function, so without this check
        // the code would go on to use a plugin that may not have loaded.
        if (HasFatalFailure()) return;
        DisplaySystem *table = plugin->Table<DisplaySystem>();
        ASSERT_NE(nullptr, table);
        table->changeDisplaySettingsA = TestOnlyChange;
        table->setDeviceGammaRamp = RecordRamp;
        refusedChanges = rampWrites = 0;
    }
};

struct DeviceMode {
    int width, height, bits;
};

// Reads the mode from the screen's device context, independently of the mode list, which gives the
// tests a second source to compare with.
DeviceMode ScreenMode() {
    HDC dc = GetDC(nullptr);
    DeviceMode m = {GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, VERTRES), GetDeviceCaps(dc, BITSPIXEL)};
    ReleaseDC(nullptr, dc);
    return m;
}

TEST_F(RealDisplayTest, CatalogueAndFieldsMatchTheDriver) {
    std::vector<DEVMODEA> listed;
    for (DWORD n = 0;; n++) {
        DEVMODEA dm;
        std::memset(&dm, 0, sizeof(dm));
        // EnumDisplaySettingsA requires dmSize to be set before the call, so it is filled in again
        // after each memset.
        dm.dmSize = sizeof(dm);
        if (EnumDisplaySettingsA(nullptr, n, &dm) != 1) break;
        listed.push_back(dm);
    }
    ASSERT_FALSE(listed.empty()) << "the driver lists no modes";
    DeviceMode screen = ScreenMode();
    // The published rate is the lowest the driver lists for the screen's size and depth.
    int32_t hz = -1;
    // If the driver lists the screen's size and depth at 75, 60 and 85 Hz, hz goes from -1 to 75
    // to 60 and stays there.
    for (const DEVMODEA &dm : listed)
        if (int(dm.dmPelsWidth) == screen.width && int(dm.dmPelsHeight) == screen.height &&
            int(dm.dmBitsPerPel) == screen.bits && (hz < 0 || dm.dmDisplayFrequency < DWORD(hz)))
            hz = int32_t(dm.dmDisplayFrequency);
    ASSERT_NE(-1, hz) << "the driver does not list its own mode";

    REALobject display = host().CallGlobal<REALobject>(kGetDisplay, int32_t(0));
    ASSERT_NE(nullptr, display);
    EXPECT_EQ(int32_t(listed.size()), host().CallMethod<int32_t>(display, kResolutionCount, false));
    EXPECT_EQ(screen.width, host().GetInt(display, "Width"));
    EXPECT_EQ(screen.height, host().GetInt(display, "Height"));
    EXPECT_EQ(screen.bits, host().GetInt(display, "Depth"));
    EXPECT_EQ(hz, host().GetInt(display, "Hz"));
    // The library's mode i must be the driver's mode i: order and duplicates are kept, not just
    // the set of modes.
    for (size_t i = 0; i < listed.size(); i++) {
        SCOPED_TRACE(i);
        REALobject mode = host().CallMethod<REALobject>(display, kGetResolution, int32_t(i));
        ASSERT_NE(nullptr, mode);
        EXPECT_EQ(int32_t(listed[i].dmPelsWidth), host().GetInt(mode, "Width"));
        EXPECT_EQ(int32_t(listed[i].dmPelsHeight), host().GetInt(mode, "Height"));
        EXPECT_EQ(int32_t(listed[i].dmBitsPerPel), host().GetInt(mode, "Depth"));
        EXPECT_EQ(int32_t(listed[i].dmDisplayFrequency), host().GetInt(mode, "Hz"));
        host().Release(mode);
    }
    host().Release(display);
    EXPECT_EQ(0, refusedChanges);
}

TEST_F(RealDisplayTest, DriverWithoutAGammaRampGetsTheIdentityRamp) {
    WORD probe[768];
    HDC dc = GetDC(nullptr);
    BOOL readable = GetDeviceGammaRamp(dc, probe);
    ReleaseDC(nullptr, dc);
    // The identity ramp is expected only where the driver cannot report one, so a readable ramp
    // leaves nothing to test here.
    if (readable) GTEST_SKIP() << "this driver reports a gamma ramp";

    REALobject display = host().CallGlobal<REALobject>(kGetDisplay, int32_t(0));
    ASSERT_NE(nullptr, display);
    REALmemoryBlock block = host().CallMethod<REALobject>(display, kNativeGamma);
    ExpectRampBlock(host(), block, fake::IdentityRamp());
    host().Release(block);

    // 500 is half of the full 1000, so each entry is half its identity value, rounded down: entry
    // 1 is 257 / 2 = 128 and entry 255 is 65535 / 2 = 32767. Entry 256 starts the next channel at
    // 0.
    host().CallMethod<void>(display, kFadeGamma, int32_t(500), uint32_t(0));
    ASSERT_EQ(1, rampWrites);
    for (int i = 0; i < 768; i++)
        ASSERT_EQ(WORD((i % 256) * 257 / 2), writtenRamp[size_t(i)]) << "entry " << i;
    host().CallMethod<void>(display, kFadeGamma, int32_t(1000), uint32_t(0));
    EXPECT_EQ(fake::IdentityRamp(), writtenRamp);
    host().Release(display);
}

TEST_F(RealDisplayTest, SwitchToTheScreenModeIsTestedByTheDriverAndGoesNoFurther) {
    DeviceMode screen = ScreenMode();
    REALobject display = host().CallGlobal<REALobject>(kGetDisplay, int32_t(0));
    ASSERT_NE(nullptr, display);
    // The test call reaches the driver; every real change is refused here, so the chain runs to
    // its end and fails.
    EXPECT_FALSE(host().CallMethod<bool>(display, kSwitchTo, int32_t(screen.width), int32_t(screen.height),
                                         int32_t(screen.bits), false));
    // The three are the requested mode, mode 0 whole, and mode 0 with only its depth; once the
    // depth is refused, the chain does not go on to the size or the stored mode. The CDS_TEST call
    // is not counted, and had the driver refused it, this number would be 0.
    EXPECT_EQ(3, refusedChanges);
    EXPECT_EQ(screen.width, host().GetInt(display, "Width"));
    host().Release(display);
}

}  // namespace
