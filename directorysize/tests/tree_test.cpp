// Scans of real folder trees: counts and sizes, hidden and visible apart, recursive or not.
#include "fixture.h"

#include <algorithm>

namespace {

// Builds folder trees on disk, scans them through the host's Update call and compares the totals
// read back from the scanner's properties. Each test makes its tree first, then a new scanner,
// sets options if it has them, scans, reads and releases. Rows of one test share the test's
// private folder, so tables that build several trees number their base folders to keep them apart.
// The fakes come in only where a test needs the opened search patterns or a volume without short
// names.
constexpr DWORD H = FILE_ATTRIBUTE_HIDDEN;

// One scan and its outcome. Paths in the tree are relative to the row's base folder, and a parent
// is listed before what it holds.
struct TreeRow {
    const char *name;
    std::vector<TreeEntry> tree;
    bool recursive;
    bool ignoreHidden;
    Totals expected;
};

// The mixed tree shows what ignoring hidden content removes: visible files drop from 5 to 2 and
// hidden ones from 3 to 2, yet hidden folders stay at 2, because a hidden folder is still counted
// itself when its contents are skipped.
TEST_F(DirectorySizeTest, TreesAreCountedHiddenAndVisibleApart) {
    const TreeRow rows[] = {
        {"two files and an empty folder",
         {{"a.bin", 10, 0}, {"b.bin", 20, 0}, {"sub", kFolder, 0}},
         true,
         false,
         Visible(2, 1, 30)},
        {"not recursive: a file inside the subfolder is not counted",
         {{"a.bin", 10, 0}, {"b.bin", 20, 0}, {"sub", kFolder, 0}, {"sub\\c.bin", 5, 0}},
         false,
         false,
         Visible(2, 1, 30)},
        {"recursive into the same subfolder",
         {{"a.bin", 10, 0}, {"b.bin", 20, 0}, {"sub", kFolder, 0}, {"sub\\c.bin", 5, 0}},
         true,
         false,
         Visible(3, 1, 35)},
        {"an empty folder has no entries of its own", {}, true, false, Totals()},
        {"nested folders",
         {{"a", kFolder, 0}, {"a\\b", kFolder, 0}, {"a\\b\\c", kFolder, 0}, {"a\\b\\c\\f", 1, 0}},
         true,
         false,
         Visible(1, 3, 1)},
        // The hidden bit of a folder does not pass to what it holds.
        {"hidden folders descended into", kMixedTree, true, false, With(Visible(5, 2, 1090), 3, 2, 120)},
        {"hidden folder contents ignored", kMixedTree, true, true, With(Visible(2, 1, 60), 2, 2, 80)},
        {"not recursive, hidden kept apart", kMixedTree, false, false, With(Visible(1, 1, 10), 1, 1, 20)},
        {"not recursive, ignoring hidden content changes nothing", kMixedTree, false, true,
         With(Visible(1, 1, 10), 1, 1, 20)},
        // The test prefix shows dot-names unhidden; only "." and ".." are skipped.
        {"dot-names",
         {{".profile", 7, 0}, {".config", kFolder, 0}, {".config\\..x", 3, 0}, {"..dir", kFolder, 0}},
         true,
         false,
         Visible(2, 2, 10)},
        {"hidden dot-names",
         {{".secret", 7, H}, {".cache", kFolder, H}, {".cache\\blob", 9, 0}},
         true,
         false,
         With(Visible(1, 0, 9), 1, 1, 7)},
    };
    int n = 0;
    for (const TreeRow &row : rows) {
        SCOPED_TRACE(row.name);
        std::string base = "row" + std::to_string(++n);
        MakeTree(base, row.tree);
        // A fatal failure in MakeTree leaves only that helper, so it is checked here before a
        // half-built tree is scanned.
        ASSERT_FALSE(HasFatalFailure());
        REALobject scanner = NewScanner();
        // Must be set before Update, which reads it during the scan.
        host().SetBool(scanner, "IgnoreHiddenFolderContent", row.ignoreHidden);
        // Update poisons the totals first, so a zero expected below has to be written by the scan
        // and cannot be left over from a new object.
        EXPECT_TRUE(Update(scanner, Path(base), row.recursive));
        EXPECT_EQ(Read(scanner), row.expected);
        EXPECT_FALSE(host().GetBool(scanner, "Cancel"));
        host().Release(scanner);
    }
}

// Reads the combined properties one by one, where the other tests compare the hidden and visible
// parts.
TEST_F(DirectorySizeTest, TotalsOfTwoFilesAndAnEmptyFolder) {
    MakeTree("t", {{"a.bin", 10, 0}, {"b.bin", 20, 0}, {"sub", kFolder, 0}});
    REALobject scanner = NewScanner();
    ASSERT_TRUE(Update(scanner, Path("t"), true));
    EXPECT_EQ(host().GetInt(scanner, "FilesCount"), 2);
    EXPECT_EQ(host().GetInt(scanner, "FolderCount"), 1);
    EXPECT_EQ(host().GetInt(scanner, "ItemCount"), 3);
    EXPECT_EQ(host().GetDouble(scanner, "LogicalDataForkSize"), 30.0);
    // Physical size is the same sum as the logical one, 10 + 20, with no rounding up to disk
    // clusters.
    EXPECT_EQ(host().GetDouble(scanner, "PhysicalDataForkSize"), 30.0);
    EXPECT_EQ(host().GetDouble(scanner, "LogicalResourceForkSize"), 0.0);
    EXPECT_EQ(host().GetDouble(scanner, "PhysicalResourceForkSize"), 0.0);
    EXPECT_EQ(host().GetDouble(scanner, "LogicalTotalSize"), 30.0);
    host().Release(scanner);
}

// A find record gives a file's size as two 32-bit halves. For 0x140000007 the high half is 1 and
// the low half 0x40000007; losing the high half would report 1 GiB and 7 bytes, and exactly 4 GiB
// would read as 0.
TEST_F(DirectorySizeTest, FilesOverFourGigabytesKeepTheirHighWord) {
    const struct {
        const char *name;
        uint64_t size;
    } rows[] = {
        {"just below 4 GiB", 0xFFFFFFFFull},
        {"exactly 4 GiB", 0x100000000ull},
        {"5 GiB and 7 bytes", 0x140000007ull},
    };
    int n = 0;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        std::string base = "big" + std::to_string(++n);
        MakeFolder(base);
        MakeFile(base + "\\large.bin", row.size);
        // A small hidden file beside the large one shows that the two sums stay apart.
        MakeFile(base + "\\small.bin", 3, H);
        ASSERT_FALSE(HasFatalFailure());
        REALobject scanner = NewScanner();
        EXPECT_TRUE(Update(scanner, Path(base), true));
        EXPECT_EQ(Read(scanner), With(Visible(1, 0, double(row.size)), 1, 0, 3));
        // In the first row the sum itself crosses 32 bits: 4294967295 + 3. Doubles hold whole
        // numbers of this size exactly, so comparing for equality is sound.
        EXPECT_EQ(host().GetDouble(scanner, "LogicalTotalSize"), double(row.size) + 3);
        host().Release(scanner);
    }
}

TEST_F(DirectorySizeTest, FolderWithLongNamesIsDescendedByShortName) {
    const char kLong[] = "A folder with a rather long name";
    MakeTree("t", {{kLong, kFolder, 0},
                   {"A folder with a rather long name\\inner file.txt", 12, 0},
                   {"short", kFolder, 0},
                   {"short\\s.txt", 1, 0}});
    ASSERT_FALSE(HasFatalFailure());
    WIN32_FIND_DATAA found;
    // Asks the file system which short name it gave the folder, as that name depends on the volume
    // and cannot be written into the test.
    HANDLE h = FindFirstFileA(Path(std::string("t\\") + kLong).c_str(), &found);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    FindClose(h);
    std::string alternate = found.cAlternateFileName;
    if (alternate.empty()) GTEST_SKIP() << "this file system gives no 8.3 names";

    UseFakes();
    REALobject scanner = NewScanner();
    EXPECT_TRUE(Update(scanner, Path("t"), true));
    EXPECT_EQ(Read(scanner), Visible(2, 2, 13));
    std::vector<std::string> expected = {Path("t") + "\\*.*", Path("t") + "\\" + alternate + "\\*.*",
                                         Path("t") + "\\short\\*.*"};
    std::vector<std::string> seen = gFake.patterns;
    // The top folder is listed first, but its subfolders come in the file system's order, so only
    // the patterns after the first are sorted. The check for an empty list keeps the iterator from
    // stepping past the end.
    std::sort(seen.begin() + (seen.empty() ? 0 : 1), seen.end());
    std::sort(expected.begin() + 1, expected.end());
    EXPECT_EQ(seen, expected);
    host().Release(scanner);
}

// The full-width row catches a walk that goes through ANSI names: it would enter "data" twice and
// count 100 + 100 bytes, missing the 7 and the 3.
TEST_F(DirectorySizeTest, NamesWithoutAnAnsiFormAreDescendedByTheirOwnName) {
    const struct {
        const char *name;
        const wchar_t *folder;
    } rows[] = {
        {"no ANSI form at all", L"\x0416\x0436\x0437"},
        {"full-width letters, whose closest ANSI form names the sibling", L"\xFF44\xFF41\xFF54\xFF41"},
        {"ANSI and other letters mixed", L"caf\x00E9 \x03A9"},
    };
    // On a volume without 8.3 names the long name is the only way in.
    UseFakes();
    gFake.noShortNames = true;
    int n = 0;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        std::string base = "row" + std::to_string(++n);
        // Widening byte by byte is enough because the base name is plain ASCII.
        std::wstring folder = std::wstring(base.begin(), base.end()) + L"\\" + row.folder;
        MakeFolder(base);
        MakeFolder(base + "\\data");
        MakeFile(base + "\\data\\sibling.bin", 100);
        MakeFolder(folder);
        MakeFile(folder + L"\\inner.bin", 7);
        // The same name one level further down checks that the path built for a deeper listing
        // keeps its wide characters too.
        MakeFolder(folder + L"\\" + row.folder);
        MakeFile(folder + L"\\" + row.folder + L"\\deepest.bin", 3);
        ASSERT_FALSE(HasFatalFailure());
        REALobject scanner = NewScanner();
        EXPECT_TRUE(Update(scanner, Path(base), true));
        // Files of 100, 7 and 3 bytes; the folders are "data", the named one and its namesake
        // inside.
        EXPECT_EQ(Read(scanner), Visible(3, 3, 110));
        host().Release(scanner);
    }
}

// In each row the link adds one folder and nothing else: files of 10 and 5 bytes, folders "sub"
// and the link. Entering a link to an ancestor would never reach a bottom, and entering "outside"
// would add 3000 bytes.
TEST_F(DirectorySizeTest, LinkedFoldersAreCountedButNotEntered) {
    MakeTree("outside", {{"far.bin", 1000, 0}, {"deeper", kFolder, 0}, {"deeper\\g.bin", 2000, 0}});
    const struct {
        const char *name;
        const char *link;
        std::string target;
        Totals expected;
    } rows[] = {
        {"link to its own ancestor", "sub\\loop", "", Visible(2, 2, 15)},
        {"link to a folder out of the tree", "elsewhere", Path("outside"), Visible(2, 2, 15)},
        {"link to its own folder", "sub\\self", "sub", Visible(2, 2, 15)},
    };
    // Links are gathered over all rows and made in one call, which is why building and scanning
    // are separate loops.
    std::vector<FolderLink> links;
    int n = 0;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        std::string base = "row" + std::to_string(++n);
        MakeTree(base, {{"a.bin", 10, 0}, {"sub", kFolder, 0}, {"sub\\b.bin", 5, 0}});
        ASSERT_FALSE(HasFatalFailure());
        // An empty target stands for the row's own base folder and "sub" for the folder inside it;
        // both become full paths, as MakeFolderLinks requires.
        std::string target = row.target.empty()    ? Path(base)
                             : row.target == "sub" ? Path(base + "\\sub")
                                                   : row.target;
        links.push_back({base + "\\" + row.link, target});
    }
    if (!MakeFolderLinks(links)) GTEST_SKIP() << "no symbolic links here";
    // Counting starts again so that each row finds the base folder it built in the first loop.
    n = 0;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        REALobject scanner = NewScanner();
        EXPECT_TRUE(Update(scanner, Path("row" + std::to_string(++n)), true));
        EXPECT_EQ(Read(scanner), row.expected);
        host().Release(scanner);
    }
}

// A host that hands its paths in another encoding than the system's: the host converts the root,
// whose bytes read in the ANSI code page would name no folder.
TEST_F(DirectorySizeTest, RootInAnotherEncodingIsConvertedByTheHost) {
    const struct {
        const char *name;
        uint32_t encoding;
        const wchar_t *folder;
        const char *bytes;
    } rows[] = {
        {"UTF-8, a letter with no ANSI form", kEncodingUTF8, L"caf\x00E9 \x03A9", "caf\xC3\xA9 \xCE\xA9"},
        {"Mac Roman", kEncodingMacRoman, L"caf\x00E9", "caf\x8E"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // The wide overload fixes the name on disk whatever the code page; the row's bytes spell
        // the same name in the host's encoding.
        MakeFolder(std::wstring(row.folder));
        MakeFile(std::wstring(row.folder) + L"\\a.bin", 10);
        ASSERT_FALSE(HasFatalFailure());
        // Set before Update, which creates the folder item from the row's bytes.
        host().pathEncoding = row.encoding;
        REALobject scanner = NewScanner();
        EXPECT_TRUE(Update(scanner, Path(row.bytes), true));
        EXPECT_EQ(Read(scanner), Visible(1, 0, 10));
        host().Release(scanner);
    }
}

// Both rounds reach the same folder because byte E9 means the same letter in the host's encoding
// and in the ANSI code page.
TEST_F(DirectorySizeTest, RootIsReadInTheAnsiCodePageWhenTheHostCannotConvertIt) {
    // "caf\xE9" is Windows Latin-1, the encoding of the host's paths.
    MakeTree("caf\xE9", {{"a.bin", 10, 0}, {"sub", kFolder, 0}, {"sub\\b.bin", 5, 0}});
    ASSERT_FALSE(HasFatalFailure());
    for (bool converts : {true, false}) {
        SCOPED_TRACE(converts ? "host converts the path" : "host cannot convert the path");
        // Nothing in the loop undoes this, so the failing round comes last.
        if (!converts) host().FailCall("REALConvertString");
        REALobject scanner = NewScanner();
        EXPECT_TRUE(Update(scanner, Path("caf\xE9"), true));
        EXPECT_EQ(Read(scanner), Visible(2, 1, 15));
        host().Release(scanner);
    }
}

}  // namespace
