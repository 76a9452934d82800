// Listing paths and the ways a listing fails: search patterns, unlistable folders, errors in the
// middle of a listing and path buffers that cannot be had.
#include "fixture.h"

namespace {

TEST_F(DirectorySizeTest, SearchPatternGetsOneBackslashAndTheWholePath) {
    const std::string longPath = "C:\\" + std::string(1000, 'x') + "\\" + std::string(600, 'y');
    const struct {
        const char *name;
        std::string path, pattern;
    } rows[] = {
        {"no trailing backslash", "C:\\zrkds-missing\\sub", "C:\\zrkds-missing\\sub\\*.*"},
        {"trailing backslash kept single", "C:\\zrkds-missing\\sub\\", "C:\\zrkds-missing\\sub\\*.*"},
        {"drive root", "C:\\", "C:\\*.*"},
        {"path far beyond MAX_PATH", longPath, longPath + "\\*.*"},
    };
    UseFakes();
    gFake.failOn = "*.*";  // nothing is listed for real
    // The path text ends flush against a no-access page: a read past its length faults.
    host().SetGuarded(true);
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        gFake.patterns.clear();
        REALobject scanner = NewScanner();
        EXPECT_FALSE(Update(scanner, row.path, true));
        EXPECT_EQ(gFake.patterns, std::vector<std::string>{row.pattern});
        host().Release(scanner);
    }
}

TEST_F(DirectorySizeTest, PathHoldingANulOrNamingADeviceIsRefused) {
    // The system reads a path only up to a NUL: "t<NUL>x" would list "t" itself, find "t" and
    // descend into the same path again, without end. A device is no folder: "\\.\pipe\" would
    // list the named pipes.
    MakeTree("t", {{"f.bin", 3, 0}, {"t", kFolder, 0}});
    ASSERT_FALSE(HasFatalFailure());
    const struct {
        const char *name;
        std::string path;
    } rows[] = {
        {"NUL inside the last name", Path("t") + std::string("\0x", 2)},
        {"NUL at the end", Path("t") + std::string("\0", 1)},
        {"NUL after a backslash", Path("t") + std::string("\\\0t", 3)},
        {"NUL first", std::string("\0", 1) + Path("t")},
        {"device", "NUL"},
        {"device name in a folder", Path("com1")},
        {"device name with an extension", Path("aux.d")},
        {"the named pipes", "\\\\.\\pipe\\"},
        {"the named pipes, \\\\?\\ form", "\\\\?\\pipe\\"},
    };
    UseFakes();
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        gFake.patterns.clear();
        REALobject scanner = NewScanner();
        EXPECT_FALSE(Update(scanner, row.path, true));
        EXPECT_EQ(Read(scanner), Totals());
        EXPECT_EQ(gFake.patterns, std::vector<std::string>()) << "a listing was opened";
        host().Release(scanner);
    }
}

TEST_F(DirectorySizeTest, TreeWithoutABottomEndsTheScanAsAFailure) {
    UseFakes();
    gFake.endless = true;
    for (bool recursive : {true, false}) {
        SCOPED_TRACE(recursive ? "recursive" : "not recursive");
        gFake.patterns.clear();
        REALobject scanner = NewScanner();
        EXPECT_EQ(Update(scanner, Path(""), recursive), !recursive);
        EXPECT_EQ(host().GetInt(scanner, "FilesCount"), 0);
        EXPECT_LT(gFake.patterns.size(), size_t(1000)) << "no bound on the depth";
        host().Release(scanner);
    }
}

TEST_F(DirectorySizeTest, ShortNamesReachBelowTheLongPathLimit) {
    // Long names add up to a path the 8-bit listing functions refuse; short names do not.
    const std::string name(30, 'n');
    std::string relative = "deep";
    MakeFolder(relative);
    for (int level = 0; level < 12; level++) {
        relative += "\\" + name;
        MakeFolder(relative);
        ASSERT_FALSE(HasFatalFailure());
    }
    MakeFile(relative + "\\bottom.bin", 9);
    ASSERT_GT(Path(relative).size(), size_t(MAX_PATH));
    REALobject scanner = NewScanner();
    EXPECT_TRUE(Update(scanner, Path("deep"), true));
    EXPECT_EQ(Read(scanner), Visible(1, 12, 9));
    host().Release(scanner);
}

TEST_F(DirectorySizeTest, UnlistableTopFolderFails) {
    MakeFile("file.txt", 5);
    const struct {
        const char *name;
        std::string path;
    } rows[] = {
        {"missing folder", Path("missing")},
        {"missing parent", Path("missing\\deeper")},
        {"a file in place of a folder", Path("file.txt")},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        REALobject scanner = NewScanner();
        EXPECT_FALSE(Update(scanner, row.path, true));
        EXPECT_EQ(Read(scanner), Totals());
        REALobject directory = host().GetObject(scanner, "Directory");
        EXPECT_EQ(host().PathOf(directory), row.path) << "the failed folder is still named";
        host().Release(directory);
        host().Release(scanner);

        REALfolderItem item = host().NewFolderItem(row.path);
        EXPECT_EQ(host().CallExtension<REALobject>("folderitem", item, kCalculate, true, int32_t(0)),
                  nullptr);
        host().Release(item);
    }
}

TEST_F(DirectorySizeTest, UnlistableSubfolderEndsTheWholeScan) {
    MakeTree("chain", {{"mid", kFolder, 0}, {"mid\\denied", kFolder, 0}, {"mid\\denied\\f", 4, 0}});
    MakeTree("siblings", kSiblingsTree);
    ASSERT_FALSE(HasFatalFailure());
    UseFakes();
    gFake.sorted = true;
    gFake.failOn = "\\denied\\";
    // "Not implemented" below the top comes after counting began: the walk does not start again
    // through the 8-bit listing, which would count the same entries twice.
    const DWORD errors[] = {ERROR_ACCESS_DENIED, ERROR_PATH_NOT_FOUND, ERROR_FILENAME_EXCED_RANGE,
                            ERROR_CALL_NOT_IMPLEMENTED};
    for (DWORD error : errors) {
        SCOPED_TRACE("listing error " + std::to_string(error));
        gFake.failError = error;

        gFake.patterns.clear();
        REALobject scanner = NewScanner();
        EXPECT_FALSE(Update(scanner, Path("chain"), true));
        Totals gathered;
        gathered.visibleFolders = 2;
        EXPECT_EQ(Read(scanner), gathered) << "counts gathered before the failure stay";
        host().Release(scanner);

        // "a" was counted with its file; nothing after "denied" was opened or counted.
        gFake.patterns.clear();
        scanner = NewScanner();
        EXPECT_FALSE(Update(scanner, Path("siblings"), true));
        Totals partial;
        partial.visibleFiles = 1;
        partial.visibleFolders = 2;
        partial.visibleLogical = 1;  // physical sizes stay 0
        EXPECT_EQ(Read(scanner), partial);
        EXPECT_EQ(gFake.patterns,
                  (std::vector<std::string>{Path("siblings") + "\\*.*", Path("siblings\\a") + "\\*.*",
                                            Path("siblings\\denied") + "\\*.*"}));
        host().Release(scanner);

        REALfolderItem item = host().NewFolderItem(Path("siblings"));
        EXPECT_EQ(host().CallExtension<REALobject>("folderitem", item, kCalculate, true, int32_t(0)),
                  nullptr);
        host().Release(item);
    }
}

TEST_F(DirectorySizeTest, FailedListingNeverReadsAsSuccess) {
    MakeTree("t", {{"f", 3, 0}});
    const struct {
        const char *name;
        HANDLE handle;
        DWORD error;
    } rows[] = {
        {"invalid handle, access denied", INVALID_HANDLE_VALUE, ERROR_ACCESS_DENIED},
        {"invalid handle, no error code", INVALID_HANDLE_VALUE, 0},
        {"null handle, path not found", nullptr, ERROR_PATH_NOT_FOUND},
        {"null handle, no error code", nullptr, 0},
    };
    UseFakes();
    gFake.failOn = "*.*";
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        gFake.failHandle = row.handle;
        gFake.failError = row.error;
        REALobject scanner = NewScanner();
        EXPECT_FALSE(Update(scanner, Path("t"), true));
        EXPECT_EQ(Read(scanner), Totals());
        host().Release(scanner);
    }
}

TEST_F(DirectorySizeTest, ErrorInTheMiddleOfAListingFailsTheScan) {
    // Sorted: ".", "..", "a.bin", "b.bin", "c.bin", "sub"; the fourth FindNextFileW fails.
    MakeTree("t", kFilesThenSubfolderTree);
    UseFakes();
    gFake.sorted = true;
    gFake.failNextAt = 4;
    Totals partial;  // a failed scan keeps its counts but never publishes physical sizes
    partial.visibleFiles = 2;
    partial.visibleLogical = 3;
    const struct {
        DWORD error;
        bool result;
        Totals totals;
    } rows[] = {
        {ERROR_NO_MORE_FILES, true, Visible(2, 0, 3)},  // the listing's end, as far as it went
        {ERROR_ACCESS_DENIED, false, partial},         {ERROR_INVALID_HANDLE, false, partial},
        {ERROR_NETNAME_DELETED, false, partial},       {0, false, partial},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE("FindNextFileW error " + std::to_string(row.error));
        gFake.failNextError = row.error;
        gFake.nextCalls = 0;
        REALobject scanner = NewScanner();
        EXPECT_EQ(Update(scanner, Path("t"), true), row.result);
        EXPECT_EQ(Read(scanner), row.totals);
        host().Release(scanner);

        gFake.nextCalls = 0;
        REALfolderItem item = host().NewFolderItem(Path("t"));
        REALobject made = host().CallExtension<REALobject>("folderitem", item, kCalculate, true, int32_t(0));
        EXPECT_EQ(made != nullptr, row.result);
        host().Release(made);
        host().Release(item);
    }
}

TEST_F(DirectorySizeTest, PathBufferThatCannotBeAllocatedFailsTheScan) {
    MakeTree("t", {{"sub", kFolder, 0}, {"sub\\f", 5, 0}});
    UseFakes();  // real listing order: one entry per folder
    // Allocations in order: top folder path, top pattern, "sub" path, "sub" pattern.
    const struct {
        int failAt;
        bool result;
        Totals totals;
    } rows[] = {
        {1, false, Totals()},         {2, false, Totals()},        {3, false, Visible(0, 1, 0)},
        {4, false, Visible(0, 1, 0)}, {5, true, Visible(1, 1, 5)},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE("allocation " + std::to_string(row.failAt) + " fails");
        gFake.allocCalls = 0;
        gFake.failAllocAt = row.failAt;
        REALobject scanner = NewScanner();
        HANDLE before = NextHandleValue();
        EXPECT_EQ(Update(scanner, Path("t"), true), row.result);
        EXPECT_EQ(NextHandleValue(), before) << "a search handle was left open";
        Totals t = Read(scanner);
        // A failed scan keeps its counts but never publishes physical sizes.
        EXPECT_EQ(t, row.totals);
        host().Release(scanner);
    }
}

TEST_F(DirectorySizeTest, SearchHandlesAreClosedOnEveryPathOut) {
    // Wine closes a listing by itself once it has run out of entries, so every row leaves some
    // listing with entries still unread: a leaked search handle then holds a handle value.
    MakeTree("t", {{"a", kFolder, 0},
                   {"a\\b", kFolder, 0},
                   {"a\\b\\denied", kFolder, 0},
                   {"a\\b\\f", 1, 0},
                   {"a\\g", 2, 0}});
    UseFakes();  // real listings, in the file system's order
    REALobject scanner = NewScanner();
    ASSERT_TRUE(Update(scanner, Path("t"), true));  // first listings may set up state of their own
    const struct {
        const char *name;
        const char *failOn;
        int cancelAt;
        bool result;
    } rows[] = {
        {"complete scan", "", 0, true},
        {"failure three levels down", "\\denied\\", 0, false},
        {"cancel on opening a", "", 2, true},
        {"cancel on opening b", "", 3, true},
    };
    gFake.advancePerFolderMs = 16;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        gFake.failOn = row.failOn;
        host().yieldCount = 0;
        host().onYield = [&] {
            if (host().yieldCount == row.cancelAt) host().SetBool(scanner, "Cancel", true);
        };
        HANDLE before = NextHandleValue();
        EXPECT_EQ(Update(scanner, Path("t"), true, 1), row.result);
        EXPECT_EQ(NextHandleValue(), before) << "a search handle was left open";
        host().onYield = nullptr;
    }
    host().Release(scanner);
}

}  // namespace
