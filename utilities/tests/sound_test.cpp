// Volume and mute through a scripted mixer, and Wine's own answer without a mixer.
#include "fixture.h"

#include <cmath>
#include <limits>

namespace {

// A scripted mixer: answers per step, and what the library passed in.
struct FakeMixer {
    MMRESULT open = MMSYSERR_NOERROR, line = MMSYSERR_NOERROR, controls = MMSYSERR_NOERROR,
             get = MMSYSERR_NOERROR;
    DWORD value = 0;  // the control's value
    int opens = 0, closes = 0, lineQueries = 0, controlQueries = 0, gets = 0, sets = 0;
    UINT device = 99;
    DWORD openFlags = 99, lineFlags = 99, controlFlags = 99, detailFlags = 99;
    DWORD_PTR callback = 1, instance = 1;
    HMIXER closed = nullptr;
    MIXERLINEA lineSeen;
    MIXERLINECONTROLSA controlsSeen;
    MIXERCONTROLDETAILS detailsSeen;
    HMIXEROBJ objectSeen = nullptr;
};
FakeMixer *gMixer;
const HMIXER kHandle = reinterpret_cast<HMIXER>(0x1234);
constexpr DWORD kLineID = 0xFFFF0007, kControlID = 0x55;

MMRESULT WINAPI FakeOpen(LPHMIXER h, UINT device, DWORD_PTR callback, DWORD_PTR instance, DWORD flags) {
    gMixer->opens++;
    gMixer->device = device;
    gMixer->callback = callback;
    gMixer->instance = instance;
    gMixer->openFlags = flags;
    if (gMixer->open == MMSYSERR_NOERROR) *h = kHandle;
    return gMixer->open;
}
MMRESULT WINAPI FakeClose(HMIXER h) {
    gMixer->closes++;
    gMixer->closed = h;
    return MMSYSERR_NOERROR;
}
MMRESULT WINAPI FakeLine(HMIXEROBJ o, LPMIXERLINEA line, DWORD flags) {
    gMixer->lineQueries++;
    gMixer->objectSeen = o;
    gMixer->lineFlags = flags;
    gMixer->lineSeen = *line;
    if (gMixer->line == MMSYSERR_NOERROR) line->dwLineID = kLineID;
    return gMixer->line;
}
MMRESULT WINAPI FakeControls(HMIXEROBJ, LPMIXERLINECONTROLSA controls, DWORD flags) {
    gMixer->controlQueries++;
    gMixer->controlFlags = flags;
    gMixer->controlsSeen = *controls;
    if (gMixer->controls == MMSYSERR_NOERROR) controls->pamxctrl->dwControlID = kControlID;
    return gMixer->controls;
}
MMRESULT WINAPI FakeGet(HMIXEROBJ, LPMIXERCONTROLDETAILS details, DWORD flags) {
    gMixer->gets++;
    gMixer->detailFlags = flags;
    gMixer->detailsSeen = *details;
    if (gMixer->get == MMSYSERR_NOERROR) *static_cast<DWORD *>(details->paDetails) = gMixer->value;
    return gMixer->get;
}
MMRESULT WINAPI FakeSet(HMIXEROBJ, LPMIXERCONTROLDETAILS details, DWORD flags) {
    gMixer->sets++;
    gMixer->detailFlags = flags;
    gMixer->detailsSeen = *details;
    gMixer->value = *static_cast<DWORD *>(details->paDetails);
    return MMSYSERR_NOERROR;
}

class SoundTest : public MainTest {
protected:
    void SetUp() override {
        MainTest::SetUp();
        gMixer = &mixer;
        UtilitiesSystem &sys = System();
        sys.mixerOpen = FakeOpen;
        sys.mixerClose = FakeClose;
        sys.mixerGetLineInfoA = FakeLine;
        sys.mixerGetLineControlsA = FakeControls;
        sys.mixerGetControlDetailsA = FakeGet;
        sys.mixerSetControlDetails = FakeSet;
    }
    // Every step as the Algorithms give it, for a control of `type`.
    void ExpectSpeakerControl(DWORD type) {
        EXPECT_EQ(1, mixer.opens);
        EXPECT_EQ(0u, mixer.device);
        EXPECT_EQ(0u, mixer.callback);
        EXPECT_EQ(0u, mixer.instance);
        EXPECT_EQ(0u, mixer.openFlags);
        EXPECT_EQ(reinterpret_cast<HMIXEROBJ>(kHandle), mixer.objectSeen);
        EXPECT_EQ(3u, mixer.lineFlags) << "component type, no object-type bit";
        EXPECT_EQ(168u, mixer.lineSeen.cbStruct);
        EXPECT_EQ(4u, mixer.lineSeen.dwComponentType);
        EXPECT_EQ(2u, mixer.controlFlags);
        EXPECT_EQ(24u, mixer.controlsSeen.cbStruct);
        EXPECT_EQ(kLineID, mixer.controlsSeen.dwLineID);
        EXPECT_EQ(type, mixer.controlsSeen.dwControlType);
        EXPECT_EQ(1u, mixer.controlsSeen.cControls);
        EXPECT_EQ(148u, mixer.controlsSeen.cbmxctrl);
        EXPECT_NE(nullptr, mixer.controlsSeen.pamxctrl);
        EXPECT_EQ(0u, mixer.detailFlags);
        EXPECT_EQ(24u, mixer.detailsSeen.cbStruct);
        EXPECT_EQ(kControlID, mixer.detailsSeen.dwControlID);
        EXPECT_EQ(1u, mixer.detailsSeen.cChannels);
        EXPECT_EQ(0u, mixer.detailsSeen.cMultipleItems);
        EXPECT_EQ(4u, mixer.detailsSeen.cbDetails);
        EXPECT_EQ(1, mixer.closes);
        EXPECT_EQ(kHandle, mixer.closed);
    }
    FakeMixer mixer;
};

const char *const kSetVolume = "SetSoundVolumeZRK(percent as double)";
const char *const kGetVolume = "GetSoundVolumeZRK as double";
const char *const kSetMute = "SetSoundMuteZRK(mute as boolean)";
const char *const kGetMute = "GetSoundMuteZRK as boolean";

TEST_F(SoundTest, SetVolumeWritesPercentTimes65535WrappedTo32Bits) {
    const double nan = std::numeric_limits<double>::quiet_NaN(),
                 inf = std::numeric_limits<double>::infinity();
    struct Row {
        const char *name;
        double percent;
        uint32_t level;
    } rows[] = {
        {"full", 1.0, 65535},
        {"half truncates", 0.5, 32767},
        {"silence", 0.0, 0},
        {"negative passes on", -0.5, 0xFFFF8001u},
        {"above full passes on", 2.0, 131070},
        {"beyond 32 bits wraps", 70000.0, 292482704u},
        {"not a number", nan, 0},
        {"infinite", inf, 0},
        {"beyond 64 bits", 1e300, 0},
        {"below -2^63", -1e300, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        mixer = FakeMixer();
        mixer.value = 0xDEADBEEF;
        Global<void>(kSetVolume, row.percent);
        EXPECT_EQ(1, mixer.sets);
        EXPECT_EQ(0, mixer.gets);
        EXPECT_EQ(row.level, mixer.value);
        ExpectSpeakerControl(MIXERCONTROL_CONTROLTYPE_VOLUME);
    }
}

TEST_F(SoundTest, GetVolumeDividesTheUnsignedLevel) {
    struct Row {
        uint32_t level;
        double expected;
    } rows[] = {
        {65535, 1.0},
        {32767, 32767.0 / 65535.0},
        {0, 0.0},
        {0xFFFFFFFFu, 4294967295.0 / 65535.0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.level);
        mixer = FakeMixer();
        mixer.value = row.level;
        EXPECT_EQ(row.expected, Global<double>(kGetVolume));
        EXPECT_EQ(0, mixer.sets);
        ExpectSpeakerControl(MIXERCONTROL_CONTROLTYPE_VOLUME);
    }
}

TEST_F(SoundTest, MuteWritesOneOrZeroAndReadsOnlyOneAsMuted) {
    mixer.value = 7;
    Global<void>(kSetMute, true);
    EXPECT_EQ(1u, mixer.value);
    ExpectSpeakerControl(MIXERCONTROL_CONTROLTYPE_MUTE);
    mixer = FakeMixer();
    mixer.value = 7;
    Global<void>(kSetMute, false);
    EXPECT_EQ(0u, mixer.value);

    struct Row {
        DWORD value;
        bool muted;
    } rows[] = {{1, true}, {0, false}, {2, false}, {0xFFFFFFFF, false}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.value);
        mixer = FakeMixer();
        mixer.value = row.value;
        EXPECT_EQ(row.muted, Global<bool>(kGetMute));
        ExpectSpeakerControl(MIXERCONTROL_CONTROLTYPE_MUTE);
    }
}

TEST_F(SoundTest, FailedStepsGiveNeutralResultsAndCloseWhatWasOpened) {
    struct Row {
        const char *name;
        MMRESULT open, line, controls, get;
        int closes, controlQueries, detailCalls;
    } rows[] = {
        {"no mixer device", MMSYSERR_BADDEVICEID, 0, 0, 0, 0, 0, 0},
        {"no speaker line", 0, MIXERR_INVALLINE, 0, 0, 1, 0, 0},
        {"no such control", 0, 0, MIXERR_INVALCONTROL, 0, 1, 1, 0},
        {"value cannot be read", 0, 0, 0, MMSYSERR_ERROR, 1, 1, 1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        auto script = [&] {
            mixer = FakeMixer();
            mixer.open = row.open;
            mixer.line = row.line;
            mixer.controls = row.controls;
            mixer.get = row.get;
            mixer.value = 1;
        };
        script();
        EXPECT_EQ(0.0, Global<double>(kGetVolume));
        EXPECT_EQ(row.closes, mixer.closes);
        EXPECT_EQ(row.controlQueries, mixer.controlQueries);
        EXPECT_EQ(row.detailCalls, mixer.gets);
        script();
        EXPECT_FALSE(Global<bool>(kGetMute));
        EXPECT_EQ(row.closes, mixer.closes);
        if (row.get != 0) continue;  // the setters do not read
        script();
        Global<void>(kSetVolume, 0.5);
        Global<void>(kSetMute, true);
        EXPECT_EQ(0, mixer.sets);
        EXPECT_EQ(2 * row.closes, mixer.closes);
    }
}

// Wine here runs without an audio driver: mixer 0 does not open.
TEST_F(SoundTest, WineWithoutMixerGivesNeutralAnswers) {
    Reload();  // the real winmm calls
    if (mixerGetNumDevs() != 0) GTEST_SKIP() << "this Wine has a mixer device";
    EXPECT_EQ(0.0, Global<double>(kGetVolume));
    EXPECT_FALSE(Global<bool>(kGetMute));
    Global<void>(kSetVolume, 0.5);
    Global<void>(kSetMute, true);
    EXPECT_EQ(0, mixer.opens) << "the fakes are not in use";
}

}  // namespace
