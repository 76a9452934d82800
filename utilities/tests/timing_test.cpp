// DelayZRK on a scripted clock, QuickTime's idle call, cursor, double-click interval, system font.
#include "fixture.h"

#include <cstring>
#include <limits>

namespace {

// A clock that moves by `step` at every read and by the slept time at every Sleep.
struct FakeClock {
    uint32_t now = 0, step = 0;
    int reads = 0, sleeps = 0, movies = 0;
    DWORD lastSleep = 0;
    // Start values that a call with a null movie and a zero allowance must overwrite, which shows
    // the arguments really arrived.
    void *lastMovie = reinterpret_cast<void *>(1);
    long lastAllowance = -1;
};
FakeClock *gClock;

DWORD WINAPI FakeTicks() {
    gClock->reads++;
    // Returns the time before the step is added, so the first read of a wait sees the start time
    // itself.
    uint32_t t = gClock->now;
    gClock->now += gClock->step;
    return t;
}
void WINAPI FakeSleep(DWORD ms) {
    gClock->sleeps++;
    gClock->lastSleep = ms;
    gClock->now += ms;
}
void FakeMoviesTask(void *movie, long allowance) {
    gClock->movies++;
    gClock->lastMovie = movie;
    gClock->lastAllowance = allowance;
}

// Puts the scripted clock, sleep and movie call in place for each test, so the waits take no real
// time and their passes can be counted.
class TimingTest : public MainTest {
protected:
    void SetUp() override {
        MainTest::SetUp();
        gClock = &clock;
        System().getTickCount = FakeTicks;
        System().sleep = FakeSleep;
        System().moviesTask = FakeMoviesTask;
    }
    FakeClock clock;
};

const char *const kDelay = "DelayZRK(time as double)";
const char *const kDelayMode = "DelayZRK(time as double, mode as integer)";

// Bits 0x40, 0x02 and 0x08 each switch off one kind of idle work. From 1000 the deadline is 1200:
// sleeping passes take 50 ms, giving 4. Without sleep the first read returns 1000, the next ones
// 1010 to 1190 allow 19 passes, and 1200 ends the wait.
TEST_F(TimingTest, ModeBitsChooseTheIdleWork) {
    struct Row {
        const char *name;
        int32_t mode;
        int sleeps, yields, movies;
    } rows[] = {
        {"mode 0: all three", 0, 4, 4, 4}, {"0x40: no sleep", 0x40, 0, 19, 19},
        {"0x02: no yield", 0x02, 4, 0, 4}, {"0x08: no movies", 0x08, 4, 4, 0},
        {"0x4A: spins", 0x4A, 0, 0, 0},    {"other bits ignored", int32_t(0xFFFFFFB5u), 4, 4, 4},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        clock = FakeClock();
        clock.now = 1000;
        // With no sleep, reading is the only thing that moves the clock; a step of 0 would leave
        // the wait endless.
        clock.step = row.mode & 0x40 ? 10 : 0;
        // The host outlives a row, so its count is cleared by hand, as the clock is above.
        host().yieldCount = 0;
        Global<void>(kDelayMode, 0.2, row.mode);
        EXPECT_EQ(row.sleeps, clock.sleeps);
        EXPECT_EQ(row.yields, host().yieldCount);
        EXPECT_EQ(row.movies, clock.movies);
        EXPECT_GE(clock.now, 1200u) << "waited to the deadline";
        if (row.sleeps) {
            EXPECT_EQ(50u, clock.lastSleep);
        }
        if (row.movies) {
            EXPECT_EQ(nullptr, clock.lastMovie) << "all movies";
            EXPECT_EQ(0, clock.lastAllowance);
        }
    }
}

TEST_F(TimingTest, OneArgumentFormIsModeZero) {
    clock.now = 5;
    Global<void>(kDelay, 0.1);
    EXPECT_EQ(2, clock.sleeps);
    EXPECT_EQ(2, host().yieldCount);
    EXPECT_EQ(2, clock.movies);
}

// No row may do a single pass. A start of 0xFFFFFF00 leaves 256 ms before the counter wraps, so a
// 1000 ms wait has a deadline the counter cannot hold, and it returns at once instead of waiting.
// The last rows check times too large for an integer conversion.
TEST_F(TimingTest, ReturnsAtOnceForNoTimeAndForDeadlinesPastTheWrap) {
    const double nan = std::numeric_limits<double>::quiet_NaN(),
                 inf = std::numeric_limits<double>::infinity();
    struct Row {
        const char *name;
        double time;
        uint32_t start;
    } rows[] = {
        {"zero", 0.0, 1000},
        {"negative", -1.0, 1000},
        {"not a number", nan, 1000},
        {"minus infinity", -inf, 1000},
        {"0.4 ms truncates to the start", 0.0004, 1000},
        {"deadline past the 32-bit wrap", 1.0, 0xFFFFFF00u},
        {"exactly 2^32 ms", 4294967.296, 1000},
        {"infinite", inf, 1000},
        {"beyond 64 bits", 1e300, 1000},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        clock = FakeClock();
        clock.now = row.start;
        host().yieldCount = 0;
        Global<void>(kDelayMode, row.time, int32_t(0));
        EXPECT_EQ(0, clock.sleeps);
        EXPECT_EQ(0, host().yieldCount);
        EXPECT_EQ(0, clock.movies);
    }
}

TEST_F(TimingTest, DeadlineBelowTheWrapIsWaitedFor) {
    clock.now = 0xFFFFFF00u;
    // Mode 0x0A leaves only the sleeps. 0xFFFFFF00 + 200 is 0xFFFFFFC8, which still fits in 32
    // bits.
    Global<void>(kDelayMode, 0.2, int32_t(0x0A));
    EXPECT_EQ(0xFFFFFFC8u, clock.now) << "the deadline, reached after 4 sleeps";
    EXPECT_EQ(4, clock.sleeps);
}

TEST_F(TimingTest, PassThatStepsOverTheWrapEndsTheWait) {
    // The deadline sits 3 ms below the wrap; the sixth sleep carries the counter past it to 0x2C.
    clock.now = 0xFFFFFF00u;
    // Five sleeps reach 0xFFFFFFFA, just short of the deadline 0xFFFFFFFC. The sixth lands on
    // 0x2C, numerically below the deadline, so comparing those two values alone would keep the
    // wait going for almost a whole turn of the counter.
    Global<void>(kDelayMode, 0.252, int32_t(0x0A));
    EXPECT_EQ(6, clock.sleeps);
    EXPECT_EQ(0x2Cu, clock.now);
}

TEST_F(TimingTest, YieldLetsTheHostRunEachPass) {
    int seen = 0;
    host().onYield = [&] { seen++; };
    clock.now = 0;
    Global<void>(kDelayMode, 0.15, int32_t(0x08));
    EXPECT_EQ(3, seen);
    // The callback refers to the local counter, so it is removed before that goes out of scope.
    host().onYield = nullptr;
}

TEST_F(TimingTest, MoviesTaskOfQuickTimeWhenPresent) {
    Reload();  // the default binding, with the fake clock again
    gClock = &clock;
    // Only the clock and the sleep are faked again; moviesTask keeps its default binding, so the
    // call has to go through the library.
    System().getTickCount = FakeTicks;
    System().sleep = FakeSleep;
    StandInCounters *counters = UseQuickTimeStandIn();
    ASSERT_NE(nullptr, counters);
    // Counted as a difference, so calls made before this point do not matter.
    const int before = counters->moviesTask;
    Global<void>(kDelayMode, 0.1, int32_t(0x02));
    EXPECT_EQ(before + 2, counters->moviesTask);
}

TEST_F(TimingTest, WithoutQuickTimeTheIdleStepDoesNothing) {
    Reload();
    gClock = &clock;
    System().getTickCount = FakeTicks;
    System().sleep = FakeSleep;
    // Checked before and after the wait: the library is absent at the start, and the movie step
    // must not leave it loaded. The two 50 ms sleeps show that the wait itself still runs.
    ASSERT_EQ(nullptr, GetModuleHandleA("QTMLClient.dll"));
    Global<void>(kDelayMode, 0.1, int32_t(0));
    EXPECT_EQ(2, clock.sleeps);
    EXPECT_EQ(nullptr, GetModuleHandleA("QTMLClient.dll"));
}

class DesktopTest : public MainTest {};

TEST_F(DesktopTest, DoubleClickIntervalInSixtiethsOfASecond) {
    // The interval is a setting of the whole session, so it is put back at the end.
    const UINT saved = GetDoubleClickTime();
    struct Row {
        UINT ms;
        // Milliseconds * 60 / 1000, cut down: 17 ms is 1.02 and gives 1, 16 ms is 0.96 and gives
        // 0.
        int32_t ticks;
    } rows[] = {{500, 30}, {250, 15}, {1000, 60}, {17, 1}, {16, 0}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.ms);
        ASSERT_TRUE(SetDoubleClickTime(row.ms));
        EXPECT_EQ(row.ticks, Global<int32_t>("GetDoubleClickIntervalZRK as integer"));
    }
    SetDoubleClickTime(saved);
}

TEST_F(DesktopTest, CursorCountMovesByOneAndObscureDoesNothing) {
    // ShowCursor returns the count after its change, so showing once and subtracting 1 reads the
    // count, and the hide that follows undoes the reading. The same pair is used for each check
    // below.
    const int base = ShowCursor(TRUE) - 1;
    ShowCursor(FALSE);
    Global<void>("HideCursorZRK");
    EXPECT_EQ(base - 1, ShowCursor(TRUE) - 1);
    ShowCursor(FALSE);
    Global<void>("ShowCursorZRK");
    Global<void>("ShowCursorZRK");
    EXPECT_EQ(base + 1, ShowCursor(TRUE) - 1);
    ShowCursor(FALSE);
    Global<void>("ObscureCursorZRK");
    Global<void>("FlashMenuBarZRK");
    EXPECT_EQ(base + 1, ShowCursor(TRUE) - 1);
    ShowCursor(FALSE);
    // One hide and two shows leave the count at base + 1; this last hide brings it back to base.
    Global<void>("HideCursorZRK");
}

TEST_F(DesktopTest, SystemFontIsTheStockFontsFaceName) {
    LOGFONTA font;
    // Junk in the buffer keeps a face name that was never written from passing as an empty one.
    std::memset(&font, 0x5A, sizeof font);
    ASSERT_NE(0, GetObjectA(GetStockObject(SYSTEM_FONT), sizeof font, &font));
    REALstring name = Keep(Global<REALstring>("SystemFontZRK as string"));
    ASSERT_NE(nullptr, name);
    EXPECT_EQ(std::string(font.lfFaceName), zrk::Host::Text(name));
    // Two empty names would also be equal, so the text is checked separately.
    EXPECT_FALSE(zrk::Host::Text(name).empty());
    EXPECT_EQ(kEncodingMacRoman, zrk::Host::Encoding(name));
}

}  // namespace
