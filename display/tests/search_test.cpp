// The best-mode and largest-mode searches: unsigned size tests, depth masks and tie-breaks.
#include "fixture.h"

#include <cstring>

namespace {

// Runs each table row's search on a display built from that row's own mode list, then compares the
// object found with the mode at the expected index. The enumerator decides which columns of a row
// are used: Best takes width, height, depth and safe, BestAnyDepth drops the depth, Largest keeps
// only depth and safe, and LargestAnyDepth passes safe alone. The Best rows are used a second time
// for SwitchTo, which takes the same arguments, so a changed Best row affects two tests. The last
// test needs no rows and covers the two depth methods.
enum Search { Best, BestAnyDepth, Largest, LargestAnyDepth };

// Columns that the chosen search does not take are written as 0. The expected number doubles as an
// index into modes, so it must stay below the size of that list.
struct Row {
    const char *name;
    std::vector<fake::Mode> modes;
    Search search;
    int32_t width, height, depth;
    bool safe;
    int expected;  // mode number, -1 for nil
};

// The two 640x480 entries differ only in rate, so index 1 can win only by its 75 Hz.
const std::vector<fake::Mode> kOneDepth = {
    {640, 480, 32, 60}, {640, 480, 32, 75}, {800, 600, 32, 60}, {1024, 768, 32, 60}};
// The deepest mode sits in the middle, so a search that merely kept the first or the last match
// would fail.
const std::vector<fake::Mode> kDepthOrder = {{640, 480, 8, 60}, {640, 480, 32, 60}, {640, 480, 16, 60}};
// Depth is a bit mask here, not a minimum: 24 & 8 = 8 and 24 & 16 = 16, so the 24-bit mode passes
// for both 8 and 16. At depth 8 it beats the 8-bit mode by 75 to 60 Hz; at depth 16 it loses to
// the 16-bit mode by 75 to 85 Hz. The 32-bit mode at 100 Hz shares no bit with either and stays
// out.
const std::vector<fake::Mode> kMixedDepths = {
    {640, 480, 8, 60}, {640, 480, 24, 75}, {640, 480, 16, 85}, {640, 480, 32, 100}};
// Neither size contains the other, so a candidate must be no smaller in both directions to replace
// the held mode; pixel count plays no part.
const std::vector<fake::Mode> kWiderButLower = {{1280, 1024, 32, 60}, {1600, 900, 32, 60}};
const std::vector<fake::Mode> kUnordered = {{800, 600, 16, 60}, {640, 480, 16, 60}, {1024, 768, 16, 60}};
// Equal in every field, so only a strict comparison keeps the first.
const std::vector<fake::Mode> kTwins = {{640, 480, 32, 60}, {640, 480, 32, 60}};
const std::vector<fake::Mode> kWiderSameHeight = {{1024, 768, 32, 60}, {1280, 768, 32, 60}};
const std::vector<fake::Mode> kNarrowerSameHeight = {{800, 600, 32, 60}, {640, 600, 32, 60}};
const std::vector<fake::Mode> kHigherSameWidth = {{1024, 600, 32, 60}, {1024, 768, 32, 60}};
const std::vector<fake::Mode> kLowerSameWidth = {{800, 600, 32, 60}, {800, 480, 32, 60}};
// The second mode is larger both ways, yet index 0 is expected: 40000 held in 16 signed bits is
// -25536, which as an unsigned 32-bit number is 4294941760, and 50000 does not reach that.
const std::vector<fake::Mode> kPastSigned16 = {{40000, 600, 32, 60}, {50000, 700, 32, 60}};
// Separates the two tie-breaks at 1024x768. With depth before rate, 32 bits at 75 Hz wins (index
// 2); by rate alone, 16 bits at 85 Hz wins (index 0). The 800x600 entry has the highest rate of
// all and must still lose on size in the largest searches.
const std::vector<fake::Mode> kDeepOrFast = {
    {1024, 768, 16, 85}, {1024, 768, 32, 60}, {1024, 768, 32, 75}, {800, 600, 32, 100}};

// Must stay below the mode lists: the rows copy them while the file's globals are initialised, in
// order of definition. Sizes and depths are cut to 16 bits and sizes then compared unsigned, so
// 65536 + 641 acts as 641 and finds 800x600, while 40000 becomes -25536 and, like -1, exceeds
// every mode. A depth of 65536 + 32 acts as 32, and -1 has all mask bits set, so it admits every
// depth.
const Row kRows[] = {
    {"640x480 picks the faster of two rates", kOneDepth, Best, 640, 480, 32, false, 1},
    {"any depth: 640x480 picks the faster rate", kOneDepth, BestAnyDepth, 640, 480, 0, false, 1},
    {"641 wide needs 800x600", kOneDepth, Best, 641, 480, 32, false, 2},
    {"481 high needs 800x600", kOneDepth, BestAnyDepth, 640, 481, 0, false, 2},
    {"0x0 gives the smallest", kOneDepth, Best, 0, 0, 32, false, 1},
    {"exact largest size", kOneDepth, Best, 1024, 768, 32, false, 3},
    {"too wide for every mode", kOneDepth, Best, 1025, 768, 32, false, -1},
    {"negative width is larger than every mode", kOneDepth, Best, -1, 480, 32, false, -1},
    {"negative height is larger than every mode", kOneDepth, BestAnyDepth, 640, -1, 0, false, -1},
    {"width cut to 16 bits", kOneDepth, Best, 65536 + 641, 480, 32, false, 2},
    {"width above 32767 turns negative", kOneDepth, Best, 40000, 480, 32, false, -1},
    {"depth 0 admits nothing", kOneDepth, Best, 640, 480, 0, false, -1},
    {"depth -1 admits everything", kOneDepth, Best, 640, 480, -1, false, 1},
    {"depth 16 admits no 32-bit mode", kOneDepth, Best, 640, 480, 16, false, -1},
    {"depth cut to 16 bits", kOneDepth, Best, 640, 480, 65536 + 32, false, 1},
    {"safe best", kOneDepth, Best, 640, 480, 32, true, -1},
    {"safe best of any depth", kOneDepth, BestAnyDepth, 640, 480, 0, true, -1},
    {"safe largest", kOneDepth, Largest, 0, 0, 32, true, -1},
    {"safe largest of any depth", kOneDepth, LargestAnyDepth, 0, 0, 0, true, -1},
    {"largest", kOneDepth, Largest, 0, 0, 32, false, 3},
    {"largest of any depth", kOneDepth, LargestAnyDepth, 0, 0, 0, false, 3},
    {"8/32/16: any depth takes the deepest", kDepthOrder, BestAnyDepth, 640, 480, 0, false, 1},
    {"8/32/16: largest of any depth takes the deepest", kDepthOrder, LargestAnyDepth, 0, 0, 0, false, 1},
    {"8/32/16: depth 16 finds the last", kDepthOrder, Best, 640, 480, 16, false, 2},
    {"depth 8 admits 24 bits and goes by rate", kMixedDepths, Best, 640, 480, 8, false, 1},
    {"depth 16 admits 24 bits and goes by rate", kMixedDepths, Best, 640, 480, 16, false, 2},
    {"depth 32 admits only 32 bits", kMixedDepths, Best, 640, 480, 32, false, 3},
    {"largest at depth 8 goes by rate", kMixedDepths, Largest, 0, 0, 8, false, 1},
    {"wider but lower: largest keeps the first", kWiderButLower, Largest, 0, 0, 32, false, 0},
    {"wider but lower: largest of any depth keeps the first", kWiderButLower, LargestAnyDepth, 0, 0, 0, false,
     0},
    {"wider but lower: best keeps the first", kWiderButLower, BestAnyDepth, 0, 0, 0, false, 0},
    {"wider but lower: 1281 wide needs the second", kWiderButLower, Best, 1281, 0, 32, false, 1},
    {"unordered: best finds the smallest", kUnordered, Best, 0, 0, 16, false, 1},
    {"unordered: largest finds the largest", kUnordered, Largest, 0, 0, 16, false, 2},
    {"twins: best keeps the first", kTwins, Best, 640, 480, 32, false, 0},
    {"twins: any depth keeps the first", kTwins, BestAnyDepth, 640, 480, 0, false, 0},
    {"twins: largest keeps the first", kTwins, Largest, 0, 0, 32, false, 0},
    {"twins: largest of any depth keeps the first", kTwins, LargestAnyDepth, 0, 0, 0, false, 0},
    {"any depth: depth before rate", kDeepOrFast, BestAnyDepth, 1024, 768, 0, false, 2},
    {"with depth: rate alone", kDeepOrFast, Best, 1024, 768, -1, false, 0},
    {"largest of any depth: depth before rate", kDeepOrFast, LargestAnyDepth, 0, 0, 0, false, 2},
    {"largest at 32 bits: rate", kDeepOrFast, Largest, 0, 0, 32, false, 2},
    {"no modes", {}, LargestAnyDepth, 0, 0, 0, false, -1},
    {"1024x768 then 1280x768: largest takes the second", kWiderSameHeight, Largest, 0, 0, 32, false, 1},
    {"1024x768 then 1280x768: largest of any depth takes the second", kWiderSameHeight, LargestAnyDepth, 0, 0,
     0, false, 1},
    {"800x600 then 640x600: best takes the second", kNarrowerSameHeight, Best, 0, 0, 32, false, 1},
    {"800x600 then 640x600: best of any depth takes the second", kNarrowerSameHeight, BestAnyDepth, 0, 0, 0,
     false, 1},
    {"1024x600 then 1024x768: largest takes the second", kHigherSameWidth, Largest, 0, 0, 32, false, 1},
    {"1024x600 then 1024x768: largest of any depth takes the second", kHigherSameWidth, LargestAnyDepth, 0, 0,
     0, false, 1},
    {"800x600 then 800x480: best takes the second", kLowerSameWidth, Best, 0, 0, 32, false, 1},
    {"800x600 then 800x480: best of any depth takes the second", kLowerSameWidth, BestAnyDepth, 0, 0, 0,
     false, 1},
    {"40000x600 then 50000x700: the held width turns negative", kPastSigned16, Largest, 0, 0, 32, false, 0},
    {"40000x600 then 50000x700: any depth, the held width turns negative", kPastSigned16, LargestAnyDepth, 0,
     0, 0, false, 0},
};

class SearchTest : public DisplayTest {
protected:
    REALobject Find(REALobject display, const Row &row) {
        switch (row.search) {
            case Best:
                return host().CallMethod<REALobject>(display, kGetBest, row.width, row.height, row.depth,
                                                     row.safe);
            case BestAnyDepth:
                return host().CallMethod<REALobject>(display, kGetBestAnyDepth, row.width, row.height,
                                                     row.safe);
            case Largest: return host().CallMethod<REALobject>(display, kGetLargest, row.depth, row.safe);
            case LargestAnyDepth:
                return host().CallMethod<REALobject>(display, kGetLargestAnyDepth, row.safe);
        }
        // Reached only by a value without a case above. The null would pass for "nothing found" in
        // a row expecting -1, so a new enumerator needs its own case.
        return nullptr;
    }
};

TEST_F(SearchTest, SearchesPickTheExpectedMode) {
    for (const Row &row : kRows) {
        SCOPED_TRACE(row.name);
        Held display(host(), DisplayWith(row.modes));
        // A failed ASSERT leaves the whole test, not just this row, so the rows after it do not
        // run.
        ASSERT_TRUE(display);
        Held found(host(), Find(display.get(), row));
        // Rows that expect nil stop here, because -1 must not reach the index into modes below.
        if (row.expected < 0) {
            EXPECT_EQ(nullptr, found.get());
            continue;
        }
        ASSERT_TRUE(found);
        ExpectFields(found.get(), row.modes[size_t(row.expected)]);
        // An object found by a search carries -1 here, even though it stands for a numbered mode
        // of the list.
        EXPECT_EQ(-1, host().GetInt(found.get(), "ResolutionNum"));
        EXPECT_FALSE(host().GetBool(found.get(), "IsSafe"));
        // The fields cannot tell the two entries of kTwins apart; only the mode number shows that
        // the first was kept.
        EXPECT_EQ(row.expected, SwitchedModeNumber(found.get()));
    }
}

TEST_F(SearchTest, SwitchToUsesTheBestModeWithADepth) {
    for (const Row &row : kRows) {
        if (row.search != Best) continue;
        SCOPED_TRACE(row.name);
        Held display(host(), DisplayWith(row.modes));
        ASSERT_TRUE(display);
        // Emptied so that the indices 0 and 1 below count from this switch.
        fake.changes.clear();
        bool switched =
            host().CallMethod<bool>(display.get(), kSwitchTo, row.width, row.height, row.depth, row.safe);
        EXPECT_EQ(row.expected >= 0, switched);
        if (row.expected < 0) {
            EXPECT_TRUE(fake.changes.empty()) << "the driver was asked although no mode fits";
            continue;
        }
        // A successful switch makes two calls, a CDS_TEST call and then the real one with flags 0.
        // This has to be an ASSERT because the lines below index both.
        ASSERT_EQ(2u, fake.changes.size());
        EXPECT_EQ(DWORD(CDS_TEST), fake.changes[0].flags);
        // The fake driver's records carry the mode number in dmReserved1, which shows which list
        // entry was handed over even between twins.
        EXPECT_EQ(fake::kModeMarker | DWORD(row.expected), fake.changes[0].mode.dmReserved1);
        EXPECT_EQ(0u, fake.changes[1].flags);
        // The record that passed the test must be the one that is set, not one rebuilt in between.
        EXPECT_EQ(0, std::memcmp(&fake.changes[0].mode, &fake.changes[1].mode, 148));
        ExpectFields(display.get(), row.modes[size_t(row.expected)]);
    }
}

// Both methods answer False for every depth tried, even 32, which all modes of kOneDepth have. An
// object made directly with NewInstance must behave like one that DisplayWith returned, and
// neither may cause a change call.
TEST_F(SearchTest, DepthChecksAreSkippedByCanDepthAndSetDepth) {
    Held display(host(), DisplayWith(kOneDepth));
    ASSERT_TRUE(display);
    Held unattached(host(), host().NewInstance("DisplayZRK"));
    for (REALobject o : {display.get(), unattached.get()}) {
        for (int32_t depth : {0, 8, 16, 24, 32, -1}) {
            SCOPED_TRACE(depth);
            EXPECT_FALSE(host().CallMethod<bool>(o, "CanDepth(depth As Integer) As Boolean", depth));
            EXPECT_FALSE(host().CallMethod<bool>(o, "SetDepth(depth As Integer) As Boolean", depth));
        }
    }
    EXPECT_TRUE(fake.changes.empty());
}

}  // namespace
