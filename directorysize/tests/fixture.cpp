// Fixture of the directory size tests: private folder trees, fakes and the scan helpers.
#include "fixture.h"

#include <algorithm>
#include <cstring>
#include <cwchar>

// Builds real folder trees in a temporary folder, replaces entries of the library's system table
// with fakes steered through gFake, and reads a scanner's properties into Totals for comparison.
// SetUp resets the fakes' state and saves the table before a test can change it; TearDown puts the
// table back before it removes the folder. The listing fakes pass on to the real functions unless
// told to fail, sort or invent entries. Sorted entries wait in a queue keyed by search handle,
// which the find-next fake empties one at a time.
const char kUpdate[] = "Update(folder as folderitem, recursive as boolean, ticks as integer) as boolean";
const char kCalculate[] =
    "CalculateDirectorySizeZRK(recursive as boolean, ticks as integer) as DirectorySizeZRK";

// The fakes are plain functions called through the table with no context argument, so their
// settings and counters have to be global.
FakeState gFake;

// Parents come before their contents, because MakeTree creates entries in order. A full scan gives
// 5 visible files (10 + 30 + 300 + 50 + 700 = 1090 bytes), 3 hidden files (120 bytes), 2 visible
// and 2 hidden folders. Skipping the content of hidden folders leaves 60 visible and 80 hidden
// bytes, 1 visible folder and 2 hidden ones.
const std::vector<TreeEntry> kMixedTree = {
    {"v.txt", 10, 0},
    {"h.txt", 20, FILE_ATTRIBUTE_HIDDEN},
    {"hdir", kFolder, FILE_ATTRIBUTE_HIDDEN},
    {"hdir\\inner.txt", 30, 0},
    {"hdir\\innerhidden.txt", 40, FILE_ATTRIBUTE_HIDDEN},
    {"hdir\\deeper", kFolder, 0},
    {"hdir\\deeper\\d.txt", 300, 0},
    {"vdir", kFolder, 0},
    {"vdir\\x.txt", 50, 0},
    {"vdir\\xh.txt", 60, FILE_ATTRIBUTE_HIDDEN},
    {"vdir\\hsub", kFolder, FILE_ATTRIBUTE_HIDDEN},
    {"vdir\\hsub\\y.txt", 700, 0},
};

// The file sizes are distinct bits, so the byte total tells which folders were entered: 1 is a
// alone, 5 is a and z without denied, 7 is all three.
const std::vector<TreeEntry> kSiblingsTree = {
    {"a", kFolder, 0},   {"a\\f", 1, 0},    {"denied", kFolder, 0},
    {"denied\\g", 2, 0}, {"z", kFolder, 0}, {"z\\h", 4, 0},
};

// Listed in name order, the three files come to 7 bytes before sub is reached; its file brings the
// total to 15.
const std::vector<TreeEntry> kFilesThenSubfolderTree = {
    {"a.bin", 1, 0}, {"b.bin", 2, 0}, {"c.bin", 4, 0}, {"sub", kFolder, 0}, {"sub\\d.bin", 8, 0},
};

namespace {

// Time moves only when a listing fake advances it. The scan divides by 16, so an advance of 16 ms
// is one tick.
DWORD WINAPI FakeTickCount() { return gFake.clockMs; }

std::string Ansi(LPCWSTR text) {
    // A length of -1 makes the count include the terminator: "abc" gives 4, and the string is cut
    // back to 3 at the end.
    int n = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 0) return std::string();
    std::string out(size_t(n), '\0');
    WideCharToMultiByte(CP_ACP, 0, text, -1, &out[0], n, nullptr, nullptr);
    out.resize(size_t(n - 1));
    return out;
}

// The real listing behind the fakes, wide or 8-bit.
template <class Entry> struct Listing;

template <> struct Listing<WIN32_FIND_DATAW> {
    typedef WCHAR Char;
    static HANDLE First(LPCWSTR pattern, WIN32_FIND_DATAW *entry) { return FindFirstFileW(pattern, entry); }
    static BOOL Next(HANDLE h, WIN32_FIND_DATAW *entry) { return FindNextFileW(h, entry); }
    static std::string Shown(LPCWSTR pattern) { return Ansi(pattern); }
    static bool ByName(const WIN32_FIND_DATAW &a, const WIN32_FIND_DATAW &b) {
        return std::wcscmp(a.cFileName, b.cFileName) < 0;
    }
    // The queue holds entries of one type, so wide and 8-bit searches need separate maps.
    static std::map<HANDLE, std::deque<WIN32_FIND_DATAW>> &Pending() { return gFake.pending; }
};

template <> struct Listing<WIN32_FIND_DATAA> {
    typedef char Char;
    static HANDLE First(LPCSTR pattern, WIN32_FIND_DATAA *entry) { return FindFirstFileA(pattern, entry); }
    static BOOL Next(HANDLE h, WIN32_FIND_DATAA *entry) { return FindNextFileA(h, entry); }
    static std::string Shown(LPCSTR pattern) { return pattern; }
    static bool ByName(const WIN32_FIND_DATAA &a, const WIN32_FIND_DATAA &b) {
        return std::strcmp(a.cFileName, b.cFileName) < 0;
    }
    static std::map<HANDLE, std::deque<WIN32_FIND_DATAA>> &Pending() { return gFake.pendingAnsi; }
};

// Clearing the short name imitates a volume without 8.3 names, which makes the walk descend by the
// long name.
template <class Entry> void Handed(Entry &entry) {
    if (gFake.noShortNames) entry.cAlternateFileName[0] = 0;
}

// A real search handle (of the system folder) that hands out one made-up subfolder, "d".
template <class Entry> HANDLE EndlessListing(Entry *entry) {
    char system[MAX_PATH];
    GetSystemDirectoryA(system, MAX_PATH);
    WIN32_FIND_DATAA found;
    // Only the handle matters here: the walk closes it with FindClose, so it must come from a real
    // search.
    HANDLE h = FindFirstFileA(system, &found);
    if (h == INVALID_HANDLE_VALUE) return h;
    std::memset(entry, 0, sizeof *entry);
    entry->dwFileAttributes = FILE_ATTRIBUTE_DIRECTORY;
    entry->cFileName[0] = 'd';
    // Indexing creates an empty queue, so the next find-next call reports the end of the listing.
    // As each folder again holds a "d", the walk goes deeper until its depth bound, a failure or
    // Cancel stops it.
    Listing<Entry>::Pending()[h];
    return h;
}

template <class Entry>
HANDLE WINAPI FakeFindFirst(const typename Listing<Entry>::Char *pattern, Entry *entry) {
    typedef Listing<Entry> L;
    // The pattern is recorded and the clock advanced before the failure check, so a folder that
    // cannot be opened still appears in the record.
    gFake.patterns.push_back(L::Shown(pattern));
    gFake.clockMs += gFake.advancePerFolderMs;
    // The test for an empty failOn is needed because strstr finds an empty string in any pattern.
    if (!gFake.failOn.empty() && std::strstr(gFake.patterns.back().c_str(), gFake.failOn.c_str())) {
        SetLastError(gFake.failError);
        return gFake.failHandle;
    }
    if (gFake.endless) return EndlessListing(entry);
    HANDLE h = L::First(pattern, entry);
    if (h == INVALID_HANDLE_VALUE) return h;
    Handed(*entry);
    if (!gFake.sorted) return h;
    // The real search is drained at once, but its handle stays open for the walk to close. The
    // first sorted entry goes back to the caller and the rest are queued.
    std::vector<Entry> all(1, *entry);
    Entry next;
    while (L::Next(h, &next)) {
        Handed(next);
        all.push_back(next);
    }
    std::sort(all.begin(), all.end(), L::ByName);
    *entry = all.front();
    // Assigning replaces a queue that an earlier search may have left under the same handle value;
    // the fakes never erase one.
    L::Pending()[h] = std::deque<Entry>(all.begin() + 1, all.end());
    return h;
}

template <class Entry> BOOL WINAPI FakeFindNext(HANDLE h, Entry *entry) {
    gFake.clockMs += gFake.advancePerEntryMs;
    // The count runs across all folders and includes the calls that would report the end of a
    // listing. A failing call takes nothing from the queue.
    if (++gFake.nextCalls == gFake.failNextAt) {
        SetLastError(gFake.failNextError);
        return FALSE;
    }
    auto &pending = Listing<Entry>::Pending();
    auto it = pending.find(h);
    if (it == pending.end()) {
        if (!Listing<Entry>::Next(h, entry)) return FALSE;
        Handed(*entry);
        return TRUE;
    }
    if (it->second.empty()) {
        // The walk accepts only this error as a normal end. It clears the last error before each
        // call, so without this line the scan would end with ERROR_GEN_FAILURE.
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    *entry = it->second.front();
    it->second.pop_front();
    return TRUE;
}

// Windows 98 and ME export the wide listing functions only to answer that they are not
// implemented.
HANDLE WINAPI StubFindFirst(LPCWSTR, LPWIN32_FIND_DATAW) {
    gFake.wideCalls++;
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return gFake.stubHandle;
}

BOOL WINAPI StubFindNext(HANDLE, LPWIN32_FIND_DATAW) {
    gFake.wideCalls++;
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return FALSE;
}

// ScanFolder allocates the path and then the pattern. If the wide listing works, a failAllocAt of
// 1 or 2 hits the top folder, and 3 or 4 the first folder entered below it.
HGLOBAL WINAPI FakeGlobalAlloc(UINT flags, SIZE_T bytes) {
    if (++gFake.allocCalls == gFake.failAllocAt) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    return GlobalAlloc(flags, bytes);
}

}  // namespace

bool Totals::operator==(const Totals &o) const {
    return visibleFiles == o.visibleFiles && visibleFolders == o.visibleFolders &&
           hiddenFiles == o.hiddenFiles && hiddenFolders == o.hiddenFolders &&
           visibleLogical == o.visibleLogical && visiblePhysical == o.visiblePhysical &&
           hiddenLogical == o.hiddenLogical && hiddenPhysical == o.hiddenPhysical;
}

std::ostream &operator<<(std::ostream &out, const Totals &t) {
    return out << "{visible files " << t.visibleFiles << ", folders " << t.visibleFolders << ", logical "
               << t.visibleLogical << ", physical " << t.visiblePhysical << "; hidden files " << t.hiddenFiles
               << ", folders " << t.hiddenFolders << ", logical " << t.hiddenLogical << ", physical "
               << t.hiddenPhysical << "}";
}

Totals Visible(int32_t files, int32_t folders, double bytes) {
    Totals t;
    t.visibleFiles = files;
    t.visibleFolders = folders;
    // Both sizes get the same value, so a comparison with Read requires the scan to report equal
    // physical and logical sizes.
    t.visibleLogical = t.visiblePhysical = bytes;
    return t;
}

// Takes its totals by value and fills in the hidden half, so it can wrap Visible: With(Visible(1,
// 1, 3), 1, 0, 4) is one visible file of 3 bytes, one visible folder and one hidden file of 4
// bytes.
Totals With(Totals t, int32_t hiddenFiles, int32_t hiddenFolders, double hiddenBytes) {
    t.hiddenFiles = hiddenFiles;
    t.hiddenFolders = hiddenFolders;
    t.hiddenLogical = t.hiddenPhysical = hiddenBytes;
    return t;
}

void DirectorySizeTest::SetUp() {
    gFake = FakeState();
    PluginTest::SetUp();
    // A fatal assertion only leaves the function it is in, so the base class's failure has to be
    // checked here before its results are used.
    if (HasFatalFailure()) return;
    sys = table<DirectorySizeSystem>();
    ASSERT_NE(sys, nullptr);
    saved_ = *sys;

    folder_ = std::make_unique<zrk::TempFolder>("directorysize");
    ASSERT_TRUE(folder_->made()) << folder_->path() << ": error " << GetLastError();
}

void DirectorySizeTest::TearDown() {
    // sys is null when SetUp stopped before finding the table, and then there is nothing to
    // restore.
    if (sys) *sys = saved_;
    // Test trees hold links and paths longer than MAX_PATH: the folder's removal sees to both.
    if (folder_) {
        EXPECT_EQ("", folder_->Remove()) << "left behind in " << folder_->path();
    }
    PluginTest::TearDown();
}

std::string DirectorySizeTest::Path(const std::string &relative) const { return folder_->Path(relative); }

void DirectorySizeTest::MakeFolder(const std::string &relative, DWORD attributes) {
    std::string p = Path(relative);
    std::wstring w = zrk::LongPath(p);
    ASSERT_TRUE(CreateDirectoryW(w.c_str(), nullptr)) << p << ": error " << GetLastError();
    if (attributes) {
        // The attributes go through the plain 8-bit path, unlike the creation above, so an entry
        // that needs attributes must have a path within MAX_PATH.
        ASSERT_TRUE(SetFileAttributesA(p.c_str(), attributes | FILE_ATTRIBUTE_DIRECTORY)) << p;
    }
}

namespace {

// A new file of `size` bytes at the long path `w`; large files end up sparse, only the length set.
void PutFile(const std::wstring &w, uint64_t size, const std::string &shown) {
    // CREATE_NEW fails on an existing name, so a tree that lists a file twice is reported.
    HANDLE h = CreateFileW(w.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << shown << ": error " << GetLastError();
    bool ok;
    if (size <= 4096) {
        std::string bytes(size_t(size), 'z');
        DWORD written = 0;
        ok = WriteFile(h, bytes.data(), DWORD(size), &written, nullptr) && written == size;
    } else {
        LARGE_INTEGER end;
        end.QuadPart = LONGLONG(size);
        ok = SetFilePointerEx(h, end, nullptr, FILE_BEGIN) && SetEndOfFile(h);
    }
    // Closed before the assertion, which would leave the function on failure with the handle still
    // open.
    CloseHandle(h);
    ASSERT_TRUE(ok) << shown << ": error " << GetLastError();
}

}  // namespace

void DirectorySizeTest::MakeFile(const std::string &relative, uint64_t size, DWORD attributes) {
    std::string p = Path(relative);
    PutFile(zrk::LongPath(p), size, p);
    if (HasFatalFailure()) return;
    if (attributes) {
        ASSERT_TRUE(SetFileAttributesA(p.c_str(), attributes)) << p;
    }
}

// Creates the links, then waits until each is listed as a reparse point. False means that the
// links could not be made or are not seen as such, and the caller cannot rely on them.
bool DirectorySizeTest::MakeFolderLinks(const std::vector<FolderLink> &links) {
    // Under Wine a Unix symbolic link is listed as a reparse point; one shell makes them all.
    std::string script;
    for (const FolderLink &l : links) {
        std::wstring wideLink = zrk::LongPath(Path(l.relative));
        // The link does not exist yet, so its parent folder is converted and the link's own name
        // is appended. For "t\loop" that name is "loop"; without a backslash, rfind gives npos,
        // and npos + 1 is 0, which takes the whole string.
        std::string parent = zrk::UnixName(wideLink.substr(0, wideLink.rfind(L'\\')));
        if (parent.empty()) {
            // Vista and later: bound by name, as the tests are built for XP.
            typedef BOOLEAN(WINAPI * CreateSymbolicLinkFn)(LPCSTR link, LPCSTR target, DWORD flags);
            static const auto createLink = reinterpret_cast<CreateSymbolicLinkFn>(
                GetProcAddress(GetModuleHandleA("kernel32"), "CreateSymbolicLinkA"));
            const DWORD kDirectory = 1;  // SYMBOLIC_LINK_FLAG_DIRECTORY
            // Where the function is absent no link appears, and the check below returns false once
            // its wait is over.
            if (createLink) createLink(Path(l.relative).c_str(), l.target.c_str(), kDirectory);
            continue;
        }
        std::string to = zrk::UnixName(zrk::LongPath(l.target));
        if (to.empty()) return false;
        if (!script.empty()) script += " && ";
        script +=
            "/bin/ln -s '" + to + "' '" + parent + "/" + l.relative.substr(l.relative.rfind('\\') + 1) + "'";
    }
    if (!script.empty()) zrk::RunUnix("/bin/sh -c \"" + script + "\"");
    for (const FolderLink &l : links) {
        std::string link = Path(l.relative);
        DWORD attributes = GetFileAttributesA(link.c_str());
        // Waits up to 500 times 10 ms, about 5 seconds, for a link to appear.
        for (int i = 0; i < 500 && attributes == INVALID_FILE_ATTRIBUTES; i++) {
            Sleep(10);
            attributes = GetFileAttributesA(link.c_str());
        }
        if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
            return false;
    }
    return true;
}

// The name is joined on in UTF-16, so it can hold characters that the ANSI code page cannot
// express.
void DirectorySizeTest::MakeFolder(const std::wstring &relative) {
    std::wstring w = zrk::LongPath(Root()) + L"\\" + relative;
    ASSERT_TRUE(CreateDirectoryW(w.c_str(), nullptr)) << "error " << GetLastError();
}

void DirectorySizeTest::MakeFile(const std::wstring &relative, uint64_t size) {
    PutFile(zrk::LongPath(Root()) + L"\\" + relative, size, "a wide name");
}

void DirectorySizeTest::MakeTree(const std::string &base, const std::vector<TreeEntry> &entries) {
    MakeFolder(base);
    for (const TreeEntry &e : entries) {
        std::string relative = base + "\\" + e.path;
        if (e.size == kFolder)
            MakeFolder(relative, e.attributes);
        else
            MakeFile(relative, uint64_t(e.size), e.attributes);
        if (HasFatalFailure()) return;
    }
}

void DirectorySizeTest::UseFakes() {
    sys->getTickCount = FakeTickCount;
    sys->findFirstFileW = FakeFindFirst<WIN32_FIND_DATAW>;
    sys->findNextFileW = FakeFindNext<WIN32_FIND_DATAW>;
    sys->findFirstFileA = FakeFindFirst<WIN32_FIND_DATAA>;
    sys->findNextFileA = FakeFindNext<WIN32_FIND_DATAA>;
    sys->globalAlloc = FakeGlobalAlloc;
}

// Must come after UseFakes when both are used, since UseFakes writes the same two wide entries.
// The 8-bit entries are left as they are.
void DirectorySizeTest::StubWideListing(HANDLE answer) {
    gFake.stubHandle = answer;
    sys->findFirstFileW = StubFindFirst;
    sys->findNextFileW = StubFindNext;
}

REALobject DirectorySizeTest::NewScanner() { return host().NewInstance("DirectorySizeZRK"); }

// Fills the fields with values no scan produces, negative fractional sizes among them, and sets
// Cancel. An Update that failed to reset one would carry it into the totals or stop at once.
void DirectorySizeTest::Poison(REALobject scanner) {
    for (const char *p :
         {"VisiblePhysicalDataForkSize", "VisibleLogicalDataForkSize", "VisiblePhysicalResourceForkSize",
          "VisibleLogicalResourceForkSize", "HiddenPhysicalDataForkSize", "HiddenLogicalDataForkSize",
          "HiddenPhysicalResourceForkSize", "HiddenLogicalResourceForkSize"})
        host().SetDouble(scanner, p, -7777.5);
    for (const char *p : {"HiddenFilesCount", "HiddenFolderCount", "VisibleFilesCount", "VisibleFolderCount"})
        host().SetInt(scanner, p, 0x5A5A5A5A);
    host().SetBool(scanner, "Cancel", true);
}

bool DirectorySizeTest::Update(REALobject scanner, const std::string &path, bool recursive, int32_t ticks) {
    Poison(scanner);
    REALfolderItem folder = host().NewFolderItem(path);
    // A recognisable last error lets a test tell a code set by the call from one left over
    // earlier.
    SetLastError(0xdeadbeef);
    bool result = host().CallMethod<bool>(scanner, kUpdate, folder, recursive, ticks);
    // Drops only the test's reference; the scanner keeps its own through Directory.
    host().Release(folder);
    return result;
}

Totals DirectorySizeTest::Read(REALobject s) {
    Totals t;
    t.visibleFiles = host().GetInt(s, "VisibleFilesCount");
    t.visibleFolders = host().GetInt(s, "VisibleFolderCount");
    t.hiddenFiles = host().GetInt(s, "HiddenFilesCount");
    t.hiddenFolders = host().GetInt(s, "HiddenFolderCount");
    t.visibleLogical = host().GetDouble(s, "VisibleLogicalDataForkSize");
    t.visiblePhysical = host().GetDouble(s, "VisiblePhysicalDataForkSize");
    t.hiddenLogical = host().GetDouble(s, "HiddenLogicalDataForkSize");
    t.hiddenPhysical = host().GetDouble(s, "HiddenPhysicalDataForkSize");
    // No scan fills the resource forks.
    for (const char *p : {"VisiblePhysicalResourceForkSize", "VisibleLogicalResourceForkSize",
                          "HiddenPhysicalResourceForkSize", "HiddenLogicalResourceForkSize"})
        EXPECT_EQ(host().GetDouble(s, p), 0.0) << p;
    return t;
}

// The event is closed at once, so the result is a number to compare and never a handle to use. The
// same value before and after a scan suggests that no handle was left open in between.
HANDLE NextHandleValue() {
    HANDLE h = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    CloseHandle(h);
    return h;
}
