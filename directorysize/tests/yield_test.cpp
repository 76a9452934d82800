// Yields to the host during a scan, timed in 16 ms ticks, and cancelling from the yield.
#include "fixture.h"

#include <climits>

namespace {

constexpr uint32_t kBase = 0x12345670;  // a tick boundary

TEST_F(DirectorySizeTest, YieldsFollowTheTickInterval) {
    MakeTree("t", {{"a", kFolder, 0}, {"b", kFolder, 0}, {"c", kFolder, 0}});  // four listings
    const struct {
        const char *name;
        int32_t ticks;
        uint32_t base, advanceMs;
        int yields;
    } rows[] = {
        {"0 never yields", 0, kBase, 1000, 0},
        {"-1 never yields", -1, kBase, 1000, 0},
        {"most negative never yields", INT32_MIN, kBase, 1000, 0},
        {"no time passes", 1, kBase, 0, 0},
        {"one tick per listing", 1, kBase, 16, 4},
        {"half a tick per listing", 1, kBase, 8, 2},
        {"just under a tick per listing", 1, kBase, 15, 3},
        {"two ticks wanted, one per listing", 2, kBase, 16, 2},
        {"interval shorter than a listing", 3, kBase, 100, 4},
        {"longest interval", INT32_MAX, kBase, 1000000, 0},
        // The millisecond counter wraps between the start and the first listing.
        {"counter wraps, one tick", 1, 0xFFFFFFF0u, 16, 4},
        {"counter wraps, twenty ticks", 20, 0xFFFFFF00u, 320, 4},
    };
    UseFakes();
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        gFake.clockMs = row.base;
        gFake.advancePerFolderMs = row.advanceMs;
        host().yieldCount = 0;
        REALobject scanner = NewScanner();
        EXPECT_TRUE(Update(scanner, Path("t"), true, row.ticks));
        EXPECT_EQ(host().yieldCount, row.yields);
        EXPECT_EQ(Read(scanner), Visible(0, 3, 0));
        host().Release(scanner);
    }
}

TEST_F(DirectorySizeTest, YieldIsDueOnlyWhenAFolderIsOpened) {
    std::vector<TreeEntry> tree;
    std::vector<std::string> names;
    for (int i = 0; i < 30; i++) names.push_back("f" + std::to_string(10 + i));
    for (const std::string &n : names) tree.push_back({n.c_str(), 1, 0});
    tree.push_back({"zz", kFolder, 0});  // listed after every file
    MakeTree("t", tree);
    UseFakes();
    gFake.sorted = true;
    gFake.clockMs = kBase;
    gFake.advancePerEntryMs = 16;  // a tick passes with every entry
    REALobject scanner = NewScanner();
    EXPECT_TRUE(Update(scanner, Path("t"), true, 1));
    EXPECT_EQ(host().yieldCount, 1) << "one yield, when \"zz\" is opened";
    EXPECT_EQ(Read(scanner), Visible(30, 1, 30));
    host().Release(scanner);
}

TEST_F(DirectorySizeTest, CancelFromAYieldStopsBeforeTheNextEntry) {
    // Sorted listings, a yield at every folder opened: the top, "a", "b", "c".
    MakeTree("t", {{"a", kFolder, 0},
                   {"a\\a1", 10, 0},
                   {"a\\a2", 20, 0},
                   {"b", kFolder, 0},
                   {"b\\b1", 30, 0},
                   {"c", kFolder, 0},
                   {"c\\c1", 40, 0},
                   {"t.bin", 5, 0}});
    const struct {
        const char *name;
        int cancelAt;  // the yield that sets Cancel (0: none)
        Totals totals;
    } rows[] = {
        {"at the top folder", 1, Totals()},     {"on opening a", 2, Visible(0, 1, 0)},
        {"on opening b", 3, Visible(2, 2, 30)}, {"on opening c", 4, Visible(3, 3, 60)},
        {"never", 0, Visible(5, 3, 105)},
    };
    const std::vector<double> kSoFar = {0, 0, 30, 60};  // logical bytes at each of the four yields
    UseFakes();
    gFake.sorted = true;
    gFake.advancePerFolderMs = 16;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        REALobject scanner = NewScanner();
        std::vector<double> logical, physical;
        host().yieldCount = 0;
        host().onYield = [&] {
            logical.push_back(host().GetDouble(scanner, "LogicalDataForkSize"));
            physical.push_back(host().GetDouble(scanner, "PhysicalDataForkSize"));
            if (host().yieldCount == row.cancelAt) host().SetBool(scanner, "Cancel", true);
        };
        EXPECT_TRUE(Update(scanner, Path("t"), true, 1)) << "a cancelled scan reports success";
        host().onYield = nullptr;
        EXPECT_EQ(Read(scanner), row.totals);
        int yields = row.cancelAt ? row.cancelAt : 4;
        EXPECT_EQ(host().yieldCount, yields);
        // Script code run during the scan sees the totals so far, and no physical size yet.
        EXPECT_EQ(logical, std::vector<double>(kSoFar.begin(), kSoFar.begin() + yields));
        EXPECT_EQ(physical, std::vector<double>(size_t(yields), 0.0));
        EXPECT_TRUE(host().GetBool(scanner, "Cancel") == (row.cancelAt != 0));
        host().Release(scanner);
    }
}

}  // namespace
