// Shared value helpers: host values from bytes, paths from folder items, functions by name.
#include "rb.h"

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

REALstring SystemPathFromFolderItem(REALfolderItem item) {
    if (!item) return nullptr;
    REALstring path = REALpathFromFolderItem(item);
    if (!path) return nullptr;
    REALstring converted = REALConvertString(path, REALGetFontEncoding("System"));
    if (!converted) return path;
    REALUnlockString(path);
    return converted;
}

void *GetLibraryFunction(const char *library, const char *function) {
    // The library stays loaded for the life of the process: the address must stay valid.
    HMODULE module = LoadLibraryA(library);
    if (!module) return nullptr;
    return reinterpret_cast<void *>(GetProcAddress(module, function));
}

HANDLE CreateFileWide(LPCWSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                      DWORD disposition, DWORD flags, HANDLE templateFile) {
    typedef HANDLE(WINAPI * CreateFileWFn)(LPCWSTR, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD, DWORD, HANDLE);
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
