// The stream's fields and its movable buffer: sizing, growth and the two copies that every read
// and write goes through.
#pragma once

#include "records.h"
#include "system.h"

// The library's system table (system.cpp).
extern RamStreamSystem gSystem;

// Instance data block of RamStreamZRK; the host's standard accessor reads and writes the fields
// at these offsets.
struct StreamFields {
    int32_t position;
    int32_t length;
    int32_t memoryUsed;
    HGLOBAL buffer;        // 0 once the stream is closed
    uint8_t littleEndian;  // the host writes 0 or 1 into this byte
    uint8_t unused[3];
};
static_assert(sizeof(StreamFields) == 20, "RamStreamZRK has 20 bytes of instance data");
static_assert(offsetof(StreamFields, memoryUsed) == 8 && offsetof(StreamFields, littleEndian) == 16,
              "field offsets are registered with the properties");

// Growth leaves this much room beyond the end that was needed.
constexpr int32_t kGrowthMargin = 32768;

// Makes the buffer exactly `size` bytes. False when the system refuses the size (a negative one
// always): a stream with a buffer is then left exactly as it was, one without stays without.
bool ResizeBuffer(StreamFields &s, int32_t size);
// Frees the buffer: the stream is closed for good.
void CloseBuffer(StreamFields &s);
// Extends Length to `end` when it lies beyond it, growing the buffer where needed. False when the
// buffer cannot grow that far: the stream is then left exactly as it was.
bool MakeRoom(StreamFields &s, int32_t end);
// How many of `count` bytes at Position a read or look can take: 0 when none.
int32_t Available(const StreamFields &s, int32_t count);
// Copies up to `count` bytes at Position into `to`; a read (`move`) advances Position by them.
int32_t CopyOut(StreamFields &s, void *to, int32_t count, bool move);
// Stores `count` bytes at Position and moves Position past them; 0 when nothing was stored.
int32_t CopyIn(StreamFields &s, const void *from, int32_t count);
// Whether the system could give a temporary block of `count` bytes: a read of a count it cannot
// give answers nil, even with bytes left, though the bytes never pass through such a block.
bool RoomFor(int32_t count);

// Locks a movable block for one copy. A block of 0 bytes has been discarded and locks to no
// address, so callers check the address before copying.
class BufferLock {
public:
    explicit BufferLock(HGLOBAL block)
        : block_(block), bytes_(static_cast<unsigned char *>(GlobalLock(block))) {}
    ~BufferLock() {
        if (bytes_) GlobalUnlock(block_);
    }
    BufferLock(const BufferLock &) = delete;
    BufferLock &operator=(const BufferLock &) = delete;
    unsigned char *bytes() const { return bytes_; }

private:
    HGLOBAL block_;
    unsigned char *bytes_;
};

// The stream's registration (stream.cpp), in the order library.cpp calls it.
void RegisterStreamClass();
void RegisterRamStreamGlobals();
