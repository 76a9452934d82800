// The emulated host: making, counting and freeing host records, and reading host values.
#include "host.h"

#include "entries.h"
#include "fault.h"
#include "recordstore.h"

#include <winsock.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace zrk {

static Host *gCurrent = nullptr;

bool IsHostClass(const std::string &name) {
    for (const HostClass &c : kHostClasses)
        if (name == c.name) return true;
    return false;
}

Host::Host(double version) : version_(version), records_(std::make_unique<RecordStore>()) {
    previous_ = gCurrent;
    gCurrent = this;
    for (const HostClass &c : kHostClasses) {
        auto info = std::make_unique<ClassInfo>();
        info->name = c.name;
        info->hostClass = true;
        info->dataOffset = kHeaderSize;
        classes_.push_back(std::move(info));
    }
    WSADATA wsa;
    WSAStartup(MAKEWORD(1, 1), &wsa);
}

Host::~Host() {
    records_.reset();  // before the libraries go: nothing of theirs runs
    // A library's own code runs as it goes, and may never return: a time limit names it.
    for (auto &p : plugins_)
        if (p->module) {
            NowRunning running("the unloading of " + p->path);
            FreeLibrary(p->module);
        }
    WSACleanup();
    gCurrent = previous_;
}

Host &Host::Current() { return *gCurrent; }
Host *Host::Active() { return gCurrent; }
void Host::AfterCall(const void *fn) {
    if (gCurrent) gCurrent->CheckRecords(fn);
}

void Host::Violation(const std::string &what) { violations.push_back(what); }

bool Host::ShouldFail(const char *entry) {
    auto it = faults_.find(entry);
    if (it == faults_.end()) return false;
    if (--it->second > 0) return false;
    faults_.erase(it);
    return true;
}

const std::vector<std::string> &Host::FailingEntries() {
    static const std::vector<std::string> entries = {
        "PluginNewInstance", "REALBuildString",        "newMemoryBlock", "PtrToMemoryBlock",
        "REALConvertString", "REALpathFromFolderItem", "newPicture",     "pluginPictureGraphicsGetter"};
    return entries;
}

void Host::FailCall(const std::string &entry, int nth) { faults_[entry] = nth < 1 ? 1 : nth; }

int Host::CallsBeforeFault(const std::string &entry) const {
    auto it = faults_.find(entry);
    return it == faults_.end() ? 0 : it->second;
}

void Host::SetGuarded(bool on) { records_->heap.SetGuarded(on); }

std::string Host::GuardHit(const void *address) const { return records_->GuardHit(address); }

int Host::RefOffset() const {
    if (!(version_ >= 5.0)) return 0;  // also when the version is not a number
    return version_ < 5.4 ? 16 : 12;
}

// ---- Records ----

Record *Host::Find(const void *ref) const { return records_->Find(ref); }

std::string Host::Describe(const void *ref) const {
    const Record *r = Find(ref);
    return r ? RecordStore::Describe(*r) : "a reference that is not alive";
}

Record *Host::FindKind(const void *ref, RefKind kind) const { return records_->FindKind(ref, kind); }

bool Host::IsLive(const void *ref) const { return Find(ref) != nullptr; }

bool Host::IsString(const void *ref) const { return FindKind(ref, RefKind::String) != nullptr; }

int32_t Host::RefCount(const void *ref) const {
    Record *r = Find(ref);
    return r ? r->references : -1;
}

uint64_t Host::Mark() const { return records_->Mark(); }

size_t Host::LiveCount() const { return records_->Count(); }

std::string Host::LiveSince(uint64_t mark) const { return records_->LiveSince(mark); }

REALstring Host::MakeString(const void *bytes, int length, uint32_t encoding) {
    Record *r = records_->Add(RefKind::String, sizeof(REALstringRecord));
    if (!r) return nullptr;
    unsigned char *buffer = static_cast<unsigned char *>(records_->heap.Alloc(size_t(length) + 2));
    if (!buffer) {
        records_->Free(r);
        return nullptr;
    }
    buffer[0] = static_cast<unsigned char>(length > 255 ? 255 : length);
    if (length) std::memcpy(buffer + 1, bytes, size_t(length));
    buffer[length + 1] = 0;
    r->data = buffer;
    r->reach = size_t(length) + 2;
    r->capacity = size_t(length) + 2;
    // The four words at once, in the record's order: a host string is made for every value a
    // script computes.
    static_assert(offsetof(REALstringRecord, buffer) == 4 && offsetof(REALstringRecord, length) == 12,
                  "a string record is references, buffer, encoding, length");
    uint32_t head[kStringHeadWords] = {1, uint32_t(uintptr_t(buffer)), encoding, uint32_t(length)};
    std::memcpy(r->head, head, sizeof head);
    std::memcpy(r->address, head, sizeof head);
    if (InPluginCall()) records_->Watch(r);
    if (onReference) onReference(r->address, +1);
    return reinterpret_cast<REALstring>(r->address);
}

bool Host::AppendToString(REALstring s, const void *bytes, size_t length, uint32_t encoding) {
    Record *r = FindKind(s, RefKind::String);
    REALstringRecord *record = reinterpret_cast<REALstringRecord *>(s);
    if (!r || r->references != 1 || !r->data || record->buffer != r->data) return false;
    size_t had = r->reach - 2;  // the host's own count: a plug-in may have written the record's
    if (length > 0x7FFFFFF0u - had) return false;
    size_t total = had + length, need = total + 2;
    unsigned char *buffer = static_cast<unsigned char *>(r->data);
    // The bytes may be the string's own (s = s + s): found again where the buffer moves to.
    uintptr_t from = uintptr_t(bytes), start = uintptr_t(buffer);
    bool own = from >= start && from - start < r->capacity;
    if (need > r->capacity) {
        size_t room = r->capacity + r->capacity / 2;
        if (room < need || room > 0x7FFFFFFFu) room = need;
        void *grown = records_->heap.Grow(buffer, room);
        if (!grown) return false;
        if (own) bytes = static_cast<unsigned char *>(grown) + (from - start);
        buffer = static_cast<unsigned char *>(grown);
        r->data = buffer;
        r->capacity = room;
        record->buffer = buffer;
    }
    if (length) std::memmove(buffer + 1 + had, bytes, length);
    buffer[0] = static_cast<unsigned char>(total > 255 ? 255 : total);
    buffer[total + 1] = 0;
    r->reach = total + 2;
    // The record's words and the copy the check after each call holds them to, alike.
    record->length = int32_t(total);
    record->encoding = encoding;
    uint32_t head[kStringHeadWords] = {1, uint32_t(uintptr_t(buffer)), encoding, uint32_t(total)};
    std::memcpy(r->head, head, sizeof head);
    return true;
}

// Instances are records of the kind of the host class at the root of their chain.
static RefKind KindOf(const ClassInfo *cls) {
    while (cls->super) cls = cls->super;
    if (cls->hostClass)
        for (const HostClass &c : kHostClasses)
            if (cls->name == c.name) return c.kind;
    return RefKind::Object;
}

REALobject Host::MakeObject(const ClassInfo *cls) {
    Record *r = records_->Add(KindOf(cls), size_t(ChainEnd(cls)));
    if (!r) return nullptr;
    r->cls = cls;
    KeepWord(*r, kMagicOffset, kMagic);
    KeepWord(*r, kClassOffset, uint32_t(uintptr_t(cls)));
    KeepWord(*r, size_t(RefOffset()), 1);
    if (r->kind == RefKind::MemoryBlock) {
        KeepWord(*r, kBlockSizeOffset, uint32_t(-1));
        r->looseData = true;  // until the host points it at data itself
    }
    REALobject o = reinterpret_cast<REALobject>(r->address);
    if (onReference) onReference(o, +1);
    // Constructors run from the base class down.
    std::vector<const ClassInfo *> chain;
    for (const ClassInfo *c = cls; c; c = c->super) chain.push_back(c);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        if ((*it)->constructor) Call<void>((*it)->constructor, o);
    return o;
}

REALmemoryBlock Host::MakeBlock(int size, const void *external) {
    REALobject o = MakeObject(FindClass("MemoryBlock"));
    if (!o) return nullptr;
    Record *r = Find(o);
    void *data = const_cast<void *>(external);
    if (!external) {
        data = r->data = records_->heap.Alloc(size_t(size));
        if (!data) {
            Destroy(r);
            return nullptr;
        }
        r->reach = size_t(size);
    }
    KeepWord(*r, kBlockDataOffset, uint32_t(uintptr_t(data)));
    KeepWord(*r, kBlockSizeOffset, uint32_t(external ? -1 : size));
    r->looseData = false;
    if (external) Over(*r, external);
    return o;
}

REALfolderItem Host::MakeFolderItem(const char *path) {
    REALobject o = MakeObject(FindClass("folderitem"));
    if (o && path) {
        Find(o)->hasPath = true;
        Find(o)->path = path;
    }
    return o;
}

REALpicture Host::MakePicture(int width, int height) {
    REALobject o = MakeObject(FindClass("picture"));
    if (!o) return nullptr;
    Record *r = Find(o);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void *bits = nullptr;
    r->bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    r->dc = r->bitmap ? CreateCompatibleDC(nullptr) : nullptr;
    if (!r->bitmap || !r->dc) {
        if (r->bitmap) DeleteObject(r->bitmap);
        r->bitmap = nullptr;
        Destroy(r);
        return nullptr;
    }
    r->oldBitmap = SelectObject(r->dc, r->bitmap);
    r->bits = static_cast<uint32_t *>(bits);
    r->width = width;
    r->height = height;
    return o;
}

REALgraphics Host::MakeGraphics(REALpicture picture) {
    Record *p = FindKind(picture, RefKind::Picture);
    if (!p || !p->dc) return nullptr;
    REALobject g = MakeObject(FindClass("graphics"));
    if (!g) return nullptr;
    Find(g)->picture = p;
    Lock(picture);
    return g;
}

void Host::Destroy(Record *r) {
    if (r->destroying) return;
    r->destroying = true;
    if (r->kind != RefKind::String && r->cls) {
        REALobject o = reinterpret_cast<REALobject>(r->address);
        for (const ClassInfo *c = r->cls; c; c = c->super)
            if (c->destructor) Call<void>(c->destructor, o);
    }
    Record *picture = r->picture;
    records_->Free(r);
    if (picture) Release(picture->address);
}

// The count kept in the record itself, where the libraries read it.
void Host::StoreReferences(Record *r) {
    size_t at = r->kind == RefKind::String ? offsetof(REALstringRecord, references) : size_t(RefOffset());
    KeepWord(*r, at, uint32_t(r->references));
}

void Host::Lock(const void *ref) {
    Record *r = Find(ref);
    if (!r) {
        if (ref) Violation("lock of an unknown reference");
        return;
    }
    r->references++;
    StoreReferences(r);
    if (onReference) onReference(ref, +1);
}

void Host::Release(const void *ref) {
    if (!ref) return;
    Record *r = Find(ref);
    if (!r) {
        Violation("release of an unknown or dead reference");
        return;
    }
    if (r->references <= 0) {
        Violation("release of a reference being destroyed");
        return;
    }
    if (onReference) onReference(ref, -1);  // told while the record can still be described
    r->references--;
    StoreReferences(r);
    if (r->references == 0) Destroy(r);
}

// ---- Values for tests ----

REALobject Host::NewInstance(const std::string &className) { return NewInstance(FindClass(className)); }

REALobject Host::NewInstance(const ClassInfo *cls) { return cls ? MakeObject(cls) : nullptr; }

REALstring Host::NewString(const std::string &bytes, uint32_t encoding) {
    return MakeString(bytes.data(), int(bytes.size()), encoding);
}

REALstring Host::NewString(const char *bytes, size_t n, uint32_t encoding) {
    return MakeString(bytes, int(n), encoding);
}

REALmemoryBlock Host::NewMemoryBlock(int size) { return MakeBlock(size < 0 ? 0 : size, nullptr); }

REALmemoryBlock Host::NewMemoryBlock(const std::string &bytes) {
    REALmemoryBlock b = MakeBlock(int(bytes.size()), nullptr);
    if (b && !bytes.empty()) std::memcpy(BlockData(b), bytes.data(), bytes.size());
    return b;
}

REALmemoryBlock Host::BlockOver(const void *data) { return MakeBlock(-1, data); }
REALfolderItem Host::NewFolderItem(const std::string &path) {
    REALfolderItem item = MakeFolderItem(path.c_str());
    // Byte for byte: a host's path may hold a NUL, which the libraries must not read past.
    if (item) Find(item)->path = path;
    return item;
}
REALfolderItem Host::NewFolderItemWithoutPath() { return MakeFolderItem(nullptr); }
REALpicture Host::NewPicture(int width, int height) { return MakePicture(width, height); }
REALgraphics Host::GraphicsOf(REALpicture picture) { return MakeGraphics(picture); }

std::string Host::Text(REALstring s) {
    return std::string(reinterpret_cast<const char *>(StringText(s)), size_t(StringLength(s)));
}

uint32_t Host::Encoding(REALstring s) {
    return s ? reinterpret_cast<const REALstringRecord *>(s)->encoding : 0;
}

std::string Host::PathOf(REALfolderItem item) const {
    Record *r = FindKind(item, RefKind::FolderItem);
    return r ? r->path : std::string();
}

void *Host::BlockData(REALmemoryBlock b) const {
    Record *r = FindKind(b, RefKind::MemoryBlock);
    void *data = nullptr;
    if (r) std::memcpy(&data, r->address + kBlockDataOffset, 4);
    return data;
}

int Host::BlockSize(REALmemoryBlock b) const {
    Record *r = FindKind(b, RefKind::MemoryBlock);
    int32_t size = 0;
    if (r) std::memcpy(&size, r->address + kBlockSizeOffset, 4);
    return size;
}

// The record that held `data` when the block was first used over it (or made over it): a block
// reaches into a record only while that record lives, never into one made later in its place.
void Host::Over(Record &block, const void *data) const {
    block.overKnown = true;
    block.over = data;
    block.overRecord = records_->Holding(data);
    block.overSerial = block.overRecord ? block.overRecord->serial : 0;
}

Host::Reach Host::BlockReach(REALmemoryBlock b, size_t offset, size_t n, bool write) const {
    Record *block = FindKind(b, RefKind::MemoryBlock);
    const char *data = static_cast<const char *>(BlockData(b));
    if (!block || !data) return Reach::Outside;
    int size = BlockSize(b);
    if (size >= 0) return offset <= size_t(size) && n <= size_t(size) - offset ? Reach::Yes : Reach::Outside;
    if (uintptr_t(data) + offset < uintptr_t(data)) return Reach::Outside;
    if (!block->overKnown || block->over != data) Over(*block, data);
    if (const Record *r = block->overRecord) {
        if (!r->live || r->serial != block->overSerial) return Reach::Freed;
        return Within(*r, data + offset, n, write);
    }
    // Memory the emulator did not make: what the system lets be read, and nothing to write, since
    // it may hold anything of the process (the entry pointers of a plug-in, the C run time's data).
    if (write) return Reach::NoRecord;
    return Readable(data + offset, n) ? Reach::Yes : Reach::Outside;
}

// The n bytes at `at` inside `r`: its own bytes or the string text or block data it holds. A
// record's head (a string's whole record, an object's header) is the host's to write; a string's
// closing zero is read, never written, so that the text stays a C string to every plug-in.
Host::Reach Host::Within(const Record &r, const char *at, size_t n, bool write) {
    uint64_t from = uintptr_t(at), to = from + n;
    auto in = [&](const void *start, uint64_t bytes) {
        return from >= uintptr_t(start) && to <= uintptr_t(start) + bytes;
    };
    bool string = r.kind == RefKind::String;
    if (in(r.address, r.size)) {
        size_t head = string ? r.size : std::min(r.size, kHeaderSize);
        return !write || from >= uintptr_t(r.address) + head ? Reach::Yes : Reach::HostWords;
    }
    if (!r.data || !in(r.data, r.reach)) return Reach::Outside;
    return !write || !string || to < uintptr_t(r.data) + r.reach ? Reach::Yes : Reach::Outside;
}

bool Host::BlockReaches(REALmemoryBlock b, size_t offset, size_t n, bool write) const {
    return BlockReach(b, offset, n, write) == Reach::Yes;
}

std::string Host::BlockBytes(REALmemoryBlock b) const {
    int size = BlockSize(b);
    void *data = BlockData(b);
    return size > 0 && data ? std::string(static_cast<const char *>(data), size_t(size)) : std::string();
}

uint32_t Host::Pixel(REALpicture picture, int x, int y) const {
    Record *r = FindKind(picture, RefKind::Picture);
    if (!r || !r->bits || x < 0 || y < 0 || x >= r->width || y >= r->height) return 0xFFFFFFFF;
    GdiFlush();
    return r->bits[size_t(y) * size_t(r->width) + size_t(x)] & 0x00FFFFFF;
}

const uint32_t *Host::PixelBits(REALpicture picture, int *width, int *height) const {
    Record *r = FindKind(picture, RefKind::Picture);
    if (width) *width = r ? r->width : 0;
    if (height) *height = r ? r->height : 0;
    GdiFlush();
    return r ? r->bits : nullptr;
}

HDC Host::DCOf(REALgraphics g) const {
    Record *r = FindKind(g, RefKind::Graphics);
    return r && r->picture ? r->picture->dc : nullptr;
}

}  // namespace zrk
