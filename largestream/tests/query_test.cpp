// The folderitem file queries: sizes, compressed size, attributes, and the fixed results of the
// resource-fork methods.
#include "fixture.h"
#include "system.h"

#include <vector>

namespace {

// All four must give the same number for a file, the "total" ones included, because the resource
// fork length counts as 0 here.
const char *const kSizeMethods[] = {
    "PhysicalFileDataLengthZRK as double",
    "LogicalFileDataLengthZRK as double",
    "PhysicalFileTotalLengthZRK as double",
    "LogicalFileTotalLengthZRK as double",
};
const char *const kResLengthMethods[] = {"PhysicalFileResLengthZRK as double",
                                         "LogicalFileResLengthZRK as double"};

// Scripted answers of the system table, and what it was asked.
struct FakeSystem {
    // An `error` of 0 means that the fake leaves the last error alone, not that it clears it. That
    // lets a test plant a stale error and see whether it is mistaken for a new one.
    DWORD answer = 0, high = 0, error = 0;
    std::vector<std::string> paths;
};
// Global because the table's entries are plain functions; UseFakes resets it for each test that
// scripts answers.
FakeSystem gFake;

// Keeps a copy of the path, so that tests can check both the text that was passed and how many
// times the system was asked.
DWORD WINAPI FakeAttributes(LPCSTR path) {
    gFake.paths.push_back(path);
    if (gFake.error) SetLastError(gFake.error);
    return gFake.answer;
}

DWORD WINAPI FakeCompressedSize(LPCSTR path, LPDWORD high) {
    gFake.paths.push_back(path);
    // The high half is written only when the caller gave a place for it, as the real call allows a
    // null pointer there.
    if (high) *high = gFake.high;
    if (gFake.error) SetLastError(gFake.error);
    return gFake.answer;
}

// Works on the real system unless a test calls UseFakes, which swaps just the attribute and
// compressed size entries. Tests that need both real and scripted answers run the real part first.
class QueryTest : public LargeStreamTest {
protected:
    void UseFakes() {
        // Also drops the paths noted by an earlier test, since gFake outlives the fixture.
        gFake = FakeSystem();
        LargeStreamSystem *system = table<LargeStreamSystem>();
        ASSERT_NE(nullptr, system);
        system->getFileAttributesA = FakeAttributes;
        system->getCompressedFileSizeA = FakeCompressedSize;
    }
};

TEST_F(QueryTest, FileSizesAllAgree) {
    // The third size has a low half of all ones, the fourth needs the high half: 5000000001 is
    // 2^32 + 705032705. A double holds all of them exactly, so the comparison below can be exact.
    struct Row {
        const char *name;
        int64_t size;
    } rows[] = {
        {"empty", 0},
        {"one byte", 1},
        {"4 GiB - 1", 4294967295LL},
        {"past 4 GiB", 5000000001LL},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        PutSparseFile("sized.bin", row.size);
        for (const char *method : kSizeMethods) {
            SCOPED_TRACE(method);
            EXPECT_EQ(double(row.size), OnItem<double>("sized.bin", method));
        }
        for (const char *method : kResLengthMethods)
            EXPECT_EQ(0.0, OnItem<double>("sized.bin", method)) << method;
        // The same name is used by every row, and the file is removed so that no row starts from
        // the size of the one before.
        DeleteFileA(PathOf("sized.bin").c_str());
    }
}

TEST_F(QueryTest, SizesOfWhatIsNoFileAreZero) {
    // Two different reasons for a 0: the path names nothing, or the item has no path to ask about
    // at all.
    Held noPath(host(), host().NewFolderItemWithoutPath());
    for (const char *method : kSizeMethods) {
        SCOPED_TRACE(method);
        EXPECT_EQ(0.0, OnItem<double>("missing.bin", method));
        EXPECT_EQ(0.0, host().CallExtension<double>("folderitem", noPath.get(), method));
    }
    EXPECT_EQ(0.0, OnItem<double>("missing.bin", "CompressedFileLengthZRK as double"));
    EXPECT_EQ(0.0,
              host().CallExtension<double>("folderitem", noPath.get(), "CompressedFileLengthZRK as double"));
}

TEST_F(QueryTest, PatternInASizeQueryAnswersLikeAMissingFile) {
    // The sizes differ and neither is 0, so a pattern that got matched would show which file
    // answered: "b?.txt" would give 29, and "?.txt" would give 17.
    PutFile("a.txt", std::string(17, 'a'));
    PutFile("bb.txt", std::string(29, 'b'));
    // Windows directory searches treat '<' as a wildcard as well as '?' and '*'. The last name
    // asks for anything inside a.txt, which is a file and not a folder.
    const char *const names[] = {"?.txt", "*.txt", "a.tx?", "*", "b?.txt", "<.txt", "a.txt\\*"};
    for (const char *name : names) {
        SCOPED_TRACE(name);
        for (const char *method : kSizeMethods) {
            SCOPED_TRACE(method);
            EXPECT_EQ(0.0, OnItem<double>(name, method));
        }
    }
    // The control for the zeros above: the same method on the plain name works, so the zeros come
    // from the patterns.
    EXPECT_EQ(17.0, OnItem<double>("a.txt", kSizeMethods[0])) << "the file itself still answers";
}

// Without a conversion to the "System" encoding the path is used as it came.
TEST_F(QueryTest, UnconvertedPathStillServes) {
    PutFile("data.bin", "12345");
    host().FailCall("REALConvertString");
    EXPECT_EQ(5.0, OnItem<double>("data.bin", kSizeMethods[0]));
}

// Wine reports the logical size as the compressed size.
TEST_F(QueryTest, CompressedSizeOfARealFile) {
    PutFile("data.bin", std::string(1234, 'c'));
    // An error left over from before the call must not turn the real size into 0.
    SetLastError(0xdeadbeef);
    EXPECT_EQ(1234.0, OnItem<double>("data.bin", "CompressedFileLengthZRK as double"));
}

TEST_F(QueryTest, CompressedSizeReadsBothHalves) {
    UseFakes();
    // The size is high * 2^32 + low, so high 2 with low 0xFFFFFFFF gives 8589934592 + 4294967295 =
    // 12884901887. Failure takes two signs together, a low half of all ones and an error set by
    // the call. A low half of 77 with an error is therefore still a size.
    struct Row {
        const char *name;
        DWORD low, high, error;
        double expected;
    } rows[] = {
        {"small", 1234, 0, 0, 1234.0},
        {"high part", 1234, 1, 0, 4294968530.0},
        {"4 GiB - 1 without an error", 0xFFFFFFFF, 0, 0, 4294967295.0},
        {"low part all ones above 4 GiB", 0xFFFFFFFF, 2, 0, 12884901887.0},
        {"failure", 0xFFFFFFFF, 0, ERROR_FILE_NOT_FOUND, 0.0},
        {"low part with a stray error", 77, 0, ERROR_ACCESS_DENIED, 77.0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        gFake.answer = row.low;
        gFake.high = row.high;
        gFake.error = row.error;
        gFake.paths.clear();
        // Matters for the rows with a low half of all ones and no error. The fake leaves the last
        // error as it finds it, so this stale value would read as a failure if it still counted
        // when the answer is judged.
        SetLastError(0xdeadbeef);
        EXPECT_EQ(row.expected, OnItem<double>("packed.bin", "CompressedFileLengthZRK as double"));
        // One entry means that the system was asked once, and with the item's path unchanged.
        EXPECT_EQ(std::vector<std::string>{PathOf("packed.bin")}, gFake.paths);
    }
}

// The compressed size of a device name is 0, as for a missing file, and the system is not asked:
// asking opens what the name names, which alone changes a serial port's control lines.
TEST_F(QueryTest, CompressedSizeOfADeviceOpensNothing) {
    const char *const kCompressed = "CompressedFileLengthZRK as double";
    // A real pipe with a count of its clients. An open does not have to succeed as a query to do
    // harm, so the test counts connections as well as checking the answer.
    zrk::ServedPipe pipe("largestream");
    ASSERT_TRUE(pipe.made());
    for (const std::string &name : pipe.Names()) {
        SCOPED_TRACE(name);
        Held item(host(), host().NewFolderItem(name));
        EXPECT_EQ(0.0, host().CallExtension<double>("folderitem", item.get(), kCompressed));
        EXPECT_EQ(0, pipe.Clients()) << "the pipe was opened";
    }
    // Comes after the pipe part on purpose: with the fakes in place no call could reach the pipe,
    // and the count of clients would prove nothing.
    UseFakes();
    // Any answer other than 0 will do here; it makes a name that slipped through show up in the
    // result as well as in the list of paths.
    gFake.answer = 1234;
    for (const std::string &name : {std::string("NUL"), std::string("COM1"), std::string("CONOUT$"),
                                    PathOf("com1.txt"), PathOf("aux"), std::string("\\\\.\\COM1")}) {
        SCOPED_TRACE(name);
        gFake.paths.clear();
        Held item(host(), host().NewFolderItem(name));
        EXPECT_EQ(0.0, host().CallExtension<double>("folderitem", item.get(), kCompressed));
        EXPECT_EQ(std::vector<std::string>(), gFake.paths);
    }
}

// The sizes and attribute tests of a device name answer as for a missing file, and the system is
// not asked: asking opens what the name names.
TEST_F(QueryTest, SizesAndAttributesOfADeviceOpenNothing) {
    // Both attribute tests are run beside the four size methods, because each of them could open
    // the device in its own way.
    const char *const kCompressed = "IsCompressedFileZRK as boolean";
    const char *const kEncrypted = "IsEncryptedFileZRK as boolean";
    zrk::ServedPipe pipe("largestream");
    ASSERT_TRUE(pipe.made());
    for (const std::string &name : pipe.Names()) {
        SCOPED_TRACE(name);
        Held item(host(), host().NewFolderItem(name));
        for (const char *decl : kSizeMethods)
            EXPECT_EQ(0.0, host().CallExtension<double>("folderitem", item.get(), decl)) << decl;
        // The pipe's client count is checked after all six calls on a name, so one opening by any
        // of them is enough to fail it.
        EXPECT_FALSE(host().CallExtension<bool>("folderitem", item.get(), kCompressed));
        EXPECT_FALSE(host().CallExtension<bool>("folderitem", item.get(), kEncrypted));
        EXPECT_EQ(0, pipe.Clients()) << "the pipe was opened";
    }
    UseFakes();
    // Both bits are set, so either test would answer true if it asked the system about one of
    // these names.
    gFake.answer = FILE_ATTRIBUTE_COMPRESSED | FILE_ATTRIBUTE_ENCRYPTED;
    for (const std::string &name : {std::string("NUL"), std::string("COM1"), PathOf("aux.bin"),
                                    std::string("\\\\.\\COM1"), std::string("\\\\?\\COM1")}) {
        SCOPED_TRACE(name);
        gFake.paths.clear();
        Held item(host(), host().NewFolderItem(name));
        EXPECT_FALSE(host().CallExtension<bool>("folderitem", item.get(), kCompressed));
        EXPECT_FALSE(host().CallExtension<bool>("folderitem", item.get(), kEncrypted));
        EXPECT_EQ(std::vector<std::string>(), gFake.paths);
    }
}

TEST_F(QueryTest, AttributeTests) {
    UseFakes();
    // INVALID_FILE_ATTRIBUTES has every bit set, the compressed and encrypted ones included. The
    // failure has to be recognised before the bits are tested, or a missing file would count as
    // both.
    struct Row {
        const char *name;
        DWORD attributes;
        bool compressed, encrypted;
    } rows[] = {
        {"compressed", FILE_ATTRIBUTE_COMPRESSED, true, false},
        {"encrypted", FILE_ATTRIBUTE_ENCRYPTED, false, true},
        {"both", FILE_ATTRIBUTE_COMPRESSED | FILE_ATTRIBUTE_ENCRYPTED | FILE_ATTRIBUTE_ARCHIVE, true, true},
        {"plain", FILE_ATTRIBUTE_NORMAL, false, false},
        {"all other bits", ~DWORD(FILE_ATTRIBUTE_COMPRESSED | FILE_ATTRIBUTE_ENCRYPTED), false, false},
        {"failure", INVALID_FILE_ATTRIBUTES, false, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        gFake.answer = row.attributes;
        gFake.paths.clear();
        EXPECT_EQ(row.compressed, OnItem<bool>("file.bin", "IsCompressedFileZRK as boolean"));
        EXPECT_EQ(row.encrypted, OnItem<bool>("file.bin", "IsEncryptedFileZRK as boolean"));
        // Two entries, one for each of the two tests: each asks the system afresh with the same
        // path.
        EXPECT_EQ(std::vector<std::string>(2, PathOf("file.bin")), gFake.paths);
    }
}

TEST_F(QueryTest, AttributesOfRealFiles) {
    PutFile("plain.bin", "x");
    // A plain file and a missing one give the same false, so a caller cannot tell them apart by
    // these methods.
    for (const char *name : {"plain.bin", "missing.bin"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(OnItem<bool>(name, "IsCompressedFileZRK as boolean"));
        EXPECT_FALSE(OnItem<bool>(name, "IsEncryptedFileZRK as boolean"));
    }
    Held noPath(host(), host().NewFolderItemWithoutPath());
    EXPECT_FALSE(host().CallExtension<bool>("folderitem", noPath.get(), "IsCompressedFileZRK as boolean"));
}

TEST_F(QueryTest, ResourceForkMethodsAnswerNothingAndLeaveTheFile) {
    // The content is compared at the end, because the calls below include a create on this very
    // file and a delete of its data fork, neither of which may change it.
    PutFile("data.bin", "keep me");
    Held type(host(), host().NewString("TEXT"));
    for (bool write : {false, true})
        EXPECT_FALSE(Held(
            host(),
            OnItem<REALobject>("data.bin", "OpenAsResStreamZRK(write as Boolean) as ResStreamZRK", write)));
    const char *create = "CreateResStreamZRK(MacType as string, MacCreator as string) as ResStreamZRK";
    EXPECT_FALSE(Held(host(), OnItem<REALobject>("data.bin", create, type.str(), type.str())));
    // Run on a name that does not exist as well, to show that the create makes no empty file as a
    // side effect.
    EXPECT_FALSE(Held(host(), OnItem<REALobject>("new.bin", create, type.str(), type.str())));
    EXPECT_FALSE(FileExists("new.bin"));
    OnItem<void>("data.bin", "DeleteResourceForkZRK");
    // Despite its name this must leave the data alone, as the final comparison checks.
    OnItem<void>("data.bin", "DeleteDataForkZRK");
    EXPECT_EQ("keep me", FileBytes("data.bin"));
}

}  // namespace
