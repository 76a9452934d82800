// Switching modes: the test call, the fallback chain in call order, and the current-mode reset.
#include "fixture.h"

#include <cstring>

namespace {

const LONG OK = DISP_CHANGE_SUCCESSFUL;
const LONG NO = DISP_CHANGE_BADMODE;
const LONG RESTART = DISP_CHANGE_RESTART;  // not a success either

// What one ChangeDisplaySettingsA call must have been handed.
enum Expect { Requested, ModeZeroAll, ModeZeroNoRate, ModeZeroBits, ModeZeroSize, NullMode };

struct ChainRow {
    const char *name;
    uint32_t modeZeroHz;
    std::vector<LONG> answers;  // for the flags-0 calls, in order
    std::vector<Expect> calls;
    bool switched;
    bool fellBack;  // the display ended in mode 0 or its stored mode, which is the device's
};

const ChainRow kChain[] = {
    {"requested mode taken", 60, {OK}, {Requested}, true, false},
    {"mode 0 with its rate", 60, {NO, OK}, {Requested, ModeZeroAll}, true, true},
    {"mode 0 without a rate", 0, {NO, OK}, {Requested, ModeZeroNoRate}, true, true},
    {"depth refused", 60, {NO, NO, NO}, {Requested, ModeZeroAll, ModeZeroBits}, false, false},
    {"depth then size",
     60,
     {NO, RESTART, OK, OK},
     {Requested, ModeZeroAll, ModeZeroBits, ModeZeroSize},
     true,
     true},
    {"stored mode",
     60,
     {NO, NO, OK, NO, OK},
     {Requested, ModeZeroAll, ModeZeroBits, ModeZeroSize, NullMode},
     true,
     true},
    {"stored mode refused",
     60,
     {NO, NO, OK, NO, RESTART},
     {Requested, ModeZeroAll, ModeZeroBits, ModeZeroSize, NullMode},
     false,
     false},
};

class SwitchingTest : public DisplayTest {
protected:
    // Mode 0 is what the device shows; mode 1 is the one asked for.
    REALobject Prepare(uint32_t modeZeroHz) {
        fake.horzRes = 1024, fake.vertRes = 768, fake.bitsPixel = 32;
        return DisplayWith({{1024, 768, 32, modeZeroHz}, {800, 600, 16, 75}, {640, 480, 8, 60}});
    }

    void ExpectCalls(const std::vector<Expect> &expected, size_t first) {
        ASSERT_EQ(first + expected.size(), fake.changes.size());
        for (size_t i = 0; i < expected.size(); i++) {
            SCOPED_TRACE("call " + std::to_string(i));
            const fake::ChangeCall &call = fake.changes[first + i];
            EXPECT_EQ(0u, call.flags);
            EXPECT_EQ(expected[i] == NullMode, call.nullMode);
            if (expected[i] == NullMode) continue;
            DEVMODEA want = fake.ModeBytes(expected[i] == Requested ? 1 : 0);
            if (expected[i] == ModeZeroAll) want.dmFields = 0x5C0000;
            if (expected[i] == ModeZeroNoRate) want.dmFields = 0x1C0000;
            if (expected[i] == ModeZeroBits) want.dmFields = 0x40000;
            if (expected[i] == ModeZeroSize) want.dmFields = 0x180000;
            EXPECT_EQ(want.dmFields, call.mode.dmFields);
            EXPECT_EQ(0, std::memcmp(&want, &call.mode, 148)) << "the record was not handed over whole";
        }
    }

    // After the chain: the display shows the requested mode when the driver took it, the
    // device's otherwise; the requested mode is the current one after every success.
    void ExpectOutcome(REALobject display, bool switched, bool fellBack = false) {
        ExpectFields(display, switched && !fellBack ? fake::Mode{800, 600, 16, 75}
                                                    : fake::Mode{1024, 768, 32, fake.modes[0].hz});
        int caps = fake.capsCalls;
        Held current(host(), host().CallMethod<REALobject>(display, kGetCurrentResolution));
        ASSERT_TRUE(current);
        if (switched) {
            EXPECT_EQ(caps, fake.capsCalls) << "the switched-to mode was asked from the device";
            ExpectFields(current.get(), {800, 600, 16, 75});
            EXPECT_EQ(1, SwitchedModeNumber(current.get()));
        } else {
            ExpectFields(current.get(), {1024, 768, 32, fake.modes[0].hz});
        }
    }
};

TEST_F(SwitchingTest, SwitchToTestsThenRunsTheFallbackChain) {
    for (const ChainRow &row : kChain) {
        SCOPED_TRACE(row.name);
        Held display(host(), Prepare(row.modeZeroHz));
        ASSERT_TRUE(display);
        fake.changes.clear();
        fake.enumCalls.clear();
        fake.changeAnswers = {OK};
        fake.changeAnswers.insert(fake.changeAnswers.end(), row.answers.begin(), row.answers.end());
        fake.answersUsed = 0;
        EXPECT_EQ(row.switched, host().CallMethod<bool>(display.get(), kSwitchTo, int32_t(800), int32_t(600),
                                                        int32_t(16), false));
        ASSERT_FALSE(fake.changes.empty());
        EXPECT_EQ(DWORD(CDS_TEST), fake.changes[0].flags);
        DEVMODEA requested = fake.ModeBytes(1);
        EXPECT_EQ(0, std::memcmp(&fake.changes[0].mode, &requested, 148));
        ExpectCalls(row.calls, 1);
        // Mode 0 is read from the driver once the requested mode is refused.
        EXPECT_EQ(row.calls.size() > 1 ? std::vector<DWORD>{0} : std::vector<DWORD>{}, fake.enumCalls);
        fake.changeAnswers.clear();
        ExpectOutcome(display.get(), row.switched, row.fellBack);
    }
}

TEST_F(SwitchingTest, SwitchRunsTheChainWithoutATestAndKeepsItsRecord) {
    for (const ChainRow &row : kChain) {
        SCOPED_TRACE(row.name);
        Held display(host(), Prepare(row.modeZeroHz));
        ASSERT_TRUE(display);
        Held mode(host(), host().CallMethod<REALobject>(display.get(), kGetResolution, int32_t(1)));
        ASSERT_TRUE(mode);
        fake.changes.clear();
        fake.changeAnswers = row.answers;
        fake.answersUsed = 0;
        EXPECT_EQ(row.switched, host().CallMethod<bool>(mode.get(), kSwitch));
        ExpectCalls(row.calls, 0);
        ExpectFields(mode.get(), {800, 600, 16, 75});
        fake.changeAnswers.clear();
        // The chain rewrote its record; the next switch hands over the mode itself again.
        size_t before = fake.changes.size();
        EXPECT_TRUE(host().CallMethod<bool>(mode.get(), kSwitch));
        ExpectCalls({Requested}, before);
        ExpectOutcome(display.get(), true);
    }
}

TEST_F(SwitchingTest, ModeRefusedByTheTestCallChangesNothing) {
    for (LONG refusal :
         {DISP_CHANGE_BADMODE, DISP_CHANGE_RESTART, DISP_CHANGE_FAILED, DISP_CHANGE_NOTUPDATED}) {
        SCOPED_TRACE(refusal);
        Held display(host(), Prepare(60));
        ASSERT_TRUE(display);
        fake.changes.clear();
        fake.changeAnswers = {refusal};
        fake.answersUsed = 0;
        EXPECT_FALSE(host().CallMethod<bool>(display.get(), kSwitchTo, int32_t(800), int32_t(600),
                                             int32_t(16), false));
        ASSERT_EQ(1u, fake.changes.size());
        EXPECT_EQ(DWORD(CDS_TEST), fake.changes[0].flags);
        fake.changeAnswers.clear();
        ExpectOutcome(display.get(), false);
    }
}

TEST_F(SwitchingTest, CurrentModeResolutionBeforeAnySwitchLeavesTheDisplayAlone) {
    Held display(host(), Prepare(60));
    ASSERT_TRUE(display);
    Held current(host(), host().CallMethod<REALobject>(display.get(), kGetCurrentResolution));
    ASSERT_TRUE(current);
    fake.horzRes = 640, fake.vertRes = 480, fake.bitsPixel = 8;
    EXPECT_TRUE(host().CallMethod<bool>(current.get(), kSwitch));
    EXPECT_TRUE(fake.changes.empty());
    // The display was published again, and identified its mode from the device.
    ExpectFields(display.get(), {640, 480, 8, 60});
    ExpectFields(current.get(), {1024, 768, 32, 60});
}

TEST_F(SwitchingTest, CurrentModeResolutionResetsToTheStoredModeAfterASwitch) {
    for (LONG answer : {OK, NO}) {
        SCOPED_TRACE(answer == OK ? "reset accepted" : "reset refused");
        Held display(host(), Prepare(60));
        ASSERT_TRUE(display);
        Held before(host(), host().CallMethod<REALobject>(display.get(), kGetCurrentResolution));
        ASSERT_TRUE(before);
        ASSERT_TRUE(host().CallMethod<bool>(display.get(), kSwitchTo, int32_t(800), int32_t(600), int32_t(16),
                                            false));
        fake.changes.clear();
        fake.changeAnswers = {answer};
        fake.answersUsed = 0;
        EXPECT_TRUE(host().CallMethod<bool>(before.get(), kSwitch));
        ExpectCalls({NullMode}, 0);
        fake.changeAnswers.clear();
        // Accepted, the display asks the device again; refused, it still knows the switched mode.
        ExpectOutcome(display.get(), answer != OK);
    }
}

// The chain reports success also when it ended in mode 0 or in the stored mode: the display's
// fields then say the mode the device is really in, read from the device.
TEST_F(SwitchingTest, AfterAFallbackTheDisplayShowsTheModeOfTheDevice) {
    const struct {
        const char *name;
        std::vector<LONG> answers;  // for the flags-0 calls, in order
        fake::Mode device;          // what the device reports once the chain has ended
        fake::Mode shown;
    } rows[] = {
        {"requested mode taken", {OK}, {1024, 768, 32, 0}, {800, 600, 16, 75}},
        {"mode 0", {NO, OK}, {1024, 768, 32, 0}, {1024, 768, 32, 60}},
        {"depth then size", {NO, NO, OK, OK}, {1024, 768, 32, 0}, {1024, 768, 32, 60}},
        {"stored mode", {NO, NO, OK, NO, OK}, {640, 480, 8, 0}, {640, 480, 8, 60}},
        {"stored mode the catalogue lacks", {NO, NO, OK, NO, OK}, {1280, 1024, 32, 0}, {~0u, ~0u, ~0u, ~0u}},
    };
    for (bool viaSwitchTo : {true, false}) {
        for (const auto &row : rows) {
            SCOPED_TRACE(std::string(row.name) + (viaSwitchTo ? ", SwitchTo" : ", Switch"));
            Held display(host(), Prepare(60));
            ASSERT_TRUE(display);
            Held mode(host(), host().CallMethod<REALobject>(display.get(), kGetResolution, int32_t(1)));
            ASSERT_TRUE(mode);
            fake.changeAnswers = row.answers;
            if (viaSwitchTo) fake.changeAnswers.insert(fake.changeAnswers.begin(), OK);  // the test call
            fake.answersUsed = 0;
            fake.horzRes = int(row.device.width), fake.vertRes = int(row.device.height);
            fake.bitsPixel = int(row.device.bits);
            EXPECT_TRUE(viaSwitchTo ? host().CallMethod<bool>(display.get(), kSwitchTo, int32_t(800),
                                                              int32_t(600), int32_t(16), false)
                                    : host().CallMethod<bool>(mode.get(), kSwitch));
            fake.changeAnswers.clear();
            ExpectFields(display.get(), row.shown);
            host().CallMethod<void>(display.get(), kUpdate);
            ExpectFields(display.get(), row.shown);
            ExpectFields(mode.get(), {800, 600, 16, 75});
            // Once a switch takes the requested mode, the display shows it again.
            ASSERT_TRUE(host().CallMethod<bool>(mode.get(), kSwitch));
            ExpectFields(display.get(), {800, 600, 16, 75});
        }
    }
}

}  // namespace
