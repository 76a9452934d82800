// TimeZoneZRK from scripted zones, and from Wine's real one when TZ names it.
#include "fixture.h"

namespace {

// One scripted answer of the time zone call. The biases are minutes in the Windows sense, UTC =
// local time + bias, so zones east of Greenwich are negative.
struct FakeZone {
    DWORD result = TIME_ZONE_ID_UNKNOWN;
    LONG bias = 0, standardBias = 0, daylightBias = 0;
};
// The zone FakeTimeZone reads. It points at a test's local variable, so set it before an object is
// made.
FakeZone *gZone;

DWORD WINAPI FakeTimeZone(LPTIME_ZONE_INFORMATION info) {
    // Fills the fields not set below, such as names, dates and padding, with junk, so a result
    // that depended on them would show.
    std::memset(info, 0x5A, sizeof *info);
    info->Bias = gZone->bias;
    info->StandardBias = gZone->standardBias;
    info->DaylightBias = gZone->daylightBias;
    return gZone->result;
}

class TimeZoneTest : public MainTest {
protected:
    // Hours and minutes are parts of the total, both cut toward zero and carrying its sign: -12600
    // s gives -3 h and -30 min.
    void ExpectZone(REALobject zone, int32_t total, int32_t hours, int32_t minutes) {
        EXPECT_EQ(total, host().GetInt(zone, "GmtDeltaTotalseconds"));
        EXPECT_EQ(hours, host().GetInt(zone, "GmtDeltaHours"));
        EXPECT_EQ(minutes, host().GetInt(zone, "GmtDeltaMinutes"));
        EXPECT_EQ(0, host().GetInt(zone, "GmtDeltaSeconds"));
        EXPECT_EQ(0.0, host().GetDouble(zone, "Latitude"));
        EXPECT_EQ(0.0, host().GetDouble(zone, "Longitude"));
    }
};

// The expected total is -(Bias + the bias of the current state) * 60. In daylight state, -60 and
// -60 give 7200 s; in standard state, 300 and 45 give -20700 s, which is -5 h -45 min. An unknown
// state uses Bias alone.
TEST_F(TimeZoneTest, OffsetsFromBiasesByZoneState) {
    struct Row {
        const char *name;
        FakeZone zone;
        int32_t total, hours, minutes;
    } rows[] = {
        {"UTC+05:30", {TIME_ZONE_ID_UNKNOWN, -330, 0, 0}, 19800, 5, 30},
        {"UTC-03:30", {TIME_ZONE_ID_STANDARD, 210, 0, -60}, -12600, -3, -30},
        {"Bias 300 standard", {TIME_ZONE_ID_STANDARD, 300, 0, -60}, -18000, -5, 0},
        {"Bias -60 daylight", {TIME_ZONE_ID_DAYLIGHT, -60, 0, -60}, 7200, 2, 0},
        {"standard adds StandardBias", {TIME_ZONE_ID_STANDARD, 300, 45, -60}, -20700, -5, -45},
        {"unknown ignores both extra biases", {TIME_ZONE_ID_UNKNOWN, 300, 45, -60}, -18000, -5, 0},
        {"invalid gives 0 offsets", {TIME_ZONE_ID_INVALID, -330, 0, 0}, 0, 0, 0},
        {"UTC-00:30", {TIME_ZONE_ID_UNKNOWN, 30, 0, 0}, -1800, 0, -30},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        FakeZone zone = row.zone;
        gZone = &zone;
        System().getTimeZoneInformation = FakeTimeZone;
        REALobject tz = Keep(host().NewInstance("TimeZoneZRK"));
        ASSERT_NE(nullptr, tz);
        ExpectZone(tz, row.total, row.hours, row.minutes);
    }
}

TEST_F(TimeZoneTest, OffsetIsTakenWhenTheObjectIsMade) {
    FakeZone zone{TIME_ZONE_ID_UNKNOWN, -60, 0, 0};
    gZone = &zone;
    System().getTimeZoneInformation = FakeTimeZone;
    REALobject tz = Keep(host().NewInstance("TimeZoneZRK"));
    // A fresh reading would now give 7200 s; the object must still answer the 3600 s from its
    // creation.
    zone.bias = -120;
    ExpectZone(tz, 3600, 1, 0);
    for (const char *p : {"GmtDeltaTotalseconds", "GmtDeltaSeconds", "GmtDeltaMinutes", "GmtDeltaHours",
                          "Latitude", "Longitude"})
        EXPECT_FALSE(host().HasSetter(tz, p)) << p;
}

// The test program runs with TZ=Asia/Kolkata (UTC+05:30 all year), which Wine honours.
TEST_F(TimeZoneTest, WineZoneFromTheTZVariable) {
    // Zeroed so that an unset TZ reads as empty text and skips the test.
    char tz[64] = {};
    GetEnvironmentVariableA("TZ", tz, sizeof tz);
    if (std::string(tz) != "Asia/Kolkata")
        GTEST_SKIP() << "run without TZ=Asia/Kolkata (TZ is \"" << tz << "\")";
    REALobject zone = Keep(host().NewInstance("TimeZoneZRK"));
    ExpectZone(zone, 19800, 5, 30);
}

}  // namespace
