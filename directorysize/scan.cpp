// The folder-tree walk behind DirectorySizeZRK: one depth-first listing pass with timed yields.
#include "directorysize.h"

#include <cwchar>
#include <string>

uint32_t CurrentTick() { return gSystem.getTickCount() >> 4; }

namespace {

// The millisecond counter wraps at 2^32, so the tick count wraps at 2^28.
constexpr uint32_t kTickMask = 0x0FFFFFFFu;

// Each level takes at least two characters of a path the listing functions limit to MAX_PATH,
// so no tree they can list is this deep; the bound keeps the recursion's stack use in reach.
constexpr int kMaxDepth = 256;

// A search handle, closed on every path out.
class FindHandle {
public:
    explicit FindHandle(HANDLE h) : h_(h) {}
    ~FindHandle() {
        if (valid()) FindClose(h_);
    }
    FindHandle(const FindHandle &) = delete;
    FindHandle &operator=(const FindHandle &) = delete;
    bool valid() const { return h_ && h_ != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return h_; }

private:
    HANDLE h_;
};

// Where the host cannot convert the path, its bytes are read in the ANSI code page, as the
// system's 8-bit functions would read them.
GlobalBlock WideFromAnsi(REALstring path) {
    int32_t length = StringLength(path);
    const char *text = reinterpret_cast<const char *>(StringText(path));
    if (length <= 0 || !text) return GlobalBlock(sizeof(WCHAR));
    int chars = MultiByteToWideChar(CP_ACP, 0, text, length, nullptr, 0);
    if (chars <= 0) return GlobalBlock::Adopt(nullptr);
    GlobalBlock wide((size_t(chars) + 1) * sizeof(WCHAR));
    if (wide && MultiByteToWideChar(CP_ACP, 0, text, length, wide.as<WCHAR>(), chars) != chars)
        return GlobalBlock::Adopt(nullptr);
    return wide;
}

// The root folder's path in UTF-16, in global memory.
GlobalBlock WideRootPath(REALstring path) {
    GlobalBlock wide = WidePathFromString(path);
    if (wide) return wide;
    return WideFromAnsi(path);
}

template <class C> bool IsDotName(const C *name) {
    return name[0] == C('.') && (name[1] == 0 || (name[1] == C('.') && name[2] == 0));
}

// The two listings the walk can go through: the wide functions, and the 8-bit ones over the
// path in the system's encoding where the wide ones are stubs (Windows 98 and ME). Each tells
// the folder's own entry and its parent's ("." and "..") from the folders inside it.
struct WideListing {
    typedef WCHAR Char;
    typedef WIN32_FIND_DATAW Entry;
    static HANDLE First(const WCHAR *pattern, Entry *entry) { return gSystem.findFirstFileW(pattern, entry); }
    static BOOL Next(HANDLE find, Entry *entry) { return gSystem.findNextFileW(find, entry); }
    static bool IsDotEntry(const Entry &entry) { return IsDotName(entry.cFileName); }
};

struct AnsiListing {
    typedef char Char;
    typedef WIN32_FIND_DATAA Entry;
    static HANDLE First(const char *pattern, Entry *entry) { return gSystem.findFirstFileA(pattern, entry); }
    static BOOL Next(HANDLE find, Entry *entry) { return gSystem.findNextFileA(find, entry); }
    // A name with no form in the code page reads as its nearest: two full-width dots read as
    // "..". The dot entries have no short name; a folder that only reads like one has, and is
    // entered by it.
    static bool IsDotEntry(const Entry &entry) {
        return IsDotName(entry.cFileName) && !entry.cAlternateFileName[0];
    }
};

struct Walk {
    DirectorySizeFields *fields;
    bool recursive;
    bool listed;  // some folder has been opened
};

template <class L>
int32_t ScanFolder(Walk &walk, int depth, const typename L::Char *parent, size_t parentLength,
                   const typename L::Char *name, size_t nameLength);

void YieldIfDue(DirectorySizeFields *f) {
    if (f->YieldTicks <= 0) return;
    uint32_t now = CurrentTick();
    // Masked to the counter's width, the distance stays right when the counter wraps during a
    // scan; unmasked it would read as negative and the host would not be yielded to again.
    if (int32_t((now - f->LastYieldTick) & kTickMask) < f->YieldTicks) return;
    REALYieldToRB();
    f->LastYieldTick = now;
}

void Increment(int32_t &count) { count = int32_t(uint32_t(count) + 1u); }

// Find data names are fixed arrays; a name filling its array has no terminator.
template <class C, size_t N> size_t NameLength(const C (&name)[N]) {
    const C *end = std::char_traits<C>::find(name, N, C(0));
    return end ? size_t(end - name) : N;
}

template <class L>
int32_t CountEntry(Walk &walk, int depth, const typename L::Entry &entry, const typename L::Char *folder,
                   size_t folderLength) {
    DirectorySizeFields *f = walk.fields;
    bool hidden = (entry.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) != 0;
    if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        double size = double((uint64_t(entry.nFileSizeHigh) << 32) | entry.nFileSizeLow);
        if (hidden) {
            f->HiddenLogicalDataForkSize += size;
            Increment(f->HiddenFilesCount);
        } else {
            f->VisibleLogicalDataForkSize += size;
            Increment(f->VisibleFilesCount);
        }
        return 0;
    }
    if (L::IsDotEntry(entry)) return 0;
    Increment(hidden ? f->HiddenFolderCount : f->VisibleFolderCount);
    if (!walk.recursive || (hidden && f->IgnoreHiddenFolderContent)) return 0;
    // A junction, symbolic link or mount point is counted but not entered: it may lead back to
    // an ancestor (a loop) or out of the tree.
    if (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) return 0;
    // Descending by the 8.3 name keeps the paths of deep trees short.
    if (depth >= kMaxDepth) return ERROR_FILENAME_EXCED_RANGE;
    if (entry.cAlternateFileName[0])
        return ScanFolder<L>(walk, depth + 1, folder, folderLength, entry.cAlternateFileName,
                             NameLength(entry.cAlternateFileName));
    return ScanFolder<L>(walk, depth + 1, folder, folderLength, entry.cFileName, NameLength(entry.cFileName));
}

template <class L>
int32_t ListFolder(Walk &walk, int depth, const typename L::Char *pattern, const typename L::Char *folder,
                   size_t folderLength) {
    typename L::Entry entry;
    SetLastError(0);
    FindHandle find(L::First(pattern, &entry));
    if (!find.valid()) {
        DWORD error = GetLastError();
        // A listing that failed without an error code must still end the scan as a failure.
        return error ? int32_t(error) : int32_t(ERROR_GEN_FAILURE);
    }
    walk.listed = true;
    YieldIfDue(walk.fields);
    for (;;) {
        // Read before every entry: script code run during a yield may have set it.
        if (walk.fields->Cancel) return 0;
        if (int32_t status = CountEntry<L>(walk, depth, entry, folder, folderLength)) return status;
        SetLastError(0);
        if (L::Next(find.get(), &entry)) continue;
        // Only the end of the listing ends it well: any other error leaves entries uncounted,
        // and the partial totals must not pass for the folder's.
        DWORD error = GetLastError();
        if (error == ERROR_NO_MORE_FILES) return 0;
        return error ? int32_t(error) : int32_t(ERROR_GEN_FAILURE);
    }
}

// Folder path = parent, a backslash unless the parent ends in one, then the name and a backslash
// when there is a name; the search pattern adds "*.*". Both buffers are sized for the whole path.
template <class L>
int32_t ScanFolder(Walk &walk, int depth, const typename L::Char *parent, size_t parentLength,
                   const typename L::Char *name, size_t nameLength) {
    typedef typename L::Char C;
    typedef std::char_traits<C> Text;
    const C kBackslash = C('\\'), kAll[] = {C('*'), C('.'), C('*')};
    size_t separator = parentLength == 0 || parent[parentLength - 1] != kBackslash ? 1 : 0;
    size_t tail = separator + (nameLength ? nameLength + 1 : 0);
    // Room for the tail, "*.*" and the terminator without the sum wrapping.
    if (nameLength > SIZE_MAX / 4 || parentLength > SIZE_MAX / 4 - tail - 4) return -1;
    size_t folderLength = parentLength + tail;
    // The bound above keeps the byte counts from wrapping.
    GlobalBlock folder((folderLength + 1) * sizeof(C), gSystem.globalAlloc);
    if (!folder) return -1;
    GlobalBlock pattern((folderLength + 4) * sizeof(C), gSystem.globalAlloc);
    if (!pattern) return -1;

    C *path = folder.as<C>();
    Text::copy(path, parent, parentLength);
    size_t n = parentLength;
    if (separator) path[n++] = kBackslash;
    if (nameLength) {
        Text::copy(path + n, name, nameLength);
        n += nameLength;
        path[n++] = kBackslash;
    }
    Text::copy(pattern.as<C>(), path, n);
    Text::copy(pattern.as<C>() + n, kAll, 3);  // the zero fill terminates both strings
    return ListFolder<L>(walk, depth, pattern.as<C>(), path, n);
}

// A folder item whose path holds a NUL gives none: the system would read it only up to the NUL
// and list a folder other than the one named (perhaps, through that folder's own entry, again and
// again).
int32_t NoPathError(bool namesNoFile) { return namesNoFile ? ERROR_INVALID_NAME : ERROR_PATH_NOT_FOUND; }

// The tree is walked with the wide functions: names with no ANSI form, on volumes without 8.3
// names, are reached by their own names rather than by a lossy 8-bit form.
int32_t WalkWide(Walk &walk, REALfolderItem folder) {
    bool namesNoFile = false;
    StringRef path(PathFromFolderItem(folder, &namesNoFile));
    if (!path) return NoPathError(namesNoFile);
    GlobalBlock root = WideRootPath(path.get());
    if (!root) return -1;
    return ScanFolder<WideListing>(walk, 0, root.as<WCHAR>(), std::wcslen(root.as<WCHAR>()), L"", 0);
}

int32_t WalkAnsi(Walk &walk, REALfolderItem folder) {
    bool namesNoFile = false;
    StringRef path(SystemPathFromFolderItem(folder, &namesNoFile));
    if (!path) return NoPathError(namesNoFile);
    return ScanFolder<AnsiListing>(walk, 0, path.text(), size_t(path.length()), "", 0);
}

}  // namespace

// Windows 98 and ME export the wide listing functions only to answer that they are not
// implemented. The top folder's listing fails so before anything is counted, and the walk starts
// again through the 8-bit functions, over the path in the system's encoding.
int32_t ScanTree(DirectorySizeFields *fields, bool recursive, REALfolderItem folder) {
    Walk walk = {fields, recursive, false};
    int32_t status = WalkWide(walk, folder);
    if (status != int32_t(ERROR_CALL_NOT_IMPLEMENTED) || walk.listed) return status;
    return WalkAnsi(walk, folder);
}
