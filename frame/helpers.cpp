// Shared value helpers: host values from bytes, paths from folder items and the checks that keep
// them to files, functions by name.
#include "hostinterface.h"

#include <cstring>

REALmemoryBlock MemoryBlockFromBytes(const void *bytes, int32_t length) {
    if (!bytes || length <= 0) return nullptr;
    REALmemoryBlock block = newMemoryBlock(length);
    if (!block) return nullptr;
    void *data = memoryBlockGetPtr(block);
    if (!data) {
        REALUnlockObject(block);
        return nullptr;
    }
    std::memcpy(data, bytes, size_t(length));
    return block;
}

REALstring StringFromBytes(const void *bytes, int32_t length, uint32_t encoding) {
    // A negative length would make the host read before or far past the bytes.
    if (!bytes || length <= 0) return nullptr;
    REALstring s = REALBuildString(bytes, length);
    if (!s) return nullptr;
    REALSetStringEncoding(s, encoding);
    return s;
}

REALstring PathFromFolderItem(REALfolderItem item, bool *namesNoFile) {
    if (namesNoFile) *namesNoFile = false;
    if (!item) return nullptr;
    REALstring path = REALpathFromFolderItem(item);
    if (!path) return nullptr;
    // The system reads a path only up to its first NUL: "y.txt<NUL>.evil" would open, size or
    // empty y.txt. No file's name holds a NUL, so such a path names none.
    if (!std::memchr(StringText(path), 0, size_t(StringLength(path)))) return path;
    REALUnlockString(path);
    if (namesNoFile) *namesNoFile = true;
    return nullptr;
}

REALstring SystemPathFromFolderItem(REALfolderItem item, bool *namesNoFile) {
    REALstring path = PathFromFolderItem(item, namesNoFile);
    if (!path) return nullptr;
    REALstring converted = REALConvertString(path, REALGetFontEncoding("System"));
    if (!converted) return path;
    REALUnlockString(path);
    return converted;
}

namespace {

// "\\.\" and anything but a drive's folders ("\\.\C:\x.txt" is a file on C:; "\\.\C:" the
// volume itself).
template <class C> bool InDeviceNamespace(const C *full) {
    if (full[0] != '\\' || full[1] != '\\' || full[2] != '.' || full[3] != '\\') return false;
    const C *rest = full + 4;
    C letter = C(rest[0] | 0x20);
    return !(letter >= 'a' && letter <= 'z' && rest[1] == ':' && rest[2] == '\\');
}

// The system's own reading of the name: its full form names DOS devices (COM1, NUL, CONOUT$, in
// any folder and with any extension) in the device namespace. Where the full form cannot be had,
// the name is left to the open and the type of what it opened.
template <class C, class F> bool NamesDeviceWith(const C *path, F getFullPathName) {
    if (!path || !path[0]) return false;
    DWORD size = getFullPathName(path, 0, nullptr, nullptr);
    if (size == 0) return false;
    GlobalBlock full(SIZE_T(size) * sizeof(C));
    if (!full) return false;
    DWORD length = getFullPathName(path, size, full.as<C>(), nullptr);
    return length > 0 && length < size && InDeviceNamespace(full.as<C>());
}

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

WCHAR *WidePathFromString(REALstring s) {
    REALstring wide = REALConvertString(s, kEncodingUTF16);
    if (!wide) return nullptr;
    size_t n = size_t(StringLength(wide));
    WCHAR *buffer = static_cast<WCHAR *>(GlobalAlloc(GMEM_ZEROINIT, n + 4));
    if (buffer) std::memcpy(buffer, StringText(wide), n);
    REALUnlockString(wide);
    return buffer;
}

bool NamesDevice(const char *path) { return NamesDeviceWith(path, GetFullPathNameA); }
bool NamesDevice(const WCHAR *path) { return NamesDeviceWith(path, GetFullPathNameW); }

HANDLE KeepDiskFile(HANDLE file) {
    if (!file || file == INVALID_HANDLE_VALUE) return file;
    if (GetFileType(file) == FILE_TYPE_DISK) return file;
    CloseHandle(file);
    return INVALID_HANDLE_VALUE;
}
