// The stream buffer: a movable global block, locked only for the span of one copy.
#include "buffer.h"

#include <algorithm>
#include <cstring>

namespace {

// A block too small for a new MemoryUsed is made this many times its size, so that a stream
// written in small pieces is moved a logarithmic number of times, not once per margin. Moving a
// block costs more per byte than writing it (the copy lands on fresh pages), so doubling, which
// keeps less spare room, left small writes about three times as slow as into a stream that never
// grows; four times keeps them near twice.
constexpr uint64_t kGrowthFactor = 4;

// The integer methods copy 1 to 4 bytes: a loop costs less than the call to memcpy.
inline void CopyBytes(unsigned char *to, const unsigned char *from, int32_t count) {
    if (count <= 4) {
        for (int32_t i = 0; i < count; i++) to[i] = from[i];
    } else {
        std::memcpy(to, from, size_t(count));
    }
}

// Makes MemoryUsed `size`, from the block's spare room where it has enough, else by growing the
// block geometrically. Where the address space has no room for that much, less spare is asked
// for, down to none: a block of exactly `size` is the last try. False when even that cannot be
// had: the old block is still valid then and the stream keeps it, unchanged.
bool GrowBuffer(StreamFields &s, int32_t size) {
    SIZE_T held = gSystem.globalSize(s.buffer);
    if (held >= SIZE_T(size)) {
        s.memoryUsed = size;
        return true;
    }
    // Never beyond 32 bits: MemoryUsed must always be able to name the whole block.
    uint64_t roomy = std::min<uint64_t>(uint64_t(held) * kGrowthFactor, INT32_MAX);
    uint64_t spare = roomy > uint64_t(size) ? roomy - uint64_t(size) : 0;
    HGLOBAL block;
    for (;;) {
        block = gSystem.globalReAlloc(s.buffer, SIZE_T(uint64_t(size) + spare), GMEM_MOVEABLE);
        if (block || spare == 0) break;
        spare = spare / 2 < uint64_t(kGrowthMargin) ? 0 : spare / 2;
    }
    if (!block) return false;
    s.buffer = block;
    s.memoryUsed = size;
    return true;
}

}  // namespace

bool ResizeBuffer(StreamFields &s, int32_t size) {
    // A negative size can never be allocated; it is refused like any other size the system refuses.
    if (size < 0) return false;
    HGLOBAL block = s.buffer ? gSystem.globalReAlloc(s.buffer, SIZE_T(size), GMEM_MOVEABLE)
                             : gSystem.globalAlloc(GMEM_MOVEABLE, SIZE_T(size));
    // A refused reallocation leaves the old block valid: the stream keeps it, bytes and all.
    if (!block) return false;
    s.buffer = block;
    s.memoryUsed = size;
    return true;
}

void CloseBuffer(StreamFields &s) {
    if (!s.buffer) return;
    // Length and MemoryUsed stay readable with their last values.
    gSystem.globalFree(s.buffer);
    s.buffer = nullptr;
    s.position = 0;
}

bool MakeRoom(StreamFields &s, int32_t end) {
    if (end <= s.length) return true;
    if (end > s.memoryUsed) {
        // The margin must not carry the size past 32 bits: such an end is refused like one the
        // system cannot give.
        if (end > INT32_MAX - kGrowthMargin) return false;
        if (!GrowBuffer(s, end + kGrowthMargin)) return false;
    }
    s.length = end;
    return true;
}

int32_t Available(const StreamFields &s, int32_t count) {
    // A negative Position (scripts set it freely) has nothing in front of it to read.
    if (!s.buffer || s.position < 0 || count <= 0) return 0;
    int32_t end = s.length < s.memoryUsed ? s.length : s.memoryUsed;
    // In 64 bits: with a negative Length (a script may set one) the difference would wrap to a
    // huge positive count in 32.
    int64_t available = int64_t(end) - s.position;
    if (available <= 0) return 0;
    return available < count ? int32_t(available) : count;
}

int32_t CopyOut(StreamFields &s, void *to, int32_t count, bool move) {
    int32_t k = Available(s, count);
    if (k == 0) return 0;
    BufferLock lock(s.buffer);
    if (!lock.bytes()) return 0;
    CopyBytes(static_cast<unsigned char *>(to), lock.bytes() + s.position, k);
    if (move) s.position += k;
    return k;
}

int32_t CopyIn(StreamFields &s, const void *from, int32_t count) {
    if (!s.buffer || count < 0 || s.position < 0) return 0;
    int64_t end = int64_t(s.position) + count;
    // An end past 32 bits cannot be addressed: the write fails, the buffer stays.
    if (end > INT32_MAX) return 0;
    if (!MakeRoom(s, int32_t(end)) || end > s.memoryUsed || count == 0) return 0;
    BufferLock lock(s.buffer);
    if (!lock.bytes()) return 0;
    CopyBytes(lock.bytes() + s.position, static_cast<const unsigned char *>(from), count);
    s.position = int32_t(end);
    return count;
}

bool RoomFor(int32_t count) {
    // Asked for and given back untouched: no page of it is ever written.
    HGLOBAL block = count > 0 ? gSystem.globalAlloc(GMEM_FIXED, SIZE_T(count)) : nullptr;
    if (block) gSystem.globalFree(block);
    return block != nullptr;
}
