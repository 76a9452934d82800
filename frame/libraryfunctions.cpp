// System functions found by name: from a module the process has loaded, or from a library loaded
// from a trusted place, never by a search; and the wide file opening bound that way.
#include "hostinterface.h"

#include <cstring>

namespace {

bool IsBareName(const char *name) { return !std::strpbrk(name, "\\/:"); }

// "C:\..." or "\\server\...": a name the loader takes as it is, without searching.
bool IsAbsolutePath(const char *name) {
    if (name[0] == '\\' && name[1] == '\\') return true;
    return name[0] && name[1] == ':' && (name[2] == '\\' || name[2] == '/');
}

// A bare name is loaded only from the system folder: a search by name would try the current
// folder, the program's folder and PATH first, where anybody may have put a file of that name.
HMODULE LoadTrusted(const char *library) {
    if (IsAbsolutePath(library)) return LoadLibraryExA(library, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!IsBareName(library)) return nullptr;
    char path[MAX_PATH];
    UINT n = GetSystemDirectoryA(path, MAX_PATH);
    size_t length = std::strlen(library);
    if (n == 0 || n >= MAX_PATH || n + 1 + length >= MAX_PATH) return nullptr;
    path[n] = '\\';
    std::memcpy(path + n + 1, library, length + 1);
    // Its own imports are then looked for next to it, in the system folder, first.
    return LoadLibraryExA(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

}  // namespace

// A module the process has already loaded is used as it is; otherwise the library is loaded
// from a trusted place and stays loaded for the life of the process, so the address stays valid.
void *GetLibraryFunction(const char *library, const char *function) {
    if (!library || !function) return nullptr;
    HMODULE module = GetModuleHandleA(library);
    if (!module) module = LoadTrusted(library);
    if (!module) return nullptr;
    return reinterpret_cast<void *>(GetProcAddress(module, function));
}

HANDLE CreateFileWide(LPCWSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                      DWORD disposition, DWORD flags, HANDLE templateFile) {
    typedef HANDLE(WINAPI * CreateFileWFn)(LPCWSTR, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD, DWORD,
                                           HANDLE);
    static CreateFileWFn createFileW = nullptr;
    if (!createFileW)
        createFileW = reinterpret_cast<CreateFileWFn>(GetLibraryFunction("KERNEL32", "CreateFileW"));
    if (!createFileW) return nullptr;
    return createFileW(name, access, share, security, disposition, flags, templateFile);
}
