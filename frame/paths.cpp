// Paths from host values, and the checks that keep them to files: a path that holds a NUL, a name
// the system takes for a device, a handle that opened anything but a disk file.
#include "hostinterface.h"

#include <cstring>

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

WCHAR *WidePathFromString(REALstring s) {
    REALstring wide = REALConvertString(s, kEncodingUTF16);
    if (!wide) return nullptr;
    size_t n = size_t(StringLength(wide));
    WCHAR *buffer = static_cast<WCHAR *>(GlobalAlloc(GMEM_ZEROINIT, n + 4));
    if (buffer) std::memcpy(buffer, StringText(wide), n);
    REALUnlockString(wide);
    return buffer;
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

}  // namespace

bool NamesDevice(const char *path) { return NamesDeviceWith(path, GetFullPathNameA); }
bool NamesDevice(const WCHAR *path) { return NamesDeviceWith(path, GetFullPathNameW); }

HANDLE KeepDiskFile(HANDLE file) {
    if (!file || file == INVALID_HANDLE_VALUE) return file;
    if (GetFileType(file) == FILE_TYPE_DISK) return file;
    CloseHandle(file);
    return INVALID_HANDLE_VALUE;
}
