// The live host records (strings, objects, memory blocks, folder items, pictures, graphics): their
// layout, what the emulator keeps beside each, and the store that numbers and frees them.
#pragma once

#include "model.h"

#include <cstdint>
#include <cstring>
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
// The words at the head of a record that the host writes and plug-ins only read: all four of a
// string's record, the first eight of an object's (the reference count, the mark, the class, a
// block's data address and size, and zeros).
constexpr size_t kStringHeadWords = 4, kObjectHeadWords = 8;

// Where the data blocks of `cls` and its ancestors end: the size of an instance record. Counted
// wide: a chain of registered classes ends below 4 GiB, one being checked may not.
uint64_t ChainEnd(const ClassInfo *cls);

// RecordStore::Reset sets every field as written here: a field added here is added there.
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
    size_t reach = 0;  // the bytes of `data` a block over them may read: a string's all, its zero too
    // The head words as the host last wrote them; after a plug-in call the record must still hold
    // them. A block made as an instance (not by newMemoryBlock or PtrToMemoryBlock) leaves its data
    // word to its plug-in, which has no other way to point the block at its bytes.
    uint32_t head[kObjectHeadWords] = {};
    bool looseData = false;
    bool live = false;
    size_t index = 0;  // in the store's list of live records
    bool watched = false;
    size_t watchIndex = 0;  // in the store's list of the records checked after each call
    // Memory blocks of unknown size: the data address the block was last used over, and the live
    // record that held it then (nullptr: none did); the block reaches into that record while it lives.
    bool overKnown = false;
    const void *over = nullptr;
    const Record *overRecord = nullptr;
    uint64_t overSerial = 0;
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

// Sets the head word at `offset` of the record, and the host's copy of it.
inline void KeepWord(Record &r, size_t offset, uint32_t value) {
    std::memcpy(r.address + offset, &value, 4);
    r.head[offset / 4] = value;
}
// Whether any of the first n head words differs from the host's copy: one pass, no branch per
// word, since it runs for every live record after every call.
template <size_t n> inline bool Differs(const Record &r) {
    uint32_t words[n], changed = 0;
    std::memcpy(words, r.address, sizeof words);
    for (size_t i = 0; i < n; i++) changed |= words[i] ^ r.head[i];
    return changed != 0;
}
inline bool Changed(const Record &r) {
    return r.kind == RefKind::String ? Differs<kStringHeadWords>(r) : Differs<kObjectHeadWords>(r);
}
// The head words of `r` that no longer hold what the host wrote (bit i: word i); 0 when none.
inline uint32_t Overwritten(const Record &r) {
    if (!Changed(r)) return 0;
    uint32_t words[kObjectHeadWords], bits = 0;
    size_t n = r.kind == RefKind::String ? kStringHeadWords : kObjectHeadWords;
    std::memcpy(words, r.address, n * 4);
    for (size_t i = 0; i < n; i++) bits |= uint32_t(words[i] != r.head[i]) << i;
    return bits;
}
// The head words written back as the host had them.
void Restore(Record &r);
// A string record's text as the host made it, whatever its record's words now say.
std::string TextOf(const Record &r);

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
    // The live record whose own bytes, string buffer or block data hold `p`; nullptr when none does.
    const Record *Holding(const void *p) const;
    // Whether every live record still holds its head words as the host wrote them: the check after
    // every plug-in call, kept to one pass over the records.
    bool AllIntact() const {
        for (const Record *r : watched_)
            if (Changed(*r)) return false;
        return true;
    }
    // The records checked after each call: every object, and every string unless only handed
    // strings are watched (then those a plug-in was handed or made).
    const std::vector<Record *> &Watched() const { return watched_; }
    void Watch(Record *r) {
        if (r->watched) return;
        r->watched = true;
        r->watchIndex = watched_.size();
        watched_.push_back(r);
    }
    bool watchEveryString = true;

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
    static void Reset(Record &r);  // kind, size and address are set by Add

    AddressTable live_;
    std::vector<Record *> list_;                 // the same records, side by side
    std::vector<Record *> watched_;              // those checked after each call
    SmallBlocks records_;                        // the records the plug-ins see
    std::vector<std::unique_ptr<Record>> made_;  // every record ever made, live or spare
    std::vector<Record *> spare_;                // freed, to be made again
    uint64_t serial_ = 0;
};

}  // namespace zrk
