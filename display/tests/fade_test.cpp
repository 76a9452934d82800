// Timed gamma fades on the 16 ms tick: step counts, clock wraps and stalls, and the fade back.
#include "fixture.h"

#include <climits>

namespace {

// One sample of the published gamma state, taken at a yield inside a fade.
struct Step {
    int32_t intensity;
    uint32_t colour;
};

class FadeTest : public DisplayTest {
protected:
    // Returns a new reference that the caller must drop, either through Held or with an explicit
    // Release.
    REALobject Display() { return DisplayWith({{640, 480, 32, 60}}); }

    // Records the published gamma at every yield, while the fake clock moves on.
    void Watch(REALobject display) {
        // This replaces the hook that DisplayTest::SetUp installed, so it has to advance the clock
        // itself or fades would run on a frozen one. The sample is taken before the clock moves
        // and so shows the step just applied. The display is captured without a reference and must
        // outlive every yield that follows.
        host().onYield = [this, display] {
            steps.push_back(
                {host().GetInt(display, "GammaIntensity"), uint32_t(host().GetInt(display, "GammaColor"))});
            fake.tickMs += msPerYield;
        };
    }

    void FadeTo(REALobject display, int32_t intensity, uint32_t colour, int32_t ticks) {
        host().CallMethod<void>(display, kFadeGammaTo, intensity, colour, ticks);
    }

    void ExpectAllWords(WORD word) {
        for (int i = 0; i < 768; i++) ASSERT_EQ(word, fake.lastWritten[size_t(i)]) << "entry " << i;
    }

    std::vector<Step> steps;
};

// The step counts fit ticks * 60 / 1000, rounded down: 1000 gives 60, 750 gives 45, 17 gives 1 and
// 16 gives 0. Step k of n lies k/n of the way to the target. The last of 60 steps is k = 59, where
// intensity is 1000 - 983.3, cut to 16, and each colour channel is 255 * 59 / 60 = 250.75, cut to
// 0xFA. The wrap row starts 160 ms before the 32-bit counter overflows, which is ten yields of 16
// ms.
TEST_F(FadeTest, TimedFadeTakesOneStepPerTickAndEndsOnTarget) {
    struct Row {
        const char *name;
        int32_t ticks;
        DWORD clock;
        int steps;
        Step last;  // published after the last step before the target
    } rows[] = {
        {"one second", 1000, 0, 60, {16, 0xFAFAFA}},
        {"one second, clock between ticks", 1000, 5, 60, {16, 0xFAFAFA}},
        {"counter wraps after ten steps", 1000, 0xFFFFFF60u, 60, {16, 0xFAFAFA}},
        {"counter wraps at the first step", 1000, 0xFFFFFFFFu, 60, {16, 0xFAFAFA}},
        {"three quarters", 750, 0, 45, {22, 0xF9F9F9}},
        {"just over one tick", 17, 0, 1, {1000, 0}},
        {"shorter than a tick", 16, 0, 0, {0, 0}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Held display(host(), Display());
        ASSERT_TRUE(display);
        fake.tickMs = row.clock;
        // The fake and the host outlive the rows, so counts left by the previous row must go
        // before this one is measured.
        fake.gammaWrites = fake.writesWhileHidden = fake.hides = fake.shows = 0;
        host().yieldCount = 0;
        steps.clear();
        Watch(display.get());
        FadeTo(display.get(), 0, 0xFFFFFF, row.ticks);
        EXPECT_EQ(row.steps, host().yieldCount);
        // One write more than there are yields, because the target itself is written after the
        // last step without another wait.
        EXPECT_EQ(row.steps + 1, fake.gammaWrites);
        EXPECT_EQ(row.steps + 1, fake.writesWhileHidden) << "the cursor was not hidden around the fade";
        EXPECT_EQ(1, fake.hides);
        EXPECT_EQ(1, fake.shows);
        ExpectAllWords(65535);
        EXPECT_EQ(0, host().GetInt(display.get(), "GammaIntensity"));
        EXPECT_EQ(0xFFFFFF, host().GetInt(display.get(), "GammaColor"));
        // With no steps nothing was sampled, and front() and back() on an empty vector would be
        // undefined.
        if (row.steps == 0) continue;
        ASSERT_EQ(size_t(row.steps), steps.size());
        EXPECT_EQ(1000, steps.front().intensity);
        EXPECT_EQ(0u, steps.front().colour) << "full intensity publishes no colour";
        EXPECT_EQ(row.last.intensity, steps.back().intensity);
        EXPECT_EQ(row.last.colour, steps.back().colour);
        for (size_t k = 1; k < steps.size(); k++) EXPECT_LT(steps[k].intensity, steps[k - 1].intensity) << k;
        if (row.steps == 60) {
            // Halfway, k = 30 of 60: intensity is 500 and each channel is 127.5, cut to 0x7F.
            EXPECT_EQ(500, steps[30].intensity);
            EXPECT_EQ(0x7F7F7Fu, steps[30].colour);
        }
        // Returns to full intensity at once, so that dropping the display starts no timed fade
        // back. Such a fade would yield into the Watch hook, which reads the display while it is
        // being destroyed.
        FadeTo(display.get(), 1000, 0, 0);
    }
}

TEST_F(FadeTest, FadeStartsFromTheCurrentIntensityAndColour) {
    Held display(host(), Display());
    ASSERT_TRUE(display);
    // An immediate fade sets the starting point before Watch is installed, so that only the timed
    // fade is sampled.
    host().CallMethod<void>(display.get(), kFadeGamma, int32_t(500), uint32_t(0x0000FF));
    Watch(display.get());
    FadeTo(display.get(), 1000, 0xFF0000, 1000);
    ASSERT_EQ(60u, steps.size());
    EXPECT_EQ(500, steps[0].intensity);
    EXPECT_EQ(0x0000FFu, steps[0].colour);
    // Halfway from 500 to 1000 is 750. Blue falls and red rises by 127.5, so both are cut to 0x7F
    // and the colour is 0x7F007F.
    EXPECT_EQ(750, steps[30].intensity);
    EXPECT_EQ(0x7F007Fu, steps[30].colour);
    EXPECT_EQ(1000, host().GetInt(display.get(), "GammaIntensity"));
    EXPECT_EQ(0, host().GetInt(display.get(), "GammaColor"));
    EXPECT_EQ(fake::NativeRamp(), fake.lastWritten);
}

// Adding DWORD(-16) moves the unsigned clock back by 16 ms, from 100000 to 99984. The frozen clock
// has only a generous upper bound, since what matters is that the fade ends. All three rows must
// still land on the target.
TEST_F(FadeTest, ClockThatStandsStillOrJumpsCannotKeepAFadeRunning) {
    struct Row {
        const char *name;
        DWORD msPerYield;
        int maxYields;
    } rows[] = {
        {"clock stands still", 0, 100000},
        {"clock steps back", DWORD(-16), 1},
        {"clock jumps past the end", 16 * 1000, 1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Held display(host(), Display());
        ASSERT_TRUE(display);
        fake.tickMs = 100000;
        // The hook from SetUp reads msPerYield at each yield, so changing the member is enough and
        // Watch is not needed.
        msPerYield = row.msPerYield;
        host().yieldCount = 0;
        FadeTo(display.get(), 0, 0xFFFFFF, 1000);
        EXPECT_GE(host().yieldCount, 1);
        EXPECT_LE(host().yieldCount, row.maxYields);
        ExpectAllWords(65535);
        EXPECT_EQ(0, host().GetInt(display.get(), "GammaIntensity"));
        msPerYield = 16;
        FadeTo(display.get(), 1000, 0, 0);
    }
}

TEST_F(FadeTest, NoTicksAppliesTheTargetAtOnce) {
    Held display(host(), Display());
    ASSERT_TRUE(display);
    // INT_MIN is included because it has no positive counterpart in 32 bits, so negating it would
    // overflow.
    for (int32_t ticks : {0, -1, INT_MIN}) {
        SCOPED_TRACE(ticks);
        int writes = fake.gammaWrites;
        FadeTo(display.get(), 0, 0xFFFFFF, ticks);
        EXPECT_EQ(writes + 1, fake.gammaWrites);
        ExpectAllWords(65535);
        FadeTo(display.get(), 1000, 0, ticks);
    }
    EXPECT_EQ(0, host().yieldCount);
    EXPECT_EQ(0, fake.hides) << "an immediate fade touched the cursor";
}

// The length of the fade back depends on how far the display is from full intensity: (1000 -
// intensity) * 60 / 1000, rounded down. From 250 that is 45 steps. From 999 it is 0.06, so no step
// is taken but the native ramp is still written once. At 1000 there is nothing to undo and no
// write at all.
TEST_F(FadeTest, DroppingAFadedDisplayFadesBackBeforeItGoes) {
    struct Row {
        int32_t intensity;
        int steps;  // -1: nothing is written
    } rows[] = {{250, 45}, {0, 60}, {500, 30}, {999, 0}, {1000, -1}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.intensity);
        // A plain pointer instead of Held, because the Release below is the event under test and
        // must happen exactly once.
        REALobject display = Display();
        ASSERT_NE(nullptr, display);
        host().CallMethod<void>(display, kFadeGamma, row.intensity, uint32_t(0x204060));
        // Read after FadeGamma, so that its own write is not counted as part of the fade back.
        int writes = fake.gammaWrites;
        host().yieldCount = 0;
        fake.hides = fake.shows = 0;
        host().Release(display);
        EXPECT_FALSE(host().IsLive(display));
        if (row.steps < 0) {
            EXPECT_EQ(writes, fake.gammaWrites);
            EXPECT_EQ(0, fake.hides);
            continue;
        }
        EXPECT_EQ(row.steps, host().yieldCount);
        EXPECT_EQ(writes + row.steps + 1, fake.gammaWrites);
        EXPECT_EQ(1, fake.hides);
        EXPECT_EQ(fake::NativeRamp(), fake.lastWritten) << "the fade back did not end on the native ramp";
    }
}

}  // namespace
