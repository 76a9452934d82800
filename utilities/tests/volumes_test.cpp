// Folder-item volume queries and the open test on real Wine files, QuickTime specifications through
// the stand-in library.
#include "fixture.h"

#include <functional>
#include <memory>
#include <vector>

namespace {

// Each test's own folder, with unique names, removed afterwards.
class VolumesTest : public MainTest {
protected:
    void SetUp() override {
        MainTest::SetUp();
        if (HasFatalFailure()) return;
        folder_ = std::make_unique<zrk::TempFolder>("utilities");
        ASSERT_TRUE(folder_->made()) << folder_->path();
        folder = folder_->path();
    }
    void TearDown() override {
        folder_.reset();
        MainTest::TearDown();
    }
    std::string MakeFile(const std::string &name, const std::string &bytes = "data") {
        std::string path = folder + "\\" + name;
        HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        EXPECT_NE(INVALID_HANDLE_VALUE, h) << path;
        DWORD written = 0;
        WriteFile(h, bytes.data(), DWORD(bytes.size()), &written, nullptr);
        CloseHandle(h);
        return path;
    }
    REALfolderItem Item(const std::string &path) { return Keep(host().NewFolderItem(path)); }
    template <class R> R Ext(REALfolderItem item, const char *decl) {
        return host().CallExtension<R>("folderitem", item, decl);
    }
    std::string folder;

private:
    std::unique_ptr<zrk::TempFolder> folder_;
};

const char *const kSizeKB = "VolumeSizeKBZRK as Integer";
const char *const kSize = "VolumeSizeZRK as Double";
const char *const kFreeKB = "VolumeFreeSizeKBZRK as Integer";
const char *const kFree = "VolumeFreeSizeZRK as Double";
const char *const kOpen = "IsFileDataForkOpenReadWriteZRK as boolean";
const char *const kFSSpec = "FSSpecZRK as memoryblock";
const char *const kFromFSSpec = "NewFolderItemFSSpecZRK(fsspec as memoryblock) as FolderItem";

TEST_F(VolumesTest, VolumeSizesOfTheTestFolder) {
    ULARGE_INTEGER available, total, totalFree;
    ASSERT_TRUE(GetDiskFreeSpaceExA(folder.c_str(), &available, &total, &totalFree));
    REALfolderItem item = Item(folder);
    EXPECT_EQ(double(total.QuadPart), Ext<double>(item, kSize));
    EXPECT_EQ(int32_t(uint32_t(total.QuadPart >> 10)), Ext<int32_t>(item, kSizeKB)) << "KiB, low 32 bits";
    // Free space moves while other programs write: compare within 256 MiB.
    const double tolerance = 256.0 * 1024 * 1024;
    const double freeBytes = Ext<double>(item, kFree);
    EXPECT_NEAR(double(totalFree.QuadPart), freeBytes, tolerance);
    EXPECT_EQ(freeBytes, double(uint64_t(freeBytes))) << "a whole byte count";
    const int64_t freeKB = int64_t(uint32_t(Ext<int32_t>(item, kFreeKB)));
    EXPECT_NEAR(double(int64_t(uint32_t(totalFree.QuadPart >> 10))), double(freeKB), tolerance / 1024);
}

// What a fake GetDiskFreeSpaceExA answers, and the path it was asked about.
struct DiskAnswer {
    uint64_t available, total, totalFree;
};
DiskAnswer gDisk;
std::string gDiskPath;

BOOL WINAPI FakeDiskFreeSpace(LPCSTR path, PULARGE_INTEGER available, PULARGE_INTEGER total,
                              PULARGE_INTEGER totalFree) {
    gDiskPath = path;
    available->QuadPart = gDisk.available;
    total->QuadPart = gDisk.total;
    totalFree->QuadPart = gDisk.totalFree;
    return TRUE;
}

// KiB counts keep their low 32 bits, so they wrap from 2 TiB on; the byte counts are exact; the
// free space is the volume's, not what the user's quota leaves.
TEST_F(VolumesTest, LargeVolumesWrapTheKiBCountsAndFreeSpaceIsTheVolumes) {
    const uint64_t kTiB = uint64_t(1) << 40;
    struct Row {
        const char *name;
        DiskAnswer disk;
        int32_t sizeKB, freeKB;
    } rows[] = {
        {"just under 2 TiB", {1024, 2 * kTiB - 1024, 2 * kTiB - 2048}, 2147483647, 2147483646},
        {"2 TiB", {1024, 2 * kTiB, 2 * kTiB + 5 * 1024}, -2147483647 - 1, -2147483643},
        {"4 TiB and 3 KiB, 4 GiB and 512 bytes free",
         {0, 4 * kTiB + 3 * 1024, (uint64_t(1) << 32) + 512},
         3,
         4194304},
        {"quota smaller than the free space", {4096, 8 * 1024 * 1024, 6 * 1024 * 1024}, 8192, 6144},
    };
    System().getDiskFreeSpaceExA = FakeDiskFreeSpace;
    REALfolderItem item = Item(folder);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        gDisk = row.disk;
        gDiskPath.clear();
        EXPECT_EQ(row.sizeKB, Ext<int32_t>(item, kSizeKB));
        EXPECT_EQ(row.freeKB, Ext<int32_t>(item, kFreeKB));
        EXPECT_EQ(double(row.disk.total), Ext<double>(item, kSize));
        EXPECT_EQ(double(row.disk.totalFree), Ext<double>(item, kFree));
        EXPECT_EQ(folder, gDiskPath) << "the item's own path, not its volume's root";
    }
}

TEST_F(VolumesTest, VolumeQueriesFailWithMinusOne) {
    const std::string file = MakeFile("plain.txt");
    ULARGE_INTEGER a, t, f;
    const bool fileWorks = GetDiskFreeSpaceExA(file.c_str(), &a, &t, &f) != 0;
    struct Row {
        const char *name;
        REALfolderItem item;
        bool fails;
    } rows[] = {
        {"no path", Keep(host().NewFolderItemWithoutPath()), true},
        {"missing folder", Item(folder + "\\missing\\"), true},
        {"a file path, as this system answers it", Item(file), !fileWorks},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        if (!row.fails) continue;
        EXPECT_EQ(-1, Ext<int32_t>(row.item, kSizeKB));
        EXPECT_EQ(-1.0, Ext<double>(row.item, kSize));
        EXPECT_EQ(-1, Ext<int32_t>(row.item, kFreeKB));
        EXPECT_EQ(-1.0, Ext<double>(row.item, kFree));
    }
    host().FailCall("REALpathFromFolderItem");
    EXPECT_EQ(-1, Ext<int32_t>(Item(folder), kSizeKB));
}

TEST_F(VolumesTest, OpenTestIsTrueForAnythingThatStopsAnExclusiveOpen) {
    const std::string closed = MakeFile("closed.txt");
    const std::string held = MakeFile("held.txt");
    HANDLE holder = CreateFileA(held.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, holder);
    struct Row {
        const char *name;
        std::string path;
        bool open;
    } rows[] = {
        {"closed writable file", closed, false},
        {"held open without sharing", held, true},
        {"a folder", folder, true},
        {"missing file", folder + "\\missing.txt", true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.open, Ext<bool>(Item(row.path), kOpen));
    }
    CloseHandle(holder);
    EXPECT_FALSE(Ext<bool>(Item(held), kOpen)) << "free again once closed";
    EXPECT_FALSE(Ext<bool>(Keep(host().NewFolderItemWithoutPath()), kOpen));
    HANDLE check =
        CreateFileA(closed.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(INVALID_HANDLE_VALUE, check) << "the test's own open leaves nothing open";
    CloseHandle(check);
}

DWORD gOpenFlags = 0;
HANDLE WINAPI RecordedOpen(LPCSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES sa,
                           DWORD disposition, DWORD flags, HANDLE templateFile) {
    gOpenFlags = flags;
    return CreateFileA(name, access, share, sa, disposition, flags, templateFile);
}

// The item may name a pipe: its server must not be able to act as the host's user.
TEST_F(VolumesTest, OpenTestAsksForIdentificationOnly) {
    System().createFileA = RecordedOpen;
    const std::string path = MakeFile("probe.bin");
    const struct {
        const char *name;
        std::string path;
        bool open;
    } rows[] = {
        {"closed file", path, false},
        {"missing file", folder + "\\missing.bin", true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        gOpenFlags = 0xdeadbeef;
        EXPECT_EQ(row.open, Ext<bool>(Item(row.path), kOpen));
        EXPECT_EQ(DWORD(SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION), gOpenFlags);
    }
}

TEST_F(VolumesTest, OpenTestOfAReadOnlyFile) {
    const std::string path = MakeFile("readonly.txt");
    ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
    HANDLE probe =
        CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (probe != INVALID_HANDLE_VALUE) {
        CloseHandle(probe);
        GTEST_SKIP() << "read-only files open read-write here (running as root)";
    }
    EXPECT_TRUE(Ext<bool>(Item(path), kOpen));
}

DWORD gRefusal = 0;
HANDLE WINAPI RefusedOpen(LPCSTR, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD, DWORD, HANDLE) {
    SetLastError(gRefusal);
    return INVALID_HANDLE_VALUE;
}

// Whatever refuses the exclusive open answers True, the refusal Windows gives a read-only file
// too (which the test above cannot show when it runs as root); only a refusal without an error
// code answers False.
TEST_F(VolumesTest, OpenTestIsTrueForEveryRefusalWithAnError) {
    System().createFileA = RefusedOpen;
    REALfolderItem item = Item(MakeFile("refused.txt"));
    const struct {
        const char *name;
        DWORD error;
        bool open;
    } rows[] = {
        {"access denied: read-only, or not writable by this user", ERROR_ACCESS_DENIED, true},
        {"sharing violation: open elsewhere", ERROR_SHARING_VIOLATION, true},
        {"file not found", ERROR_FILE_NOT_FOUND, true},
        {"no error code", 0, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        gRefusal = row.error;
        SetLastError(0xdeadbeef);
        EXPECT_EQ(row.open, Ext<bool>(item, kOpen));
    }
}

// The system would read "x.txt<NUL>.evil" as x.txt, and a folder's path cut at a NUL as the
// folder: every query answers as for a missing file, without asking the system or QuickTime.
TEST_F(VolumesTest, PathHoldingANulAnswersLikeAMissingFile) {
    StandInCounters *qt = UseQuickTimeStandIn();
    ASSERT_NE(nullptr, qt);
    const std::string file = MakeFile("x.txt");
    const struct {
        const char *name;
        std::string path;
    } rows[] = {
        {"folder, NUL, name", folder + std::string("\0\\x.txt", 7)},
        {"file, NUL, second extension", file + std::string("\0.evil", 6)},
        {"file, NUL at the end", file + std::string("\0", 1)},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        REALfolderItem item = Item(row.path);
        EXPECT_EQ(-1, Ext<int32_t>(item, kSizeKB));
        EXPECT_EQ(-1.0, Ext<double>(item, kSize));
        EXPECT_EQ(-1, Ext<int32_t>(item, kFreeKB));
        EXPECT_EQ(-1.0, Ext<double>(item, kFree));
        EXPECT_TRUE(Ext<bool>(item, kOpen)) << "a missing file cannot be opened";
        const int asked = qt->toFSSpec;
        EXPECT_EQ(nullptr, Keep(Ext<REALmemoryBlock>(item, kFSSpec)));
        EXPECT_EQ(asked, qt->toFSSpec) << "QuickTime was asked";
    }
    EXPECT_FALSE(Ext<bool>(Item(file), kOpen)) << "the file itself was left closed";
}

// A device is no file: QuickTime is not handed its name, and there is no file specification.
TEST_F(VolumesTest, FSSpecOfADeviceAsksNothing) {
    StandInCounters *qt = UseQuickTimeStandIn();
    ASSERT_NE(nullptr, qt);
    for (const std::string &name :
         {std::string("NUL"), std::string("COM1"), folder + "\\lpt1.txt",
          std::string("\\\\.\\pipe\\zrk-main"), std::string("\\\\?\\pipe\\zrk-main")}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(nullptr, Keep(Ext<REALmemoryBlock>(Item(name), kFSSpec)));
    }
    EXPECT_EQ(0, qt->toFSSpec) << "QuickTime was asked";
    EXPECT_NE(nullptr, Keep(Ext<REALmemoryBlock>(Item(MakeFile("x.txt")), kFSSpec)));
}

std::vector<std::string> gOpened;
HANDLE gOpenAnswer = INVALID_HANDLE_VALUE;
HANDLE WINAPI SeenOpen(LPCSTR name, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD, DWORD, HANDLE) {
    gOpened.push_back(name);
    if (gOpenAnswer == INVALID_HANDLE_VALUE) SetLastError(ERROR_FILE_NOT_FOUND);
    return gOpenAnswer;
}

// A device answers as a missing file, and is not opened: a serial port's control lines change
// with the open alone.
TEST_F(VolumesTest, OpenTestOfADeviceOpensNothing) {
    System().createFileA = SeenOpen;
    gOpenAnswer = INVALID_HANDLE_VALUE;
    for (const std::string &name :
         {std::string("NUL"), std::string("COM1"), std::string("CONOUT$"), folder + "\\com1.txt",
          folder + "\\aux", std::string("\\\\.\\pipe\\zrk-main"), std::string("\\\\?\\pipe\\zrk-main"),
          std::string("\\\\?\\COM1")}) {
        SCOPED_TRACE(name);
        gOpened.clear();
        EXPECT_TRUE(Ext<bool>(Item(name), kOpen));
        EXPECT_EQ(std::vector<std::string>(), gOpened) << "the device was opened";
    }
}

// The volume sizes of a device name answer as for a missing file, and the system is not asked:
// asking opens what the name names, which alone changes a serial port's control lines.
TEST_F(VolumesTest, VolumeSizesOfADeviceOpenNothing) {
    zrk::ServedPipe pipe("main");
    ASSERT_TRUE(pipe.made());
    for (const std::string &name : pipe.Names()) {
        for (const char *decl : {kSizeKB, kSize, kFreeKB, kFree}) {
            SCOPED_TRACE(name + ", " + decl);
            REALfolderItem item = Item(name);
            EXPECT_EQ(-1.0, decl == kSizeKB || decl == kFreeKB ? double(Ext<int32_t>(item, decl))
                                                               : Ext<double>(item, decl));
            EXPECT_EQ(0, pipe.Clients()) << "the pipe was opened";
        }
    }
    System().getDiskFreeSpaceExA = FakeDiskFreeSpace;
    gDisk = {1024, 4096, 2048};
    for (const std::string &name : {std::string("NUL"), std::string("COM1"), std::string("CONOUT$"),
                                    folder + "\\com1.txt", folder + "\\aux", std::string("\\\\.\\COM1")}) {
        SCOPED_TRACE(name);
        gDiskPath = "(not asked)";
        REALfolderItem item = Item(name);
        EXPECT_EQ(-1, Ext<int32_t>(item, kSizeKB));
        EXPECT_EQ(-1.0, Ext<double>(item, kFree));
        EXPECT_EQ("(not asked)", gDiskPath);
    }
}

// What opens as a device, a pipe or a console is closed at once and answers as a missing file.
TEST_F(VolumesTest, OpenTestClosesHandlesOfOtherThanDiskFiles) {
    System().createFileA = SeenOpen;
    const std::string path = MakeFile("plain.bin");
    for (const char *kind : {"NUL device", "pipe"}) {
        SCOPED_TRACE(kind);
        HANDLE writeEnd = nullptr;
        gOpenAnswer = INVALID_HANDLE_VALUE;
        if (kind[0] == 'N') {
            gOpenAnswer = CreateFileA("NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, 0, nullptr);
        } else {
            ASSERT_TRUE(CreatePipe(&gOpenAnswer, &writeEnd, nullptr, 0));
        }
        ASSERT_NE(INVALID_HANDLE_VALUE, gOpenAnswer);
        gOpened.clear();
        EXPECT_TRUE(Ext<bool>(Item(path), kOpen));
        EXPECT_EQ(std::vector<std::string>{path}, gOpened);
        DWORD flags = 0;
        EXPECT_FALSE(GetHandleInformation(gOpenAnswer, &flags)) << "the handle was left open";
        if (writeEnd) CloseHandle(writeEnd);
    }
    gOpenAnswer = INVALID_HANDLE_VALUE;
}

TEST_F(VolumesTest, OpenTestOfRealDevicesIsTrue) {
    for (const char *name : {"NUL", "CONOUT$", "CONIN$"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(Ext<bool>(Item(name), kOpen));
    }
}

TEST_F(VolumesTest, MacOnlyQueriesAnswerTheirFixedValues) {
    REALfolderItem item = Item(MakeFile("any.txt"));
    EXPECT_EQ(nullptr, Ext<REALmemoryBlock>(item, "FSRefZRK as memoryblock"));
    REALstring name = Str("unchanged");
    EXPECT_EQ(nullptr, host().CallExtension<REALmemoryBlock>(
                           "folderitem", item, "FSRefNameZRK(byref name as string) as memoryblock", name));
    EXPECT_EQ("unchanged", zrk::Host::Text(name));
    EXPECT_EQ(-1, Ext<int32_t>(item, "FlushVolumeZRK as integer"));
    EXPECT_FALSE(Ext<bool>(item, "IsFileResourceForkOpenReadWriteZRK as boolean"));
    REALmemoryBlock block = Block(std::string(262, 'x'));
    EXPECT_EQ(nullptr,
              Global<REALfolderItem>("NewFolderItemFSRefZRK(fsref as memoryblock) as FolderItem", block));
    EXPECT_EQ(nullptr, Global<REALfolderItem>(
                           "NewFolderItemFSRefNameZRK(fsref as memoryblock,name as string) as FolderItem",
                           block, name));
}

TEST_F(VolumesTest, WithoutQuickTimeTheSpecificationsAreNil) {
    ASSERT_EQ(nullptr, LoadLibraryA("QTMLClient.dll")) << "QuickTime is not part of this system";
    REALfolderItem item = Item(MakeFile("movie.mov"));
    EXPECT_EQ(nullptr, Ext<REALmemoryBlock>(item, kFSSpec));
    EXPECT_EQ(nullptr, Global<REALfolderItem>(kFromFSSpec, Block(std::string(262, '\0'))));
}

// Every routine of the media library is bound on first use; a copy under its name in the current
// folder (a download folder, a share) must not be what gets loaded.
TEST_F(VolumesTest, MediaLibraryPlantedInTheCurrentFolderIsNeverLoaded) {
    const std::string planted = folder + "\\QTMLClient.dll", marker = planted + ".loaded";
    ASSERT_TRUE(CopyFileA((zrk::ExeDir() + "PlantedLibrary.dll").c_str(), planted.c_str(), FALSE));
    char saved[MAX_PATH];
    ASSERT_NE(0u, GetCurrentDirectoryA(sizeof saved, saved));
    ASSERT_TRUE(SetCurrentDirectoryA(folder.c_str()));
    REALfolderItem item = Item(MakeFile("movie.mov"));
    const struct {
        const char *name;
        std::function<const void *()> call;  // what the call answered: nil without the library
    } rows[] = {
        {"DelayZRK",
         [&]() -> const void * {
             Global<void>("DelayZRK(time as double, mode as integer)", 0.02, int32_t(0x42));
             return nullptr;
         }},
        {"FSSpecZRK", [&]() -> const void * { return Keep(Ext<REALmemoryBlock>(item, kFSSpec)); }},
        {"NewFolderItemFSSpecZRK",
         [&]() -> const void * {
             return Keep(Global<REALfolderItem>(kFromFSSpec, Block(std::string(262, '\0'))));
         }},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(nullptr, row.call());
        EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(marker.c_str())) << "the planted library ran";
        // Unloaded again here, so that the folder can be removed and later rows start clean.
        if (HMODULE loaded = GetModuleHandleA("QTMLClient.dll")) {
            ADD_FAILURE() << "the planted library is loaded";
            FreeLibrary(loaded);
        }
        DeleteFileA(marker.c_str());
    }
    SetCurrentDirectoryA(saved);
}

// Each routine of the media library is looked up once per load of the library: one missing at
// the first call stays missing, so a wait loop does not search for it on every pass, even when the
// library appears later.
TEST_F(VolumesTest, MediaLibraryMissingAtTheFirstCallStaysMissing) {
    const std::string late = folder + "\\QTLate.dll";
    System().quickTimeLibrary = late.c_str();
    REALfolderItem item = Item(MakeFile("clip.mov"));
    REALmemoryBlock spec = Block(std::string(262, '\0'));
    const char *delay = "DelayZRK(time as double, mode as integer)";
    EXPECT_EQ(nullptr, Keep(Ext<REALmemoryBlock>(item, kFSSpec)));
    EXPECT_EQ(nullptr, Keep(Global<REALfolderItem>(kFromFSSpec, spec)));
    Global<void>(delay, 0.02, int32_t(0x42));
    // Now there is one, and it is loaded in the process.
    ASSERT_TRUE(CopyFileA((zrk::ExeDir() + "QuickTimeStandIn.dll").c_str(), late.c_str(), FALSE));
    HMODULE module = LoadLibraryA(late.c_str());
    ASSERT_NE(nullptr, module);
    auto calls = reinterpret_cast<StandInCounters *(*)()>(GetProcAddress(module, "StandInCalls"));
    ASSERT_NE(nullptr, calls);
    EXPECT_EQ(nullptr, Keep(Ext<REALmemoryBlock>(item, kFSSpec)));
    EXPECT_EQ(nullptr, Keep(Global<REALfolderItem>(kFromFSSpec, spec)));
    Global<void>(delay, 0.02, int32_t(0x42));
    EXPECT_EQ(0, calls()->toFSSpec);
    EXPECT_EQ(0, calls()->fromFSSpec);
    EXPECT_EQ(0, calls()->moviesTask);
    FreeLibrary(module);
}

TEST_F(VolumesTest, SpecificationRoundTripsThroughQuickTime) {
    StandInCounters *qt = UseQuickTimeStandIn();
    ASSERT_NE(nullptr, qt);
    const std::string path = MakeFile("clip.mov");
    REALmemoryBlock spec = Keep(Ext<REALmemoryBlock>(Item(path), kFSSpec));
    ASSERT_NE(nullptr, spec);
    EXPECT_EQ(262, host().BlockSize(spec));
    EXPECT_EQ(path, std::string(qt->lastPath));
    const std::string bytes = host().BlockBytes(spec);
    EXPECT_EQ(std::string("\x08"
                          "clip.mov"),
              bytes.substr(6, 9))
        << "the name as QuickTime wrote it";

    REALfolderItem back = Keep(Global<REALfolderItem>(kFromFSSpec, spec));
    ASSERT_NE(nullptr, back);
    EXPECT_EQ(path, host().PathOf(back));
    EXPECT_EQ(host().BlockData(spec), qt->lastSpec) << "QuickTime reads the block's own bytes";
}

TEST_F(VolumesTest, SpecificationFailuresGiveNil) {
    StandInCounters *qt = UseQuickTimeStandIn();
    ASSERT_NE(nullptr, qt);
    // No path: the empty text goes to QuickTime, which refuses it.
    std::memset(qt->lastPath, 'x', 8);
    EXPECT_EQ(nullptr, Ext<REALmemoryBlock>(Keep(host().NewFolderItemWithoutPath()), kFSSpec));
    EXPECT_EQ(std::string(), std::string(qt->lastPath));
    EXPECT_EQ(nullptr, Ext<REALmemoryBlock>(nullptr, kFSSpec));

    REALmemoryBlock unknown = Block(std::string(262, '\0'));
    EXPECT_EQ(nullptr, Global<REALfolderItem>(kFromFSSpec, unknown))
        << "a specification QuickTime does not know";
    EXPECT_EQ(nullptr, Global<REALfolderItem>(kFromFSSpec, nullptr));
    host().FailCall("newMemoryBlock");
    EXPECT_EQ(nullptr, Ext<REALmemoryBlock>(Item(MakeFile("a.mov")), kFSSpec));
}

// A block of 261 bytes ends flush against a no-access page: it is refused, not read.
TEST_F(VolumesTest, BlockTooSmallForASpecificationIsNotRead) {
    StandInCounters *qt = UseQuickTimeStandIn();
    ASSERT_NE(nullptr, qt);
    REALmemoryBlock good = Keep(Ext<REALmemoryBlock>(Item(MakeFile("b.mov")), kFSSpec));
    ASSERT_NE(nullptr, good);
    const std::string bytes = host().BlockBytes(good);
    host().SetGuarded(true);
    const int before = qt->fromFSSpec;
    for (int size : {261, 6, 0}) {
        SCOPED_TRACE(size);
        EXPECT_EQ(nullptr, Global<REALfolderItem>(kFromFSSpec, Block(bytes.substr(0, size_t(size)))));
    }
    EXPECT_EQ(before, qt->fromFSSpec);
    // A block of unknown size is taken to hold a whole specification.
    REALfolderItem over =
        Keep(Global<REALfolderItem>(kFromFSSpec, Keep(host().BlockOver(host().BlockData(good)))));
    ASSERT_NE(nullptr, over);
    EXPECT_EQ(folder + "\\b.mov", host().PathOf(over));
}

}  // namespace
