// Paths from host values, and the checks that keep them to files: a path that holds a NUL, a name
// the system takes for a device, a handle that opened anything but a disk file.
#include "hostinterface.h"

#include <cstring>

namespace {

// The system reads a path only up to its first NUL: "y.txt<NUL>.evil" would open, size or empty
// y.txt. No file's name holds a NUL, so such a path names none. Nor does a device's name: what
// the system does with one (open it, ask it for its size, list it) already reaches the device,
// and the open alone changes a serial port's control lines. Device names are ASCII, so the
// host's bytes show one in whatever encoding they come.
bool NamesAFile(REALstring path) {
    const char *text = reinterpret_cast<const char *>(StringText(path));
    return !std::memchr(text, 0, size_t(StringLength(path))) && !NamesDevice(text);
}

}  // namespace

StringRef PathFromFolderItem(REALfolderItem item, bool *namesNoFile) {
    if (namesNoFile) *namesNoFile = false;
    if (!item) return StringRef();
    StringRef path(REALpathFromFolderItem(item));
    if (!path || NamesAFile(path.get())) return path;
    if (namesNoFile) *namesNoFile = true;
    return StringRef();
}

StringRef SystemPathFromFolderItem(REALfolderItem item, bool *namesNoFile) {
    StringRef path = PathFromFolderItem(item, namesNoFile);
    if (!path) return path;
    StringRef converted(REALConvertString(path.get(), REALGetFontEncoding("System")));
    if (!converted) return path;
    return converted;
}

// The zero fill ends the text: the block holds four bytes more than the UTF-16 form.
GlobalBlock WidePathFromString(REALstring s) {
    StringRef wide(REALConvertString(s, kEncodingUTF16));
    if (!wide) return GlobalBlock::Adopt(nullptr);
    size_t n = size_t(wide.length());
    GlobalBlock buffer(n + 4);
    if (buffer) std::memcpy(buffer.as(), StringText(wide.get()), n);
    return buffer;
}

namespace {

template <class C> C Lower(C c) { return c >= 'A' && c <= 'Z' ? C(c | 0x20) : c; }

// Whether `text` starts with `prefix` (lower-case ASCII), letter case aside.
template <class C> bool StartsWith(const C *text, const char *prefix) {
    for (; *prefix; ++text, ++prefix)
        if (Lower(*text) != C(*prefix)) return false;
    return true;
}

// "X:\..." : a drive's folders.
template <class C> bool OnDrive(const C *rest) {
    C letter = Lower(rest[0]);
    return letter >= 'a' && letter <= 'z' && rest[1] == ':' && rest[2] == '\\';
}

// "Volume{GUID}\..." : a volume's folders by its own name.
template <class C> bool OnVolume(const C *rest) {
    if (!StartsWith(rest, "volume{")) return false;
    while (*rest && *rest != '}') ++rest;
    return rest[0] == '}' && rest[1] == '\\';
}

// The "share" of "server\share...": nullptr without a server or a share.
template <class C> const C *ShareOf(const C *rest, size_t &length) {
    const C *server = rest;
    while (*rest && *rest != '\\') ++rest;
    if (rest == server || !*rest) return nullptr;
    const C *share = ++rest;
    while (*rest && *rest != '\\') ++rest;
    length = size_t(rest - share);
    return length ? share : nullptr;
}

// A server's "pipe" and "mailslot" hold its named pipes and mailslots, never files.
template <class C> bool HoldsNoFiles(const C *share, size_t length) {
    return (length == 4 && StartsWith(share, "pipe")) || (length == 8 && StartsWith(share, "mailslot"));
}

// Whether "server\share\..." is a file share's.
template <class C> bool OnShare(const C *rest) {
    size_t length = 0;
    const C *share = ShareOf(rest, length);
    return share && !HoldsNoFiles(share, length);
}

// Whether "server\share\..." names a server's pipes or mailslots.
template <class C> bool OnPipeShare(const C *rest) {
    size_t length = 0;
    const C *share = ShareOf(rest, length);
    return share && HoldsNoFiles(share, length);
}

// Which full forms name something other than a file. "\\.\" names devices save a drive's folders
// ("\\.\C:\x.txt" is a file on C:; "\\.\C:" the volume itself). "\\?\" is handed to the
// system as it stands, and there only a drive's folders, a share's ("\\?\UNC\server\share\...")
// and a volume's by its GUID name are files: "\\?\pipe\x", "\\?\COM1" and
// "\\?\GLOBALROOT\Device\..." are devices. A share path ("\\server\share\...") is a device's
// only where its "share" holds the server's pipes or mailslots.
template <class C> bool InDeviceNamespace(const C *full) {
    if (full[0] != '\\' || full[1] != '\\') return false;
    if (full[2] == '.' && full[3] == '\\') return !OnDrive(full + 4);
    if (full[2] == '?' && full[3] == '\\') {
        const C *rest = full + 4;
        if (StartsWith(rest, "unc\\")) return !OnShare(rest + 4);
        return !OnDrive(rest) && !OnVolume(rest);
    }
    return OnPipeShare(full + 2);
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
