// Fixture of the directory size tests: private folder trees, fakes and the scan helpers.
#include "fixture.h"

#include <algorithm>
#include <cstring>
#include <cwchar>

const char kUpdate[] = "Update(folder as folderitem, recursive as boolean, ticks as integer) as boolean";
const char kCalculate[] = "CalculateDirectorySizeZRK(recursive as boolean, ticks as integer) as DirectorySizeZRK";

FakeState gFake;

namespace {

DWORD WINAPI FakeTickCount() { return gFake.clockMs; }

bool ByName(const WIN32_FIND_DATAW &a, const WIN32_FIND_DATAW &b) { return std::wcscmp(a.cFileName, b.cFileName) < 0; }

std::string Ansi(LPCWSTR text) {
    int n = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 0) return std::string();
    std::string out(size_t(n), '\0');
    WideCharToMultiByte(CP_ACP, 0, text, -1, &out[0], n, nullptr, nullptr);
    out.resize(size_t(n - 1));
    return out;
}

void Handed(WIN32_FIND_DATAW &entry) {
    if (gFake.noShortNames) entry.cAlternateFileName[0] = 0;
}

HANDLE WINAPI FakeFindFirst(LPCWSTR pattern, LPWIN32_FIND_DATAW entry) {
    gFake.patterns.push_back(Ansi(pattern));
    gFake.clockMs += gFake.advancePerFolderMs;
    if (!gFake.failOn.empty() && std::strstr(gFake.patterns.back().c_str(), gFake.failOn.c_str())) {
        SetLastError(gFake.failError);
        return gFake.failHandle;
    }
    if (gFake.endless) {
        // A real search handle (of the system folder) that hands out one made-up subfolder.
        wchar_t system[MAX_PATH];
        GetSystemDirectoryW(system, MAX_PATH);
        HANDLE h = FindFirstFileW(system, entry);
        if (h == INVALID_HANDLE_VALUE) return h;
        std::memset(entry, 0, sizeof *entry);
        entry->dwFileAttributes = FILE_ATTRIBUTE_DIRECTORY;
        entry->cFileName[0] = L'd';
        gFake.pending[h];
        return h;
    }
    HANDLE h = FindFirstFileW(pattern, entry);
    if (h == INVALID_HANDLE_VALUE) return h;
    Handed(*entry);
    if (!gFake.sorted) return h;
    std::vector<WIN32_FIND_DATAW> all(1, *entry);
    WIN32_FIND_DATAW next;
    while (FindNextFileW(h, &next)) {
        Handed(next);
        all.push_back(next);
    }
    std::sort(all.begin(), all.end(), ByName);
    *entry = all.front();
    gFake.pending[h] = std::deque<WIN32_FIND_DATAW>(all.begin() + 1, all.end());
    return h;
}

BOOL WINAPI FakeFindNext(HANDLE h, LPWIN32_FIND_DATAW entry) {
    gFake.clockMs += gFake.advancePerEntryMs;
    if (++gFake.nextCalls == gFake.failNextAt) {
        SetLastError(gFake.failNextError);
        return FALSE;
    }
    auto it = gFake.pending.find(h);
    if (it == gFake.pending.end()) {
        if (!FindNextFileW(h, entry)) return FALSE;
        Handed(*entry);
        return TRUE;
    }
    if (it->second.empty()) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    *entry = it->second.front();
    it->second.pop_front();
    return TRUE;
}

HGLOBAL WINAPI FakeGlobalAlloc(UINT flags, SIZE_T bytes) {
    if (++gFake.allocCalls == gFake.failAllocAt) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    return GlobalAlloc(flags, bytes);
}

// Test trees may hold paths longer than MAX_PATH: they are made and removed through the
// wide functions with the "\\?\" prefix.
std::wstring LongPath(const std::string &path) {
    std::wstring wide(path.size(), L'\0');
    int n = MultiByteToWideChar(CP_ACP, 0, path.data(), int(path.size()), &wide[0], int(wide.size()));
    wide.resize(size_t(n > 0 ? n : 0));
    return L"\\\\?\\" + wide;
}

// Wine's own name of a Windows path on the Unix side, or "" outside Wine.
std::string UnixName(const std::wstring &path) {
    typedef char *(CDECL * UnixNameFn)(LPCWSTR);
    auto fn = reinterpret_cast<UnixNameFn>(
        reinterpret_cast<void *>(GetProcAddress(GetModuleHandleA("kernel32"), "wine_get_unix_file_name")));
    char *name = fn ? fn(path.c_str()) : nullptr;
    if (!name) return std::string();
    std::string out = name;
    HeapFree(GetProcessHeap(), 0, name);
    return out;
}

// Under Wine a Windows program may start a Unix one: links are made and removed by the tools
// of the system that holds them. Its process handle may signal before it has run, so the
// callers wait for what it does to show.
void RunUnix(std::string command) {
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process;
    if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return;
    WaitForSingleObject(process.hProcess, 10000);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
}

void RemoveLink(const std::wstring &path) {
    if (RemoveDirectoryW(path.c_str()) || DeleteFileW(path.c_str())) return;
    std::string name = UnixName(path);
    if (name.empty()) return;
    RunUnix("/bin/rm -f \"" + name + "\"");
    for (int i = 0; i < 500 && GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; i++) Sleep(10);
}

void RemoveTree(const std::wstring &path) {
    WIN32_FIND_DATAW e;
    HANDLE h = FindFirstFileW((path + L"\\*").c_str(), &e);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            std::wstring name = e.cFileName;
            if (name == L"." || name == L"..") continue;
            std::wstring child = path + L"\\" + name;
            SetFileAttributesW(child.c_str(), FILE_ATTRIBUTE_NORMAL);
            // A link goes, not what it points at (perhaps the tree itself).
            if (e.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
                RemoveLink(child);
            } else if (e.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                RemoveTree(child);
            } else {
                DeleteFileW(child.c_str());
            }
        } while (FindNextFileW(h, &e));
        FindClose(h);
    }
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    RemoveDirectoryW(path.c_str());
}

}  // namespace

bool Totals::operator==(const Totals &o) const {
    return visibleFiles == o.visibleFiles && visibleFolders == o.visibleFolders && hiddenFiles == o.hiddenFiles &&
           hiddenFolders == o.hiddenFolders && visibleLogical == o.visibleLogical &&
           visiblePhysical == o.visiblePhysical && hiddenLogical == o.hiddenLogical &&
           hiddenPhysical == o.hiddenPhysical;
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
    t.visibleLogical = t.visiblePhysical = bytes;
    return t;
}

Totals With(Totals t, int32_t hiddenFiles, int32_t hiddenFolders, double hiddenBytes) {
    t.hiddenFiles = hiddenFiles;
    t.hiddenFolders = hiddenFolders;
    t.hiddenLogical = t.hiddenPhysical = hiddenBytes;
    return t;
}

void DirectorySizeTest::SetUp() {
    gFake = FakeState();
    PluginTest::SetUp();
    if (HasFatalFailure()) return;
    sys = table<DirectorySizeSystem>();
    ASSERT_NE(sys, nullptr);
    saved_ = *sys;

    static int serial = 0;
    char temp[MAX_PATH];
    ASSERT_NE(GetTempPathA(sizeof(temp), temp), 0u);
    root_ = std::string(temp) + "zrkds" + std::to_string(GetCurrentProcessId()) + "_" + std::to_string(++serial);
    RemoveTree(LongPath(root_));
    ASSERT_TRUE(CreateDirectoryA(root_.c_str(), nullptr)) << root_ << ": error " << GetLastError();
}

void DirectorySizeTest::TearDown() {
    if (sys) *sys = saved_;
    if (!root_.empty()) RemoveTree(LongPath(root_));
    // A link whose target went first may no longer be listed at all; the Unix side still sees it.
    std::string unixRoot = root_.empty() ? std::string() : UnixName(LongPath(root_));
    if (!unixRoot.empty() && GetFileAttributesA(root_.c_str()) != INVALID_FILE_ATTRIBUTES) {
        RunUnix("/bin/rm -rf \"" + unixRoot + "\"");
        for (int i = 0; i < 500 && GetFileAttributesA(root_.c_str()) != INVALID_FILE_ATTRIBUTES; i++) Sleep(10);
    }
    EXPECT_EQ(GetFileAttributesA(root_.c_str()), INVALID_FILE_ATTRIBUTES) << "left behind: " << root_;
    PluginTest::TearDown();
}

std::string DirectorySizeTest::Path(const std::string &relative) const {
    return relative.empty() ? root_ : root_ + "\\" + relative;
}

void DirectorySizeTest::MakeFolder(const std::string &relative, DWORD attributes) {
    std::string p = Path(relative);
    std::wstring w = LongPath(p);
    ASSERT_TRUE(CreateDirectoryW(w.c_str(), nullptr)) << p << ": error " << GetLastError();
    if (attributes) {
        ASSERT_TRUE(SetFileAttributesA(p.c_str(), attributes | FILE_ATTRIBUTE_DIRECTORY)) << p;
    }
}

void DirectorySizeTest::MakeFile(const std::string &relative, uint64_t size, DWORD attributes) {
    std::string p = Path(relative);
    std::wstring w = LongPath(p);
    HANDLE h = CreateFileW(w.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << p << ": error " << GetLastError();
    bool ok;
    if (size <= 4096) {
        std::string bytes(size_t(size), 'z');
        DWORD written = 0;
        ok = WriteFile(h, bytes.data(), DWORD(size), &written, nullptr) && written == size;
    } else {
        // Large files end up sparse: only the length is set.
        LARGE_INTEGER end;
        end.QuadPart = LONGLONG(size);
        ok = SetFilePointerEx(h, end, nullptr, FILE_BEGIN) && SetEndOfFile(h);
    }
    CloseHandle(h);
    ASSERT_TRUE(ok) << p << ": error " << GetLastError();
    if (attributes) {
        ASSERT_TRUE(SetFileAttributesA(p.c_str(), attributes)) << p;
    }
}

bool DirectorySizeTest::MakeFolderLink(const std::string &relative, const std::string &target) {
    std::string link = Path(relative);
    // Under Wine a Unix symbolic link is listed as a reparse point.
    std::wstring wideLink = LongPath(link);
    std::string parent = UnixName(wideLink.substr(0, wideLink.rfind(L'\\')));
    if (!parent.empty()) {
        std::string to = UnixName(LongPath(target));
        if (to.empty()) return false;
        RunUnix("/bin/ln -s \"" + to + "\" \"" + parent + "/" + relative.substr(relative.rfind('\\') + 1) + "\"");
    } else {
        CreateSymbolicLinkA(link.c_str(), target.c_str(), SYMBOLIC_LINK_FLAG_DIRECTORY);
    }
    DWORD attributes = GetFileAttributesA(link.c_str());
    for (int i = 0; i < 500 && attributes == INVALID_FILE_ATTRIBUTES; i++) {
        Sleep(10);
        attributes = GetFileAttributesA(link.c_str());
    }
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

void DirectorySizeTest::MakeFolder(const std::wstring &relative) {
    std::wstring w = LongPath(root_) + L"\\" + relative;
    ASSERT_TRUE(CreateDirectoryW(w.c_str(), nullptr)) << "error " << GetLastError();
}

void DirectorySizeTest::MakeFile(const std::wstring &relative, uint64_t size) {
    std::wstring w = LongPath(root_) + L"\\" + relative;
    HANDLE h = CreateFileW(w.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << "error " << GetLastError();
    std::string bytes(size_t(size), 'z');
    DWORD written = 0;
    BOOL ok = WriteFile(h, bytes.data(), DWORD(size), &written, nullptr);
    CloseHandle(h);
    ASSERT_TRUE(ok && written == size) << "error " << GetLastError();
}

void DirectorySizeTest::MakeTree(const std::string &base, const std::vector<TreeEntry> &entries) {
    MakeFolder(base);
    for (const TreeEntry &e : entries) {
        std::string relative = base + "\\" + e.path;
        if (e.size == kFolder) MakeFolder(relative, e.attributes);
        else MakeFile(relative, uint64_t(e.size), e.attributes);
        if (HasFatalFailure()) return;
    }
}

void DirectorySizeTest::UseFakes() {
    sys->tickCount = FakeTickCount;
    sys->findFirstFile = FakeFindFirst;
    sys->findNextFile = FakeFindNext;
    sys->globalAlloc = FakeGlobalAlloc;
}

REALobject DirectorySizeTest::NewScanner() { return host().NewInstance("DirectorySizeZRK"); }

void DirectorySizeTest::Poison(REALobject scanner) {
    for (const char *p : {"VisiblePhysicalDataForkSize", "VisibleLogicalDataForkSize", "VisiblePhysicalResourceForkSize",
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
    SetLastError(0xdeadbeef);
    bool result = host().CallMethod<bool>(scanner, kUpdate, folder, recursive, ticks);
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

HANDLE NextHandleValue() {
    HANDLE h = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    CloseHandle(h);
    return h;
}
