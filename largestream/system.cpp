// The library's system table, filled with the real calls.
#include "largestream.h"

namespace {

// Bound by name: Windows 98 and ME may lack it, and the library must still load there. Without
// it the query fails as the system's own would.
DWORD WINAPI CompressedFileSizeByName(LPCSTR path, LPDWORD high) {
    typedef DWORD(WINAPI * CompressedFileSizeFn)(LPCSTR, LPDWORD);
    static CompressedFileSizeFn compressedFileSize = nullptr;
    if (!compressedFileSize)
        compressedFileSize =
            reinterpret_cast<CompressedFileSizeFn>(GetLibraryFunction("KERNEL32", "GetCompressedFileSizeA"));
    if (!compressedFileSize) {
        SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
        return INVALID_FILE_SIZE;
    }
    return compressedFileSize(path, high);
}

}  // namespace

LargeStreamSystem gSystem = {
    GetFileAttributesA, CompressedFileSizeByName, CreateFileW, CreateFileWide, CreateFileA, GlobalAlloc,
    GlobalFree,
};

void *LibrarySystemTable() { return &gSystem; }
