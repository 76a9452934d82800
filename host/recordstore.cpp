// The live record store and the data heap beside it.
#include "recordstore.h"

#include "host.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace zrk {

constexpr size_t kPage = 4096;

uint64_t ChainEnd(const ClassInfo *cls) {
    uint64_t end = kHeaderSize;
    for (; cls; cls = cls->super) end += cls->dataSize;
    return end;
}

// ---- Head words ----

void Restore(Record &r) {
    uint32_t bits = Overwritten(r);
    for (size_t i = 0; i < kObjectHeadWords; i++)
        if (bits & (1u << i)) std::memcpy(r.address + 4 * i, &r.head[i], 4);
}

std::string TextOf(const Record &r) {
    return r.data && r.reach >= 2 ? std::string(static_cast<const char *>(r.data) + 1, r.reach - 2) : "";
}

// ---- Small blocks ----

namespace {

constexpr size_t kHeader = 8;  // keeps the blocks 8-byte aligned
constexpr uint32_t kLarge = 0xFFFFFFFF;

uint32_t ClassOf(size_t size) {
    uint32_t c = 0;
    for (size_t fits = 16; c < 5 && size > fits; fits *= 2) c++;
    return c < 5 ? c : kLarge;
}

}  // namespace

SmallBlocks::~SmallBlocks() {
    for (auto &spare : spare_)
        for (void *p : spare) std::free(static_cast<char *>(p) - kHeader);
}

void *SmallBlocks::Alloc(size_t size) {
    uint32_t c = ClassOf(size);
    size_t bytes = c == kLarge ? size : size_t(16) << c;
    char *block = nullptr;
    if (c != kLarge && !spare_[c].empty()) {
        block = static_cast<char *>(spare_[c].back()) - kHeader;
        spare_[c].pop_back();
        std::memset(block + kHeader, 0, bytes);
    } else {
        if (bytes > SIZE_MAX - kHeader) return nullptr;
        block = static_cast<char *>(std::calloc(1, bytes + kHeader));
        if (!block) return nullptr;
    }
    std::memcpy(block, &c, sizeof c);
    return block + kHeader;
}

void SmallBlocks::Free(void *p) {
    if (!p) return;
    char *block = static_cast<char *>(p) - kHeader;
    uint32_t c;
    std::memcpy(&c, block, sizeof c);
    if (c < kClasses)
        spare_[c].push_back(p);
    else
        std::free(block);
}

void *SmallBlocks::Grow(void *p, size_t size) {
    char *block = static_cast<char *>(p) - kHeader;
    uint32_t c;
    std::memcpy(&c, block, sizeof c);
    if (c == kLarge) {
        // Past the system heap's own step (about half a megabyte under Wine) every block is a
        // mapping of its own: resizing it keeps the pages it has instead of copying them all.
        if (size > SIZE_MAX - kHeader) return nullptr;
        if (ClassOf(size) != kLarge) return p;  // never shrunk into a size class
        char *grown = static_cast<char *>(std::realloc(block, size + kHeader));
        return grown ? grown + kHeader : nullptr;
    }
    size_t had = size_t(16) << c;
    if (size <= had) return p;
    void *moved = Alloc(size);
    if (!moved) return nullptr;
    std::memcpy(moved, p, had);
    Free(p);
    return moved;
}

// ---- Data buffers ----

DataHeap::~DataHeap() {
    for (auto &sizes : spareGuarded_)
        for (void *base : sizes.second) VirtualFree(base, 0, MEM_RELEASE);
}

void *DataHeap::Alloc(size_t size) { return guarded_ ? AllocGuarded(size) : blocks_.Alloc(size ? size : 1); }

void *DataHeap::AllocGuarded(size_t size) {
    size_t body = (size + kPage - 1) / kPage * kPage;
    if (body == 0) body = kPage;
    // Regions are kept for reuse: reserving and protecting pages is slow under Wine.
    char *base = nullptr;
    auto spare = spareGuarded_.find(body);
    if (spare != spareGuarded_.end() && !spare->second.empty()) {
        base = static_cast<char *>(spare->second.back());
        spare->second.pop_back();
        std::memset(base, 0, body);
    } else {
        base = static_cast<char *>(
            VirtualAlloc(nullptr, body + kPage, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
        if (!base) return nullptr;
        DWORD old;
        VirtualProtect(base + body, kPage, PAGE_NOACCESS, &old);
    }
    char *p = base + body - size;
    guardedBlocks_[p] = {base, body + kPage};
    return p;
}

void DataHeap::Free(void *p) {
    auto it = guardedBlocks_.empty() ? guardedBlocks_.end() : guardedBlocks_.find(p);
    if (it == guardedBlocks_.end()) return blocks_.Free(p);
    spareGuarded_[it->second.second - kPage].push_back(it->second.first);
    guardedBlocks_.erase(it);
}

void *DataHeap::Grow(void *p, size_t size) {
    if (guarded_ || guardedBlocks_.count(p)) return nullptr;
    return blocks_.Grow(p, size ? size : 1);
}

bool DataHeap::GuardedBefore(const void *address, const void *&data, size_t &size) const {
    uintptr_t a = uintptr_t(address);
    for (auto &b : guardedBlocks_) {
        uintptr_t guard = uintptr_t(b.second.first) + b.second.second - kPage;
        if (a < guard || a - guard >= kPage) continue;
        data = b.first;
        size = guard - uintptr_t(b.first);
        return true;
    }
    return false;
}

// ---- The table of live records ----

size_t AddressTable::Home(const void *address) const {
    // Records are at least 8-byte aligned: the low bits say nothing.
    return (uint32_t(uintptr_t(address) >> 3) * 2654435761u) & (slots_.size() - 1);
}

Record *AddressTable::Find(const void *address) const {
    if (slots_.empty() || !address) return nullptr;
    for (size_t i = Home(address);; i = (i + 1) & (slots_.size() - 1)) {
        Record *r = slots_[i];
        if (!r || r->address == address) return r;
    }
}

void AddressTable::Grow() {
    std::vector<Record *> old = std::move(slots_);
    slots_.assign(old.empty() ? 64 : old.size() * 2, nullptr);
    count_ = 0;
    for (Record *r : old)
        if (r) Insert(r);
}

void AddressTable::Insert(Record *r) {
    if (2 * (count_ + 1) > slots_.size()) Grow();
    size_t i = Home(r->address);
    while (slots_[i]) i = (i + 1) & (slots_.size() - 1);
    slots_[i] = r;
    count_++;
}

// Emptied by moving back the records after it that probed past it, so no marker is left.
void AddressTable::Erase(const void *address) {
    size_t mask = slots_.size() - 1, i = Home(address);
    while (slots_[i] && slots_[i]->address != address) i = (i + 1) & mask;
    if (!slots_[i]) return;
    slots_[i] = nullptr;
    count_--;
    for (size_t j = (i + 1) & mask; slots_[j]; j = (j + 1) & mask) {
        size_t home = Home(slots_[j]->address);
        // The record at j may move to i when its home does not lie in (i, j].
        if ((j > i && (home <= i || home > j)) || (j < i && home <= i && home > j)) {
            slots_[i] = slots_[j];
            slots_[j] = nullptr;
            i = j;
        }
    }
}

// ---- Records ----

RecordStore::~RecordStore() {
    live_.ForEach([this](Record *r) { Release(*r); });
}

void RecordStore::Release(Record &r) {
    if (r.kind == RefKind::Picture && r.dc) {
        SelectObject(r.dc, r.oldBitmap);
        DeleteDC(r.dc);
        DeleteObject(r.bitmap);
    }
    if (r.data) heap.Free(r.data);
    records_.Free(r.address);
}

// Every field as a new Record has it, set one by one: a string is made (and a spare record made
// again) for every value a script computes, and building and assigning a whole new Record costs
// as much as the rest of it.
void RecordStore::Reset(Record &r) {
    r.serial = 0;
    r.references = 1;
    r.cls = nullptr;
    r.destroying = false;
    r.data = nullptr;
    r.reach = 0;
    std::memset(r.head, 0, sizeof r.head);
    r.looseData = r.live = r.overKnown = r.watched = false;
    r.index = r.watchIndex = 0;
    r.over = nullptr;
    r.overRecord = nullptr;
    r.overSerial = 0;
    r.hasPath = false;
    r.path.clear();
    r.bitmap = nullptr;
    r.oldBitmap = nullptr;
    r.dc = nullptr;
    r.bits = nullptr;
    r.width = r.height = 0;
    r.picture = nullptr;
}

Record *RecordStore::Add(RefKind kind, size_t size) {
    if (spare_.empty()) {
        made_.push_back(std::make_unique<Record>());
        spare_.push_back(made_.back().get());
    }
    Record *r = spare_.back();
    Reset(*r);
    r->kind = kind;
    r->size = size;
    r->address = static_cast<char *>(records_.Alloc(size));
    if (!r->address) return nullptr;
    spare_.pop_back();
    r->serial = ++serial_;
    r->live = true;
    r->index = list_.size();
    list_.push_back(r);
    if (kind != RefKind::String || watchEveryString) Watch(r);
    live_.Insert(r);
    return r;
}

void RecordStore::Free(Record *r) {
    live_.Erase(r->address);
    list_[r->index] = list_.back();
    list_[r->index]->index = r->index;
    list_.pop_back();
    if (r->watched) {
        watched_[r->watchIndex] = watched_.back();
        watched_[r->watchIndex]->watchIndex = r->watchIndex;
        watched_.pop_back();
    }
    r->live = false;
    Release(*r);
    spare_.push_back(r);
}

Record *RecordStore::Find(const void *address) const { return live_.Find(address); }

Record *RecordStore::FindKind(const void *address, RefKind kind) const {
    Record *r = Find(address);
    return r && r->kind == kind ? r : nullptr;
}

const Record *RecordStore::Holding(const void *p) const {
    auto within = [p](const void *start, size_t n) {
        return uintptr_t(p) >= uintptr_t(start) && uintptr_t(p) - uintptr_t(start) < n;
    };
    for (const Record *r : list_)
        if (within(r->address, r->size) || (r->data && within(r->data, r->reach))) return r;
    return nullptr;
}

std::string RecordStore::Describe(const Record &r) {
    static const char *const names[] = {"string",      "object",  "memory block",
                                        "folder item", "picture", "graphics"};
    std::string text = std::string(names[int(r.kind)]) + ' ';
    if (r.kind == RefKind::String)
        text += '"' + TextOf(r).substr(0, 40) + '"';
    else if (r.cls)
        text += r.cls->name;
    return text;
}

std::string RecordStore::LiveSince(uint64_t mark) const {
    std::ostringstream out;
    std::vector<const Record *> made;  // in the order they were made
    live_.ForEach([&](const Record *r) {
        if (r->serial > mark) made.push_back(r);
    });
    std::sort(made.begin(), made.end(),
              [](const Record *a, const Record *b) { return a->serial < b->serial; });
    for (const Record *r : made) out << Describe(*r) << " with " << r->references << " reference(s)\n";
    return out.str();
}

std::string RecordStore::GuardHit(const void *address) const {
    const void *data = nullptr;
    size_t size = 0;
    if (!heap.GuardedBefore(address, data, size)) return "";
    const Record *owner = nullptr;
    live_.ForEach([&](const Record *r) {
        if (r->data == data) owner = r;
    });
    std::ostringstream out;
    out << uintptr_t(address) - (uintptr_t(data) + size) << " bytes past the end of ";
    if (!owner)
        out << "a buffer of " << size << " bytes the host no longer holds";
    else if (owner->kind == RefKind::String)
        out << "the buffer of string \"" << TextOf(*owner).substr(0, 40) << "\" (" << size
            << " bytes: its length, text and closing zero)";
    else
        out << "the data of a memory block of " << size << " bytes";
    return out.str();
}

std::vector<const Record *> RecordStore::ObjectsOf(const Plugin *plugin) const {
    std::vector<const Record *> out;
    live_.ForEach([&](const Record *r) {
        if (r->cls && r->cls->plugin == plugin) out.push_back(r);
    });
    return out;
}

}  // namespace zrk
