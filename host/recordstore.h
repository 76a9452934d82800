// The live host records (strings, objects, memory blocks, folder items, pictures, graphics): their
// layout, what the emulator keeps beside each, and the store that numbers and frees them.
#pragma once

#include "model.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zrk {

// Object records: an 80-byte header, then the instance data blocks of the class chain.
constexpr size_t kHeaderSize = 80;
constexpr size_t kMagicOffset = 4;       // 'ZRKO' marks the emulator's object records
constexpr size_t kClassOffset = 8;       // the ClassInfo of the object (word 2)
constexpr size_t kBlockDataOffset = 24;  // memory blocks: data address (word 6)
constexpr size_t kBlockSizeOffset = 28;  // memory blocks: size in bytes, -1 when unknown (word 7)
constexpr uint32_t kMagic = 0x4F4B525A;

// Where the data blocks of `cls` and its ancestors end: the size of an instance record. Counted
// wide: a chain of registered classes ends below 4 GiB, one being checked may not.
uint64_t ChainEnd(const ClassInfo *cls);

struct Record {
    RefKind kind = RefKind::Object;
    uint64_t serial = 0;
    int32_t references = 1;
    const ClassInfo *cls = nullptr;  // objects
    char *address = nullptr;         // the record the plug-ins see
    size_t size = 0;
    bool destroying = false;
    // strings: the buffer (length byte, text, zero) lives in `data`
    // memory blocks: data the host allocated itself (never the library's word)
    void *data = nullptr;
    size_t reach = 0;  // the bytes of `data` a block over them may use: a string's all but its zero
    // strings: the bytes `data` holds, the room past the zero being what appends grow into
    size_t capacity = 0;
    // folder items
    bool hasPath = false;
    std::string path;
    // pictures
    HBITMAP bitmap = nullptr;
    HGDIOBJ oldBitmap = nullptr;
    HDC dc = nullptr;
    uint32_t *bits = nullptr;
    int width = 0, height = 0;
    // graphics: the picture it draws into (one reference held)
    Record *picture = nullptr;
};

// Small zero-filled blocks, kept for reuse by size once freed: under Wine one malloc and free
// cost more than all the rest of making a host string and dropping it. Each block carries its
// size class in the 8 bytes before it; larger blocks come from calloc with the same header.
class SmallBlocks {
public:
    SmallBlocks() = default;
    ~SmallBlocks();
    SmallBlocks(const SmallBlocks &) = delete;
    SmallBlocks &operator=(const SmallBlocks &) = delete;

    void *Alloc(size_t size);  // nullptr when memory runs out
    void Free(void *p);
    // `p` with room for `size` bytes, moved only when it must be (a larger block is resized in
    // place where the system can): its bytes kept, those past them not cleared; nullptr when
    // memory runs out, and `p` as it was.
    void *Grow(void *p, size_t size);

private:
    static constexpr size_t kClasses = 5;  // 16, 32, 64, 128 and 256 bytes
    std::vector<void *> spare_[kClasses];
};

// Data buffers handed to plug-ins (string buffers, memory block data). Guarded, each ends flush
// against a no-access page.
class DataHeap {
public:
    DataHeap() = default;
    ~DataHeap();
    DataHeap(const DataHeap &) = delete;
    DataHeap &operator=(const DataHeap &) = delete;

    void SetGuarded(bool on) { guarded_ = on; }
    void *Alloc(size_t size);  // zero-filled; nullptr when memory runs out
    void Free(void *p);
    // What SmallBlocks::Grow does; nullptr for a guarded buffer, which must end at its guard.
    void *Grow(void *p, size_t size);
    // The guarded buffer whose no-access page holds `address` (its start and size); false when no
    // guard page holds it.
    bool GuardedBefore(const void *address, const void *&data, size_t &size) const;

private:
    void *AllocGuarded(size_t size);

    bool guarded_ = false;
    SmallBlocks blocks_;
    std::map<void *, std::pair<void *, size_t>> guardedBlocks_;  // data -> (region, bytes with guard)
    std::map<size_t, std::vector<void *>> spareGuarded_;         // freed regions by body size
};

// The live records by the address plug-ins see: open addressing over a table twice as large as
// what it holds, so that finding a reference (every lock, release and check of a plug-in's
// argument) takes a step or two.
class AddressTable {
public:
    Record *Find(const void *address) const;
    void Insert(Record *r);
    void Erase(const void *address);
    size_t Count() const { return count_; }
    template <class F> void ForEach(F f) const {
        for (Record *r : slots_)
            if (r) f(r);
    }

private:
    size_t Home(const void *address) const;
    void Grow();

    std::vector<Record *> slots_;  // null: empty
    size_t count_ = 0;
};

// Every live record by the address plug-ins see, numbered in the order they were made.
class RecordStore {
public:
    RecordStore() = default;
    ~RecordStore();  // whatever is still alive is freed without running library code
    RecordStore(const RecordStore &) = delete;
    RecordStore &operator=(const RecordStore &) = delete;

    // A new record of `size` zero-filled bytes; nullptr when memory runs out.
    Record *Add(RefKind kind, size_t size);
    // Its bitmap, data buffer and bytes freed; `r` is gone afterwards.
    void Free(Record *r);
    Record *Find(const void *address) const;
    Record *FindKind(const void *address, RefKind kind) const;  // nullptr for another kind
    // The bytes from `p` to the end of the live record, string text or block data that holds it;
    // -1 when none does.
    int64_t ReachFrom(const void *p) const;

    uint64_t Mark() const { return serial_; }
    size_t Count() const { return live_.Count(); }
    // The records made after `mark`, one line each; "" when none.
    std::string LiveSince(uint64_t mark) const;
    // "string "abc"", "object ProbeZRK": a record as LiveSince names it.
    static std::string Describe(const Record &r);
    // What the no-access page at `address` guards, as "N bytes past the end of ..."; "" when it
    // is not a guard page of a live record's buffer.
    std::string GuardHit(const void *address) const;
    // Objects of the classes of `plugin`.
    std::vector<const Record *> ObjectsOf(const Plugin *plugin) const;

    DataHeap heap;

private:
    void Release(Record &r);

    AddressTable live_;
    SmallBlocks records_;                        // the records the plug-ins see
    std::vector<std::unique_ptr<Record>> made_;  // every record ever made, live or spare
    std::vector<Record *> spare_;                // freed, to be made again
    uint64_t serial_ = 0;
};

}  // namespace zrk
