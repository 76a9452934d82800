// What the library's areas share: record flags, 64-bit values, global memory, making a stream.
#pragma once

#include "rb.h"

// The host's flag words for every record of this library.
enum : uint32_t { kClassFlags = 4, kPropertyFlags = 6, kMethodFlags = 4 };

// The class records of LargeBinaryStreamZRK and ResStreamZRK, registered in that order.
void RegisterStreamClasses();
// The folderitem methods that open, create and query files.
void RegisterFolderItemMethods();

// A new LargeBinaryStreamZRK owning `file`, or nil when the host gives no instance (the caller
// still owns the handle then).
REALobject NewFileStream(HANDLE file, bool canWrite);

// The system hands 64-bit sizes and positions over as two 32-bit halves of a signed value.
inline int64_t Int64From(uint32_t high, uint32_t low) {
    return int64_t((uint64_t(high) << 32) | low);
}

// Memory from the global heap, freed on every path out.
class GlobalMemory {
public:
    explicit GlobalMemory(void *p) : p_(p) {}
    ~GlobalMemory() { if (p_) GlobalFree(p_); }
    GlobalMemory(const GlobalMemory &) = delete;
    GlobalMemory &operator=(const GlobalMemory &) = delete;
    template <class T> T *as() const { return static_cast<T *>(p_); }
    explicit operator bool() const { return p_ != nullptr; }
private:
    void *p_;
};
