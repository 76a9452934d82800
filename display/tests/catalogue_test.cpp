// The mode catalogue, the current mode, the shared display object and its lifetime.
#include "fixture.h"

#include <climits>
#include <cstring>
#include <functional>

namespace {

// The position in this list is the mode number. Modes 0 and 1 differ only in rate, so a 640x480
// device shows whether the lower one is picked; every entry is 32 bits deep, so a 24-bit device
// matches none.
const std::vector<fake::Mode> kFourModes = {
    {640, 480, 32, 60}, {640, 480, 32, 75}, {800, 600, 32, 60}, {1024, 768, 32, 60}};

class CatalogueTest : public DisplayTest {};

TEST_F(CatalogueTest, DisplayCountIsOneAndOnlyDisplayZeroExists) {
    EXPECT_EQ(1, host().CallGlobal<int32_t>("DisplayCountZRK as Integer"));
    EXPECT_TRUE(host().CallGlobal<bool>("ResolutionLibraryPresentZRK as boolean"));
    fake.modes = kFourModes;
    // GetDisplay compares all 32 bits: 65536, whose low 16 bits are 0, must not pass for display
    // 0. Mode numbers are treated differently, see ModeNumbersAreCutToSixteenBits.
    for (int32_t num : {1, -1, 2, 65536, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(num);
        EXPECT_EQ(nullptr, GetDisplay(num));
    }
    // A null result alone would not show this, since a display could have been built and then
    // dropped.
    EXPECT_TRUE(fake.enumCalls.empty()) << "a display outside the range was built";
    Held display(host(), GetDisplay(0));
    EXPECT_NE(nullptr, display.get());
}

TEST_F(CatalogueTest, FreshDisplayPublishesTheDeviceModeWithItsLowestListedRate) {
    fake.horzRes = 800, fake.vertRes = 600, fake.bitsPixel = 32;
    // Modes 0, 2 and 4 match the device's size and depth, at 75, 60 and 60 Hz. Mode 1 has the
    // lowest rate of all, 50 Hz, but is 16 bits deep and must not count.
    Held display(host(), DisplayWith({{800, 600, 32, 75},
                                      {800, 600, 16, 50},
                                      {800, 600, 32, 60},
                                      {1024, 768, 32, 60},
                                      {800, 600, 32, 60}}));
    ASSERT_TRUE(display);
    EXPECT_EQ(0, host().GetInt(display.get(), "DisplayNum"));
    EXPECT_EQ(0, host().GetInt(display.get(), "Left"));
    EXPECT_EQ(0, host().GetInt(display.get(), "Top"));
    ExpectFields(display.get(), {800, 600, 32, 60});
    EXPECT_EQ(1000, host().GetInt(display.get(), "GammaIntensity"));
    EXPECT_EQ(0, host().GetInt(display.get(), "GammaColor"));
    EXPECT_EQ(5, host().CallMethod<int32_t>(display.get(), kResolutionCount, false));
    // The safe argument does not filter the count, although the searches find no safe mode at all.
    EXPECT_EQ(5, host().CallMethod<int32_t>(display.get(), kResolutionCount, true));

    // A current-mode resolution is the first of the lowest rate: mode 2, not the later equal 4.
    Held current(host(), host().CallMethod<REALobject>(display.get(), kGetCurrentResolution));
    ASSERT_TRUE(current);
    ExpectFields(current.get(), {800, 600, 32, 60});
    EXPECT_EQ(-1, host().GetInt(current.get(), "ResolutionNum"));
    // Modes 2 and 4 have equal fields, so the published values cannot tell them apart; the mode
    // number that reaches the driver on a switch can.
    Held mode4(host(), host().CallMethod<REALobject>(display.get(), kGetResolution, int32_t(4)));
    Held mode2(host(), host().CallMethod<REALobject>(display.get(), kGetResolution, int32_t(2)));
    EXPECT_EQ(4, SwitchedModeNumber(mode4.get()));
    EXPECT_EQ(2, SwitchedModeNumber(mode2.get()));
}

// Each row breaks the match in one way. The last one asks for 800x600 at 32 bits, which is listed,
// so only the missing device context can cause its -1 values. ExpectFields takes unsigned numbers,
// hence 0xFFFFFFFF for -1.
TEST_F(CatalogueTest, CurrentModeThatNoEntryMatchesPublishesMinusOne) {
    struct Row {
        const char *name;
        std::vector<fake::Mode> modes;
        int horz, vert, bits;
        bool dc;
    } rows[] = {
        {"depth not listed", kFourModes, 800, 600, 24, true},
        {"size not listed", kFourModes, 1280, 1024, 32, true},
        {"no modes at all", {}, 800, 600, 32, true},
        {"no device context", kFourModes, 800, 600, 32, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        fake.horzRes = row.horz, fake.vertRes = row.vert, fake.bitsPixel = row.bits;
        fake.dcAvailable = row.dc;
        // Both handles must go at the end of each pass. A display still alive would be handed out
        // again by GetDisplay, with the catalogue of the row before.
        Held display(host(), DisplayWith(row.modes));
        ASSERT_TRUE(display);
        ExpectFields(display.get(), {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu});
        Held current(host(), host().CallMethod<REALobject>(display.get(), kGetCurrentResolution));
        ASSERT_TRUE(current);
        ExpectFields(current.get(), {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu});
        // A current mode that cannot be identified leaves the catalogue itself complete.
        EXPECT_EQ(int32_t(row.modes.size()),
                  host().CallMethod<int32_t>(display.get(), kResolutionCount, false));
    }
}

TEST_F(CatalogueTest, EveryListedModeIsKeptWholeInDriverOrder) {
    Held display(host(), DisplayWith(kFourModes));
    ASSERT_TRUE(display);
    for (int32_t i = 0; i < 4; i++) {
        SCOPED_TRACE(i);
        Held mode(host(), host().CallMethod<REALobject>(display.get(), kGetResolution, i));
        ASSERT_TRUE(mode);
        ExpectFields(mode.get(), kFourModes[i]);
        // Even a resolution taken by number reports -1, because PublishFields never gives out the
        // index.
        EXPECT_EQ(-1, host().GetInt(mode.get(), "ResolutionNum"));
        EXPECT_FALSE(host().GetBool(mode.get(), "IsSafe"));
        EXPECT_EQ(0, host().GetInt(mode.get(), "DisplayNum"));
        EXPECT_EQ(0, host().GetInt(mode.get(), "Left"));
        EXPECT_EQ(0, host().GetInt(mode.get(), "Top"));
        // The driver gets back the record exactly as it listed it.
        ASSERT_EQ(i, SwitchedModeNumber(mode.get()));
        // A ModeRecord holds the first 148 bytes of the structure and DriverMode zeroes what
        // follows, so the comparison stops there.
        DEVMODEA listed = fake.ModeBytes(DWORD(i));
        EXPECT_EQ(0, std::memcmp(&listed, &fake.changes.back().mode, 148));
    }
}

TEST_F(CatalogueTest, ModeNumbersAreCutToSixteenBits) {
    Held display(host(), DisplayWith(kFourModes));
    ASSERT_TRUE(display);
    // Only the low 16 bits count, read as signed. 65537 is 0x10001 and gives mode 1; -65534 is
    // 0xFFFF0002 and gives mode 2; INT_MIN has low bits 0 and gives mode 0. 0x8000 turns into
    // -32768 and INT_MAX into -1, both nil, while 65540 becomes 4, one past the last mode.
    struct Row {
        int32_t num;
        int mode;  // -1: nil
    } rows[] = {{0, 0},          {3, 3},        {4, -1},      {-1, -1},     {65536, 0},     {65537, 1},
                {65536 + 4, -1}, {INT_MAX, -1}, {0x8000, -1}, {INT_MIN, 0}, {-65536 + 2, 2}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.num);
        Held mode(host(), host().CallMethod<REALobject>(display.get(), kGetResolution, row.num));
        if (row.mode < 0) {
            EXPECT_EQ(nullptr, mode.get());
            continue;
        }
        ASSERT_TRUE(mode);
        EXPECT_EQ(row.mode, SwitchedModeNumber(mode.get()));
    }
}

TEST_F(CatalogueTest, DriverListingMoreModesThanACountHoldsIsCutOff) {
    // The count is a signed 16-bit value, in which 40000 would turn into -25536; the catalogue
    // stops at 32767 instead.
    fake.modes.assign(40000, {640, 480, 32, 60});
    // This is the last index that fits, and its mode is larger than all others, so the largest
    // search finds it only by running to the very end of the catalogue.
    fake.modes[32766] = {1600, 1200, 32, 85};
    Held display(host(), GetDisplay(0));
    ASSERT_TRUE(display);
    EXPECT_EQ(32767, host().CallMethod<int32_t>(display.get(), kResolutionCount, false));
    Held last(host(), host().CallMethod<REALobject>(display.get(), kGetResolution, int32_t(32766)));
    ASSERT_TRUE(last);
    {
        SCOPED_TRACE("last");
        ExpectFields(last.get(), {1600, 1200, 32, 85});
    }
    Held largest(host(), host().CallMethod<REALobject>(display.get(), kGetLargestAnyDepth, false));
    ASSERT_TRUE(largest);
    ExpectFields(largest.get(), {1600, 1200, 32, 85});
}

TEST_F(CatalogueTest, ModeCountForDepthIsAlwaysZero) {
    Held display(host(), DisplayWith(kFourModes));
    ASSERT_TRUE(display);
    // Depth 32 matters most here: all four modes have it, so its zero does not come from a lack of
    // matches.
    for (int32_t depth : {0, 8, 16, 32, -1}) {
        for (bool safe : {false, true}) {
            SCOPED_TRACE(std::to_string(depth) + (safe ? " safe" : ""));
            EXPECT_EQ(0, host().CallMethod<int32_t>(display.get(), kResolutionCountForDepth, depth, safe));
        }
    }
}

TEST_F(CatalogueTest, UpdateIdentifiesTheModeFromTheDeviceAgain) {
    fake.horzRes = 640, fake.vertRes = 480, fake.bitsPixel = 32;
    Held display(host(), DisplayWith(kFourModes));
    ASSERT_TRUE(display);
    ExpectFields(display.get(), {640, 480, 32, 60});
    // The depth stays at 32, so the new size matches mode 3 and the update has a listed mode to
    // publish.
    fake.horzRes = 1024, fake.vertRes = 768;
    ExpectFields(display.get(), {640, 480, 32, 60});  // nothing changes until a publish
    host().CallMethod<void>(display.get(), kUpdate);
    ExpectFields(display.get(), {1024, 768, 32, 60});
}

TEST_F(CatalogueTest, DisplayIsSharedWhileAliveAndBuiltAfreshAfterwards) {
    fake.horzRes = 640, fake.vertRes = 480, fake.bitsPixel = 32;
    fake.modes = kFourModes;
    // Plain references instead of Held, because the test releases them by hand and checks the
    // object after the last one.
    REALobject first = GetDisplay(0);
    ASSERT_NE(nullptr, first);
    size_t enumerated = fake.enumCalls.size();
    REALobject second = GetDisplay(0);
    EXPECT_EQ(first, second);
    EXPECT_EQ(2, host().RefCount(first));
    EXPECT_EQ(enumerated, fake.enumCalls.size()) << "the shared display enumerated again";
    host().Release(second);
    host().Release(first);
    EXPECT_FALSE(host().IsLive(first));

    // The new object may get the address of the old one, so the shorter list is what proves a
    // rebuilt catalogue: 3 modes instead of 4.
    fake.modes.pop_back();
    Held fresh(host(), GetDisplay(0));
    ASSERT_TRUE(fresh);
    EXPECT_EQ(3, host().CallMethod<int32_t>(fresh.get(), kResolutionCount, false));
}

TEST_F(CatalogueTest, FailedInstanceLeavesNothingBehind) {
    fake.modes = kFourModes;
    // The failure applies to the next instance only; the second GetDisplay below succeeds without
    // a reset.
    host().FailCall("PluginNewInstance");
    EXPECT_EQ(nullptr, GetDisplay(0));
    EXPECT_TRUE(fake.enumCalls.empty()) << "the catalogue was built for a display without an instance";
    EXPECT_EQ(0, fake.gammaReads);

    Held display(host(), GetDisplay(0));
    ASSERT_TRUE(display) << "the failed call left the display table set";
    REALobject d = display.get();
    // The calls are kept as functions because each is made twice, first with a failing instance
    // and then normally. They use d without a reference of their own, so display has to stay held
    // throughout.
    struct Row {
        const char *name;
        std::function<REALobject()> make;
    } rows[] = {
        {"GetResolution", [&] { return host().CallMethod<REALobject>(d, kGetResolution, int32_t(0)); }},
        {"GetCurrentResolution", [&] { return host().CallMethod<REALobject>(d, kGetCurrentResolution); }},
        {"GetBestResolution",
         [&] {
             // Size 0 by 0 and depth -1 turn no listed mode away, so a null result can only come
             // from the failed instance.
             return host().CallMethod<REALobject>(d, kGetBest, int32_t(0), int32_t(0), int32_t(-1), false);
         }},
        {"GetLargestResolution",
         [&] { return host().CallMethod<REALobject>(d, kGetLargestAnyDepth, false); }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        host().FailCall("PluginNewInstance");
        EXPECT_EQ(nullptr, row.make());
        // The one reference is that of the display handle. The controller's constructor returns
        // before locking the display when it has no instance, and its destructor unlocks only what
        // was locked.
        EXPECT_EQ(1, host().RefCount(d)) << "a lock on the display was left behind";
        Held made(host(), row.make());
        EXPECT_TRUE(made);
        // The second reference is the new resolution's lock. It goes with made at the end of the
        // pass, so the next row starts from 1 again.
        EXPECT_EQ(2, host().RefCount(d));
    }
}

TEST_F(CatalogueTest, ResolutionKeepsItsDisplayAliveWithItsGammaState) {
    fake.modes = kFourModes;
    REALobject display = GetDisplay(0);
    ASSERT_NE(nullptr, display);
    host().CallMethod<void>(display, kFadeGamma, int32_t(250), uint32_t(0x102030));
    Held mode(host(), host().CallMethod<REALobject>(display, kGetResolution, int32_t(1)));
    ASSERT_TRUE(mode);
    // Counted after the fade to 250, so that later checks see only the writes of the fade back.
    int writes = fake.gammaWrites;
    host().Release(display);
    ASSERT_TRUE(host().IsLive(display));
    EXPECT_EQ(writes, fake.gammaWrites) << "the gamma was restored while a resolution holds the display";
    EXPECT_EQ(250, host().GetInt(display, "GammaIntensity"));
    EXPECT_EQ(0x102030, host().GetInt(display, "GammaColor"));
    {
        // The extra reference must be gone before mode.reset(), or the display would outlive its
        // last resolution and never fade back here.
        Held again(host(), GetDisplay(0));
        EXPECT_EQ(display, again.get());
    }
    mode.reset();
    EXPECT_FALSE(host().IsLive(display));
    // FadeGammaOver writes the ramp once in each of its 45 passes and once more to land exactly on
    // the target.
    EXPECT_EQ(writes + 45 + 1, fake.gammaWrites) << "dropping the last resolution did not fade back";
    // At factor 1 the colour's share is 0 and the native ramp is written unscaled. A device word
    // divided by 65536 is exact in a float, so the very same words come back.
    EXPECT_EQ(fake::NativeRamp(), fake.lastWritten);
}

}  // namespace
