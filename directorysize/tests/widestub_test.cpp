// Scans where the wide listing functions answer "not implemented", as on Windows 98 and ME: the
// 8-bit listing walks the same tree, with the same results, totals and search patterns.
#include "fixture.h"

#include <algorithm>

namespace {

// What one scan gave: its result, its totals and every listing it opened.
struct Scan {
    bool result = false;
    Totals totals;
    std::vector<std::string> patterns;
};

// One scan: the folder, how it is scanned, and how its listings misbehave (the same way through
// both listings).
struct Case {
    std::string path;
    bool recursive, ignoreHidden;
    const char *failOn;  // fail the listing of a folder whose pattern holds this ("" = none)
    int failNextAt;      // the nth FindNextFile fails with ERROR_ACCESS_DENIED (0 = none)
    int cancelAt;        // script code sets Cancel during this yield (0 = never)
};

class WideStubTest : public DirectorySizeTest {
protected:
    Scan Once(const Case &c) {
        gFake.patterns.clear();
        gFake.clockMs = 0;
        gFake.nextCalls = 0;
        gFake.wideCalls = 0;
        gFake.failOn = c.failOn;
        gFake.failNextAt = c.failNextAt;
        gFake.failNextError = ERROR_ACCESS_DENIED;
        // With a yield at every folder opened, Cancel can be set at a chosen one.
        gFake.advancePerFolderMs = 16;
        REALobject scanner = NewScanner();
        host().yieldCount = 0;
        host().onYield = [&] {
            if (host().yieldCount == c.cancelAt) host().SetBool(scanner, "Cancel", true);
        };
        host().SetBool(scanner, "IgnoreHiddenFolderContent", c.ignoreHidden);
        Scan scan;
        scan.result = Update(scanner, c.path, c.recursive, c.cancelAt ? 1 : 0);
        scan.totals = Read(scanner);
        scan.patterns = gFake.patterns;
        host().onYield = nullptr;
        host().Release(scanner);
        return scan;
    }

    // The scan through the wide listing, then through the stubbed one: both give `result` and
    // `expected`, and open the same listings in the same order.
    void Compare(const Case &c, bool result, const Totals &expected, int wideCalls = 1,
                 HANDLE stubAnswer = INVALID_HANDLE_VALUE) {
        UseFakes();
        gFake.sorted = true;
        Scan wide = Once(c);
        EXPECT_EQ(wide.result, result);
        EXPECT_EQ(wide.totals, expected);

        StubWideListing(stubAnswer);
        Scan ansi = Once(c);
        EXPECT_EQ(ansi.result, result);
        EXPECT_EQ(ansi.totals, expected);
        EXPECT_EQ(ansi.patterns, wide.patterns);
        // The wide listing is tried once, at the top folder, and never again in that scan.
        EXPECT_EQ(gFake.wideCalls, wideCalls);
    }
};

TEST_F(WideStubTest, TreesGiveTheSameTotals) {
    const struct {
        const char *name;
        std::vector<TreeEntry> tree;
        bool recursive, ignoreHidden;
        HANDLE stubAnswer;
        Totals expected;
    } rows[] = {
        {"hidden and visible apart", kMixedTree, true, false, INVALID_HANDLE_VALUE,
         With(Visible(5, 2, 1090), 3, 2, 120)},
        {"hidden folder contents ignored", kMixedTree, true, true, INVALID_HANDLE_VALUE,
         With(Visible(2, 1, 60), 2, 2, 80)},
        {"not recursive", kMixedTree, false, false, INVALID_HANDLE_VALUE, With(Visible(1, 1, 10), 1, 1, 20)},
        {"the stub answers a null handle", kMixedTree, true, false, nullptr,
         With(Visible(5, 2, 1090), 3, 2, 120)},
        {"dot-names",
         {{".profile", 7, 0}, {".config", kFolder, 0}, {".config\\..x", 3, 0}, {"..dir", kFolder, 0}},
         true,
         false,
         INVALID_HANDLE_VALUE,
         Visible(2, 2, 10)},
        // The patterns match the wide scan's, which go down by the 8.3 names.
        {"long names descended by the 8.3 name",
         {{"A folder with a rather long name", kFolder, 0},
          {"A folder with a rather long name\\inner file.txt", 12, 0},
          {"short", kFolder, 0},
          {"short\\s.txt", 1, 0}},
         true,
         false,
         INVALID_HANDLE_VALUE,
         Visible(2, 2, 13)},
        {"a file over 4 GiB",
         {{"large.bin", 0x140000007ll, 0}},
         true,
         false,
         INVALID_HANDLE_VALUE,
         Visible(1, 0, double(0x140000007ll))},
    };
    int n = 0;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        std::string base = "row" + std::to_string(++n);
        MakeTree(base, row.tree);
        ASSERT_FALSE(HasFatalFailure());
        Compare({Path(base), row.recursive, row.ignoreHidden, "", 0, 0}, true, row.expected, 1,
                row.stubAnswer);
    }
}

TEST_F(WideStubTest, FailuresAndCancelsGiveTheSameResults) {
    MakeFile("file.txt", 5);
    MakeTree("siblings", kSiblingsTree);
    // Sorted: ".", "..", "a.bin", "b.bin", "c.bin", "sub"; the fourth FindNextFile fails.
    MakeTree("t", kFilesThenSubfolderTree);
    ASSERT_FALSE(HasFatalFailure());
    Totals deniedPartial = Visible(1, 2, 0);  // a failed scan never publishes physical sizes
    deniedPartial.visibleLogical = 1;
    Totals listingPartial = Visible(2, 0, 0);
    listingPartial.visibleLogical = 3;
    const struct {
        const char *name, *folder;
        bool nul;  // a NUL and a letter follow the folder's path
        const char *failOn;
        int failNextAt, cancelAt;
        bool result;
        Totals expected;
        int wideCalls;
    } rows[] = {
        {"missing folder", "missing", false, "", 0, 0, false, Totals(), 1},
        {"a file in place of a folder", "file.txt", false, "", 0, 0, false, Totals(), 1},
        {"unlistable subfolder", "siblings", false, "\\denied\\", 0, 0, false, deniedPartial, 1},
        {"error in the middle of a listing", "t", false, "", 4, 0, false, listingPartial, 1},
        // Cancelled on opening "siblings\a": the folder "a" counted, nothing inside it.
        {"cancelled during a yield", "siblings", false, "", 0, 2, true, Visible(0, 1, 0), 1},
        {"a path holding a NUL, refused before any listing", "t", true, "", 0, 0, false, Totals(), 0},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        std::string path = Path(row.folder) + (row.nul ? std::string("\0x", 2) : std::string());
        Compare({path, true, false, row.failOn, row.failNextAt, row.cancelAt}, row.result, row.expected,
                row.wideCalls);
    }
}

// Where the host cannot convert the path, the 8-bit walk takes its bytes as they are, as the
// wide one reads them in the ANSI code page.
TEST_F(WideStubTest, UnconvertedRootGivesTheSameTotals) {
    MakeTree("caf\xE9", {{"a.bin", 10, 0}, {"sub", kFolder, 0}, {"sub\\b.bin", 5, 0}});
    ASSERT_FALSE(HasFatalFailure());
    const Case c = {Path("caf\xE9"), true, false, "", 0, 0};
    UseFakes();
    gFake.sorted = true;
    host().FailCall("REALConvertString");
    Scan wide = Once(c);
    StubWideListing();
    // The first conversion is the wide attempt's, the second the 8-bit walk's.
    host().FailCall("REALConvertString", 2);
    Scan ansi = Once(c);
    for (const Scan &scan : {wide, ansi}) {
        EXPECT_TRUE(scan.result);
        EXPECT_EQ(scan.totals, Visible(2, 1, 15));
    }
    EXPECT_EQ(ansi.patterns, wide.patterns);
    EXPECT_EQ(ansi.patterns.front(), Path("caf\xE9") + "\\*.*");
}

// A folder named with two full-width dots is listed by the 8-bit functions as "..": it is told
// from the real dot entries by its short name, and entered by that name, as the wide walk does.
TEST_F(WideStubTest, AFolderNamedWithFullWidthDotsIsCountedAndEntered) {
    const std::wstring dots = L"\uFF0E\uFF0E";
    MakeFolder("t");
    MakeFolder(L"t\\" + dots);
    MakeFile(L"t\\" + dots + L"\\a.bin", 1);
    MakeFile(L"t\\" + dots + L"\\b.bin", 2);
    MakeFolder("t\\plain");
    MakeFile("t\\plain\\c.bin", 4);
    ASSERT_FALSE(HasFatalFailure());
    const Case c = {Path("t"), true, false, "", 0, 0};
    UseFakes();
    gFake.sorted = true;
    Scan wide = Once(c);
    StubWideListing();
    Scan ansi = Once(c);
    for (Scan *scan : {&wide, &ansi}) {
        EXPECT_TRUE(scan->result);
        EXPECT_EQ(scan->totals, Visible(3, 2, 7));
        // The full-width name sorts after "plain", its 8-bit form before it.
        std::sort(scan->patterns.begin(), scan->patterns.end());
    }
    EXPECT_EQ(ansi.patterns, wide.patterns);
}

}  // namespace
