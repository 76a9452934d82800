// What the emulator keeps beside each live host record.
#pragma once

#include "host.h"

namespace zrk {

// Object records: an 80-byte header, then the instance data blocks of the class chain.
constexpr size_t kHeaderSize = 80;
constexpr size_t kMagicOffset = 4;       // 'ZRKO' marks the emulator's object records
constexpr size_t kBlockDataOffset = 24;  // memory blocks: data address (word 6)
constexpr size_t kBlockSizeOffset = 28;  // memory blocks: size in bytes, -1 when unknown (word 7)
constexpr uint32_t kMagic = 0x4F4B525A;

struct Host::Record {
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

// Whether n bytes at p can be read; a NUL-terminated text (at most 64 KiB) from readable memory.
bool Readable(const void *p, size_t n);
bool ReadText(const char *p, std::string &out);
void *ResolverEntry(const char *name);

}  // namespace zrk
