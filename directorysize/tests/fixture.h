// Fixture of the directory size tests: a fresh plug-in, a private folder tree on the Wine drive,
// and fakes for the listing, the heap and the millisecond counter.
#pragma once

#include "system.h"
#include "testing.h"

#include <deque>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

extern const char kUpdate[];
extern const char kCalculate[];

// What the fakes do; reset before every test.
struct FakeState {
    uint32_t clockMs = 0;
    uint32_t advancePerFolderMs = 0;  // added whenever a listing is opened
    uint32_t advancePerEntryMs = 0;   // added at every FindNextFile
    bool sorted = false;              // hand out entries in name order
    bool noShortNames = false;        // a volume without 8.3 names: every short name empty
    bool endless = false;             // every folder holds one subfolder, "d", without end
    std::string failOn;               // fail a listing whose pattern contains this ("" = none)
    HANDLE failHandle = INVALID_HANDLE_VALUE;
    DWORD failError = ERROR_ACCESS_DENIED;
    int failNextAt = 0;  // the nth FindNextFile fails (0 = none)
    DWORD failNextError = ERROR_ACCESS_DENIED;
    int failAllocAt = 0;  // the nth GlobalAlloc fails (0 = none)
    int allocCalls = 0;
    int nextCalls = 0;
    std::vector<std::string> patterns;  // every listing opened, in order, in the ANSI code page
    std::map<HANDLE, std::deque<WIN32_FIND_DATAW>> pending;
    std::map<HANDLE, std::deque<WIN32_FIND_DATAA>> pendingAnsi;
    HANDLE stubHandle = INVALID_HANDLE_VALUE;  // what the stubbed wide FindFirstFileW answers
    int wideCalls = 0;                         // calls of the stubbed wide functions
};
extern FakeState gFake;

// A scan's results as the field properties read them.
struct Totals {
    int32_t visibleFiles = 0, visibleFolders = 0, hiddenFiles = 0, hiddenFolders = 0;
    double visibleLogical = 0, visiblePhysical = 0, hiddenLogical = 0, hiddenPhysical = 0;
    bool operator==(const Totals &o) const;
};
std::ostream &operator<<(std::ostream &out, const Totals &t);
// Totals of a finished scan: physical sizes equal to the logical ones.
Totals Visible(int32_t files, int32_t folders, double bytes);
Totals With(Totals visible, int32_t hiddenFiles, int32_t hiddenFolders, double hiddenBytes);

// One item of a tree: a folder when size is kFolder.
struct TreeEntry {
    const char *path;
    int64_t size;
    DWORD attributes;
};
constexpr int64_t kFolder = -1;

// Trees more than one test scans.
// Hidden items at the top, inside a hidden folder and inside a visible one.
extern const std::vector<TreeEntry> kMixedTree;
// Folders "a", "denied" and "z" with a file each (1, 2 and 4 bytes), in that order by name.
extern const std::vector<TreeEntry> kSiblingsTree;
// In name order: files "a.bin", "b.bin", "c.bin" (1, 2 and 4 bytes), then "sub" with an 8-byte file.
extern const std::vector<TreeEntry> kFilesThenSubfolderTree;

class DirectorySizeTest : public zrk::PluginTest {
protected:
    DirectorySizeTest() : PluginTest("ZRKDirectorySizePlugin") {}
    void SetUp() override;
    void TearDown() override;

    // The test's own folder; paths below are relative to it.
    const std::string &Root() const { return folder_->path(); }
    std::string Path(const std::string &relative) const;
    void MakeFolder(const std::string &relative, DWORD attributes = 0);
    void MakeFile(const std::string &relative, uint64_t size, DWORD attributes = 0);
    void MakeTree(const std::string &base, const std::vector<TreeEntry> &entries);
    // Symbolic links to folders, all made by one program: each at `relative` to `target` (a full
    // path); false where this system gives no way to make them.
    struct FolderLink {
        std::string relative, target;
    };
    bool MakeFolderLinks(const std::vector<FolderLink> &links);
    // Items whose names need not have an ANSI form.
    void MakeFolder(const std::wstring &relative);
    void MakeFile(const std::wstring &relative, uint64_t size);

    void UseFakes();  // routes the library's system calls through the fakes above
    // The wide listing as Windows 98 and ME have it: every call answers "not implemented".
    void StubWideListing(HANDLE answer = INVALID_HANDLE_VALUE);

    REALobject NewScanner();
    // Poisons the scanner's totals, then runs Update on a folder item for `path`.
    bool Update(REALobject scanner, const std::string &path, bool recursive, int32_t ticks = 0);
    void Poison(REALobject scanner);
    Totals Read(REALobject scanner);

    DirectorySizeSystem *sys = nullptr;

private:
    DirectorySizeSystem saved_ = {};
    std::unique_ptr<zrk::TempFolder> folder_;
};

// The handle value the next new kernel object would get: a handle left open by a call moves it.
HANDLE NextHandleValue();
