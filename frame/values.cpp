// Shared value helpers: host memory blocks and strings from bytes.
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
