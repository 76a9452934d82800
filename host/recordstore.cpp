// The live record store and the data heap beside it.
#include "recordstore.h"

#include "host.h"

#include <cstdlib>
#include <sstream>

namespace zrk {

constexpr size_t kPage = 4096;

size_t ChainEnd(const ClassInfo *cls) {
    size_t end = kHeaderSize;
    for (; cls; cls = cls->super) end += cls->dataSize;
    return end;
}

// ---- Data buffers ----

DataHeap::~DataHeap() {
    for (auto &sizes : spareGuarded_)
        for (void *base : sizes.second) VirtualFree(base, 0, MEM_RELEASE);
}

void *DataHeap::Alloc(size_t size) { return guarded_ ? AllocGuarded(size) : std::calloc(size ? size : 1, 1); }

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
    auto it = guardedBlocks_.find(p);
    if (it == guardedBlocks_.end()) {
        std::free(p);
        return;
    }
    spareGuarded_[it->second.second - kPage].push_back(it->second.first);
    guardedBlocks_.erase(it);
}

// ---- Records ----

RecordStore::~RecordStore() {
    for (auto &entry : live_) Release(*entry.second);
    live_.clear();
}

void RecordStore::Release(Record &r) {
    if (r.kind == RefKind::Picture && r.dc) {
        SelectObject(r.dc, r.oldBitmap);
        DeleteDC(r.dc);
        DeleteObject(r.bitmap);
    }
    if (r.data) heap.Free(r.data);
    std::free(r.address);
}

Record *RecordStore::Add(RefKind kind, size_t size) {
    auto r = std::make_unique<Record>();
    r->kind = kind;
    r->serial = ++serial_;
    r->size = size;
    r->address = static_cast<char *>(std::calloc(1, size));
    if (!r->address) return nullptr;
    Record *raw = r.get();
    live_[raw->address] = std::move(r);
    return raw;
}

void RecordStore::Free(Record *r) {
    auto it = live_.find(r->address);
    Release(*r);
    live_.erase(it);
}

Record *RecordStore::Find(const void *address) const {
    auto it = live_.find(address);
    return it == live_.end() ? nullptr : it->second.get();
}

Record *RecordStore::FindKind(const void *address, RefKind kind) const {
    Record *r = Find(address);
    return r && r->kind == kind ? r : nullptr;
}

int64_t RecordStore::ReachFrom(const void *p) const {
    auto within = [p](const void *start, size_t n) {
        uintptr_t a = uintptr_t(p), b = uintptr_t(start);
        return a >= b && a - b < n ? int64_t(n - (a - b)) : int64_t(-1);
    };
    for (auto &entry : live_) {
        const Record &r = *entry.second;
        int64_t reach = within(r.address, r.size);
        if (reach < 0 && r.data) reach = within(r.data, r.reach);
        if (reach >= 0) return reach;
    }
    return -1;
}

std::string RecordStore::LiveSince(uint64_t mark) const {
    std::ostringstream out;
    static const char *const names[] = {"string",      "object",  "memory block",
                                        "folder item", "picture", "graphics"};
    for (auto &entry : live_) {
        const Record *r = entry.second.get();
        if (r->serial <= mark) continue;
        out << names[int(r->kind)] << ' ';
        if (r->kind == RefKind::String)
            out << '"' << Host::Text(reinterpret_cast<REALstring>(r->address)).substr(0, 40) << '"';
        else if (r->cls)
            out << r->cls->name;
        out << " with " << r->references << " reference(s)\n";
    }
    return out.str();
}

std::vector<const Record *> RecordStore::ObjectsOf(const Plugin *plugin) const {
    std::vector<const Record *> out;
    for (auto &entry : live_)
        if (entry.second->cls && entry.second->cls->plugin == plugin) out.push_back(entry.second.get());
    return out;
}

}  // namespace zrk
