// String tools: the case-folding hash, encoding tags, four-character codes, clones and XOR.
#include "utilities.h"

#include <cstring>

namespace {

int32_t GetHash32(REALstring s) {
    const unsigned char *text = StringText(s);
    uint32_t n = uint32_t(StringLength(s));
    uint32_t h = n + 1;
    for (uint32_t i = 0; i < n; i++) {
        uint32_t x = text[i];
        if (x >= 'A' && x <= 'Z') x += 'a' - 'A';
        h = x ^ ((h << 3) | (h >> 29));
    }
    return int32_t(h);
}

int32_t GetEncodingOfString(REALstring s) {
    if (!s) return 0;
    return int32_t(REALGetStringEncoding(s));
}

void SetEncodingOfString(REALstring s, int32_t encoding) {
    if (!s) return;
    REALSetStringEncoding(s, uint32_t(encoding));
}

REALstring StringFromOSType(int32_t code) {
    uint32_t c = uint32_t(code);
    unsigned char bytes[4] = {(unsigned char)(c >> 24), (unsigned char)(c >> 16), (unsigned char)(c >> 8),
                              (unsigned char)c};
    uint32_t encoding = (c & 0x80808080u) ? kEncodingMacRoman : kEncodingASCII;
    return StringFromBytes(bytes, 4, encoding);
}

int32_t OSTypeFromString(REALstring s) {
    uint32_t code = 0x20202020u;
    if (!s) return int32_t(code);
    StringRef converted(REALConvertString(s, kEncodingMacRoman));
    REALstring source = converted ? converted.get() : s;
    const unsigned char *text = StringText(source);
    int32_t n = StringLength(source);
    for (int32_t i = 0; i < n && i < 4; i++) {
        unsigned shift = 24u - 8u * unsigned(i);
        code = (code & ~(0xFFu << shift)) | (uint32_t(text[i]) << shift);
    }
    return int32_t(code);
}

REALstring CloneString(REALstring s) {
    if (!s) return nullptr;
    return StringFromBytes(StringText(s), StringLength(s), REALGetStringEncoding(s));
}

REALstring BitwiseXORStringBytes(REALstring s, int32_t v) {
    int32_t n = StringLength(s);
    if (n <= 0) return nullptr;
    GlobalBlock block{SIZE_T(n) + 4};
    unsigned char *work = block.as<unsigned char>();
    if (!work) return nullptr;
    std::memcpy(work, StringText(s), size_t(n));
    // Only whole groups of four bytes are scrambled; a tail of one to three bytes stays as it was.
    uint32_t key = (uint32_t(v) & 0xFFu) * 0x01010101u;
    for (size_t at = 0; at + 4 <= size_t(n); at += 4) {
        uint32_t group;
        std::memcpy(&group, work + at, 4);
        group ^= key;
        std::memcpy(work + at, &group, 4);
    }
    return StringFromBytes(work, n, kEncodingRaw);
}

// The area's global methods, in four runs of the library's registration order.
const REALmethodDefinition kHashGlobals[] = {
    {FN(GetHash32), nullptr, "GetHash32ZRK(s as string) as integer", 0},
};

// Encoding tags and four-character codes.
const REALmethodDefinition kEncodingGlobals[] = {
    {FN(GetEncodingOfString), nullptr, "GetEncodingOfStringZRK(s as string) as integer", 0},
    {FN(SetEncodingOfString), nullptr, "SetEncodingOfStringZRK(s as string, encoding as integer)", 0},
    {FN(StringFromOSType), nullptr, "StringFromOSTypeZRK(int as integer) as string", 0},
    {FN(OSTypeFromString), nullptr, "OSTypeFromStringZRK(str as string) as integer", 0},
};

const REALmethodDefinition kCloneStringGlobals[] = {
    {FN(CloneString), nullptr, "CloneStringZRK(s as string) as string", 0},
};

const REALmethodDefinition kXorGlobals[] = {
    {FN(BitwiseXORStringBytes), nullptr, "BitwiseXORStringBytesZRK(s as string, v as integer) as string", 0},
};

}  // namespace

void RegisterHashGlobals() { RegisterGlobals(kHashGlobals); }
void RegisterEncodingGlobals() { RegisterGlobals(kEncodingGlobals); }
void RegisterCloneStringGlobals() { RegisterGlobals(kCloneStringGlobals); }
void RegisterXorGlobals() { RegisterGlobals(kXorGlobals); }
