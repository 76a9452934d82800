// DirectorySizeZRK as scripts see it: totals computed on every read, the Directory reference,
// Close, and the folderitem method that makes a scanned object.
#include "fixture.h"

#include <climits>

namespace {

// Drives DirectorySizeZRK objects through the host's property and method calls and compares what a
// script would read. The first two tests only set fields and read the sums built from them; the
// others run a scan and check the totals, the Directory reference and the returned object.
// kSizeFields and kSizeProperties belong together: the second names fields by their index in the
// first, so reordering one breaks the other. The exact reference counts asserted here hold only
// because the tests release each object they are handed.
const char *const kSizeFields[] = {
    "VisiblePhysicalDataForkSize",    "VisibleLogicalDataForkSize",    "VisiblePhysicalResourceForkSize",
    "VisibleLogicalResourceForkSize", "HiddenPhysicalDataForkSize",    "HiddenLogicalDataForkSize",
    "HiddenPhysicalResourceForkSize", "HiddenLogicalResourceForkSize",
};

// Every size property with the fields (indexes into kSizeFields) its getter adds.
const struct {
    const char *name;
    std::vector<int> fields;
} kSizeProperties[] = {
    {"PhysicalDataForkSize", {0, 4}},         {"LogicalDataForkSize", {1, 5}},
    {"PhysicalResourceForkSize", {2, 6}},     {"LogicalResourceForkSize", {3, 7}},
    {"PhysicalTotalSize", {2, 6, 0, 4}},      {"LogicalTotalSize", {3, 7, 1, 5}},
    {"HiddenPhysicalDataForkSize", {4}},      {"HiddenLogicalDataForkSize", {5}},
    {"HiddenPhysicalResourceForkSize", {6}},  {"HiddenLogicalResourceForkSize", {7}},
    {"HiddenPhysicalTotalSize", {6, 4}},      {"HiddenLogicalTotalSize", {7, 5}},
    {"VisiblePhysicalDataForkSize", {0}},     {"VisibleLogicalDataForkSize", {1}},
    {"VisiblePhysicalResourceForkSize", {2}}, {"VisibleLogicalResourceForkSize", {3}},
    {"VisiblePhysicalTotalSize", {2, 0}},     {"VisibleLogicalTotalSize", {3, 1}},
};

// One fresh scanner per changed field: all eight are set, one is then overwritten, and the whole
// property table is read back, so a setter that also wrote to a neighbour shows up as a wrong sum.
TEST_F(DirectorySizeTest, SizeSettersStoreOnlyTheirFieldAndTotalsFollow) {
    for (int changed = 0; changed < 8; changed++) {
        SCOPED_TRACE(std::string("setting ") + kSizeFields[changed]);
        REALobject scanner = NewScanner();
        // Distinct powers of two: every sum says which fields went into it.
        double values[8];
        for (int i = 0; i < 8; i++) {
            values[i] = double(1u << i);
            host().SetDouble(scanner, kSizeFields[i], values[i]);
        }
        // The new value exceeds 32 bits and has a fraction, so storing it as an integer or a float
        // would lose part of it. It needs about 41 significant bits, so sums with the small powers
        // of two stay exact in a double and EXPECT_EQ needs no tolerance.
        values[changed] = 1e12 + 0.5;
        host().SetDouble(scanner, kSizeFields[changed], values[changed]);
        for (const auto &p : kSizeProperties) {
            // With only the powers of two in place, LogicalTotalSize is fields 3, 7, 1 and 5: 8 +
            // 128 + 2 + 32 = 170.
            double expected = values[p.fields[0]];
            for (size_t i = 1; i < p.fields.size(); i++) expected += values[p.fields[i]];
            EXPECT_EQ(host().GetDouble(scanner, p.name), expected) << p.name;
        }
        // Sizes must not spill into the counters, which nothing has set on this object.
        for (const char *count : {"ItemCount", "HiddenFilesCount", "VisibleFolderCount"})
            EXPECT_EQ(host().GetInt(scanner, count), 0) << count;
        host().Release(scanner);
    }
}

TEST_F(DirectorySizeTest, CountTotalsAddTheFourCounters) {
    const struct {
        const char *name;
        // In the last row the hidden counters give INT32_MAX + 1, which wraps to INT32_MIN, and
        // the visible pair does the same. All four add up to exactly 2^32, so the item count is 0.
        int32_t hiddenFiles, hiddenFolders, visibleFiles, visibleFolders;
        int32_t files, folders, items, hiddenItems, visibleItems;
    } rows[] = {
        {"distinct bits", 1, 2, 4, 8, 5, 10, 15, 3, 12},
        {"negative values set by a script", -1, -2, 4, 8, 3, 6, 9, -3, 12},
        {"sums wrap like 32-bit integers", INT32_MAX, 1, 1, INT32_MAX, INT32_MIN, INT32_MIN, 0, INT32_MIN,
         INT32_MIN},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        REALobject scanner = NewScanner();
        host().SetInt(scanner, "HiddenFilesCount", row.hiddenFiles);
        host().SetInt(scanner, "HiddenFolderCount", row.hiddenFolders);
        host().SetInt(scanner, "VisibleFilesCount", row.visibleFiles);
        host().SetInt(scanner, "VisibleFolderCount", row.visibleFolders);
        EXPECT_EQ(host().GetInt(scanner, "FilesCount"), row.files);
        EXPECT_EQ(host().GetInt(scanner, "FolderCount"), row.folders);
        EXPECT_EQ(host().GetInt(scanner, "ItemCount"), row.items);
        EXPECT_EQ(host().GetInt(scanner, "HiddenItemCount"), row.hiddenItems);
        EXPECT_EQ(host().GetInt(scanner, "VisibleItemCount"), row.visibleItems);
        EXPECT_EQ(host().GetDouble(scanner, "LogicalTotalSize"), 0.0);
        host().Release(scanner);
    }
}

// The test keeps one reference of its own on both folder items, so a count of 2 means that the
// scanner holds one and 1 means that it holds none. Passing the same folder twice must not add a
// second, and a nil folder must still drop the previous one.
TEST_F(DirectorySizeTest, DirectoryHoldsExactlyOneReference) {
    MakeFolder("one");
    MakeFolder("two");
    REALfolderItem one = host().NewFolderItem(Path("one"));
    REALfolderItem two = host().NewFolderItem(Path("two"));
    REALobject scanner = NewScanner();
    const struct {
        const char *name;
        REALfolderItem folder;
        int32_t oneRefs, twoRefs;
    } steps[] = {
        {"first folder", one, 2, 1},           {"second folder", two, 1, 2},
        {"same folder again", two, 1, 2},      {"nil folder", nullptr, 1, 1},
        {"first folder once more", one, 2, 1},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.name);
        EXPECT_EQ(host().CallMethod<bool>(scanner, kUpdate, step.folder, true, int32_t(0)),
                  step.folder != nullptr);
        // Counted before Directory is read, because the getter hands out a further reference that
        // the test has to release.
        EXPECT_EQ(host().RefCount(one), step.oneRefs);
        EXPECT_EQ(host().RefCount(two), step.twoRefs);
        REALobject directory = host().GetObject(scanner, "Directory");
        EXPECT_EQ(directory, step.folder);
        host().Release(directory);
    }
    // The destructor drops the last one.
    host().Release(scanner);
    EXPECT_EQ(host().RefCount(one), 1);
    host().Release(one);
    host().Release(two);
}

TEST_F(DirectorySizeTest, CloseReleasesDirectoryAndKeepsTheTotals) {
    MakeTree("t", {{"a", 3, 0}, {"h", 4, FILE_ATTRIBUTE_HIDDEN}, {"sub", kFolder, 0}});
    REALfolderItem folder = host().NewFolderItem(Path("t"));
    REALobject scanner = NewScanner();
    ASSERT_TRUE(host().CallMethod<bool>(scanner, kUpdate, folder, true, int32_t(0)));
    Totals before = Read(scanner);
    // File a gives the visible 3 bytes, h the hidden 4, and sub the one visible folder; together
    // they are the 3 items expected below.
    EXPECT_EQ(before, With(Visible(1, 1, 3), 1, 0, 4));
    // The second round shows that closing twice does not release the folder again: its count stays
    // at the test's own 1.
    for (int i = 0; i < 2; i++) {
        SCOPED_TRACE(i ? "Close again" : "Close");
        host().CallMethod<void>(scanner, "Close");
        EXPECT_EQ(host().RefCount(folder), 1);
        EXPECT_EQ(host().GetObject(scanner, "Directory"), nullptr);
        EXPECT_EQ(Read(scanner), before);
        EXPECT_EQ(host().GetInt(scanner, "ItemCount"), 3);
    }
    host().Release(scanner);
    host().Release(folder);
}

TEST_F(DirectorySizeTest, UpdateWithoutAPathFails) {
    REALfolderItem pathless = host().NewFolderItemWithoutPath();
    const struct {
        const char *name;
        REALfolderItem folder;
    } rows[] = {
        {"nil folder", nullptr},
        {"folder item without a path", pathless},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        REALobject scanner = NewScanner();
        // Starting from poisoned fields, zero totals and a cleared Cancel prove that Update resets
        // the object even when it fails.
        Poison(scanner);
        EXPECT_FALSE(host().CallMethod<bool>(scanner, kUpdate, row.folder, true, int32_t(1)));
        EXPECT_EQ(Read(scanner), Totals());
        EXPECT_FALSE(host().GetBool(scanner, "Cancel"));
        REALobject directory = host().GetObject(scanner, "Directory");
        EXPECT_EQ(directory, row.folder) << "Directory names the folder of the failed scan";
        host().Release(directory);
        host().Release(scanner);
    }
    EXPECT_EQ(host().CallExtension<REALobject>("folderitem", pathless, kCalculate, true, int32_t(0)),
              nullptr);
    // The failed call returned nil and must leave no reference on the folder item behind.
    EXPECT_EQ(host().RefCount(pathless), 1);
    host().Release(pathless);
}

TEST_F(DirectorySizeTest, CalculateDirectorySizeReturnsAScannedObject) {
    // The file b is visible inside a hidden folder. Hidden status is taken from the entry's own
    // attributes, not from its parent, so the recursive scan counts 3 + 5 = 8 visible bytes. The
    // other scan still counts sub but does not enter it.
    MakeTree("t", {{"a", 3, 0}, {"sub", kFolder, FILE_ATTRIBUTE_HIDDEN}, {"sub\\b", 5, 0}});
    REALfolderItem folder = host().NewFolderItem(Path("t"));
    const struct {
        const char *name;
        bool recursive;
        Totals totals;
    } rows[] = {
        {"recursive", true, With(Visible(2, 0, 8), 0, 1, 0)},
        {"not recursive", false, With(Visible(1, 0, 3), 0, 1, 0)},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        REALobject result =
            host().CallExtension<REALobject>("folderitem", folder, kCalculate, row.recursive, int32_t(0));
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(host().ClassOf(result), host().FindClass("DirectorySizeZRK"));
        // The caller owns the only reference, so the single Release below destroys the object and
        // takes the folder's count from 2 back to 1.
        EXPECT_EQ(host().RefCount(result), 1);
        EXPECT_EQ(Read(result), row.totals);
        REALobject directory = host().GetObject(result, "Directory");
        EXPECT_EQ(directory, folder);
        host().Release(directory);
        EXPECT_EQ(host().RefCount(folder), 2);
        host().Release(result);
        EXPECT_EQ(host().RefCount(folder), 1);
    }
    // With no object to fill, the method has to answer nil.
    host().FailCall("PluginNewInstance");
    EXPECT_EQ(host().CallExtension<REALobject>("folderitem", folder, kCalculate, true, int32_t(0)), nullptr);
    host().Release(folder);
}

}  // namespace
