// Temporary folders: made empty, removed with everything inside.
#include "tempfolder.h"

#include <windows.h>

namespace zrk {

std::wstring LongPath(const std::string &path) {
    std::wstring wide(path.size(), L'\0');
    int n = MultiByteToWideChar(CP_ACP, 0, path.data(), int(path.size()), &wide[0], int(wide.size()));
    wide.resize(size_t(n > 0 ? n : 0));
    return L"\\\\?\\" + wide;
}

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

// Its process handle may signal before it has run: the callers wait for what it does to show.
void RunUnix(std::string command) {
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process;
    if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process))
        return;
    WaitForSingleObject(process.hProcess, 10000);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
}

static bool Gone(const std::wstring &path) {
    return GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES;
}

// A link whose target went first may no longer be listed at all; Wine's Unix side still sees it.
static bool RemoveUnlisted(const std::wstring &path) {
    std::string name = UnixName(path);
    if (name.empty()) return false;
    RunUnix("/bin/rm -rf \"" + name + "\"");
    for (int i = 0; i < 500 && !Gone(path); i++) Sleep(10);
    return Gone(path);
}

// A link goes, not what it points at (perhaps the tree itself).
static bool RemoveLink(const std::wstring &path) {
    if (RemoveDirectoryW(path.c_str()) || DeleteFileW(path.c_str())) return true;
    std::string name = UnixName(path);
    if (name.empty()) return false;
    RunUnix("/bin/rm -f \"" + name + "\"");
    for (int i = 0; i < 500 && !Gone(path); i++) Sleep(10);
    return Gone(path);
}

static void RemoveWideTree(const std::wstring &path, std::wstring &failed) {
    WIN32_FIND_DATAW e;
    HANDLE h = FindFirstFileW((path + L"\\*").c_str(), &e);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            std::wstring name = e.cFileName;
            if (name == L"." || name == L"..") continue;
            std::wstring child = path + L"\\" + name;
            SetFileAttributesW(child.c_str(), FILE_ATTRIBUTE_NORMAL);
            bool removed = true;
            if (e.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
                removed = RemoveLink(child);
            else if (e.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveWideTree(child, failed);
            else
                removed = DeleteFileW(child.c_str()) != 0;
            if (!removed && failed.empty()) failed = child;
        } while (FindNextFileW(h, &e));
        FindClose(h);
    }
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    bool gone = RemoveDirectoryW(path.c_str()) || Gone(path);
    // All that was listed went, yet the folder stays: it holds what Windows does not list.
    if (!gone && failed.empty()) gone = RemoveUnlisted(path);
    if (!gone && failed.empty()) failed = path;
}

std::string RemoveTree(const std::string &path) {
    std::wstring failed;
    RemoveWideTree(LongPath(path), failed);
    if (failed.empty()) return "";
    failed.erase(0, 4);  // the "\\?\" prefix
    std::string narrow(failed.size() * 2 + 1, '\0');
    int n = WideCharToMultiByte(CP_ACP, 0, failed.c_str(), int(failed.size()), &narrow[0], int(narrow.size()),
                                nullptr, nullptr);
    narrow.resize(size_t(n > 0 ? n : 0));
    return narrow.empty() ? path : narrow;
}

TempFolder::TempFolder(const std::string &name) {
    static int serial = 0;
    char temp[MAX_PATH];
    DWORD n = GetTempPathA(sizeof temp, temp);
    if (n == 0 || n >= sizeof temp) return;
    path_ = std::string(temp) + "zrk-" + name + "-" + std::to_string(GetCurrentProcessId()) + "-" +
            std::to_string(++serial);
    RemoveTree(path_);  // left by an earlier process of the same number
    made_ = CreateDirectoryA(path_.c_str(), nullptr) != 0;
}

std::string TempFolder::Remove() {
    if (!made_) return "";
    std::string failed = RemoveTree(path_);
    made_ = !failed.empty();
    return failed;
}

}  // namespace zrk
