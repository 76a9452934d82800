// The emulator itself: record layouts, reference accounting, conversions, guard pages.
#include "testing.h"

#include "fault.h"
#include "recordstore.h"

#include <cmath>
#include <cstring>
#include <functional>

using zrk::Host;

namespace {

// Stand-ins for registered functions: the words they were handed come back as their result.
int gWordCalls = 0;
uint64_t FirstAndLast(uint32_t a, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t,
                      uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t,
                      uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t x) {
    gWordCalls++;
    return uint64_t(x) << 32 | a;
}
double Halve(double d) {
    gWordCalls++;
    return d / 2;
}

TEST(HostCalls, WordsOfOneCallPaddedWithZeros) {
    std::vector<uint32_t> all(zrk::kMaxWords, 7);
    all.front() = 5;
    all.back() = 9;
    struct Row {
        const char *name;
        std::vector<uint32_t> words;
        uint64_t result;
        int calls;
    } rows[] = {
        {"no words", {}, 0, 1},
        {"one word", {0xDEADBEEF}, 0xDEADBEEF, 1},
        {"every word", all, uint64_t(9) << 32 | 5, 1},
        {"one word too many", std::vector<uint32_t>(zrk::kMaxWords + 1, 3), 0, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        gWordCalls = 0;
        EXPECT_EQ(row.result, zrk::CallWords(FN(FirstAndLast), row.words));
        EXPECT_EQ(row.calls, gWordCalls);
    }
    std::vector<uint32_t> quarter = {0, 0x3FD00000};  // 0.25
    gWordCalls = 0;
    EXPECT_EQ(0.125, zrk::CallWordsDouble(FN(Halve), quarter));
    EXPECT_EQ(0.0, zrk::CallWordsDouble(FN(Halve), std::vector<uint32_t>(zrk::kMaxWords + 1, 0)));
    EXPECT_EQ(1, gWordCalls);
    EXPECT_EQ(0u, zrk::CallWords(nullptr, quarter));
}

TEST(HostCalls, ArgumentsLaidOutAsWords) {
    EXPECT_EQ(uint64_t(0x12345678), zrk::CallFunction<uint64_t>(FN(FirstAndLast), 0x12345678u));
    EXPECT_EQ(0.75, zrk::CallFunction<double>(FN(Halve), 1.5));
    EXPECT_EQ(-2.0, zrk::CallFunction<double>(FN(Halve), -4.0f));
    EXPECT_EQ(1u, zrk::CallFunction<uint32_t>(FN(FirstAndLast), true));
    EXPECT_EQ(0xABCDu, zrk::CallFunction<uint32_t>(FN(FirstAndLast), int64_t(0x1234ABCD0000ABCDLL)));
    EXPECT_TRUE(zrk::CallFunction<bool>(FN(FirstAndLast), 0x100u | 1u));
    EXPECT_FALSE(zrk::CallFunction<bool>(FN(FirstAndLast), 0x100u));
}

TEST(HostRecords, StringRecordLayout) {
    Host h;
    std::string long_text(300, 'x');
    struct Row {
        std::string text;
        unsigned char lengthByte;
    } rows[] = {{"", 0}, {"abc", 3}, {std::string(255, 'y'), 255}, {long_text, 255}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text.size());
        REALstring s = h.NewString(row.text, kEncodingMacRoman);
        const REALstringRecord *r = reinterpret_cast<const REALstringRecord *>(s);
        EXPECT_EQ(r->references, 1);
        EXPECT_EQ(r->encoding, uint32_t(kEncodingMacRoman));
        EXPECT_EQ(r->length, int32_t(row.text.size()));
        EXPECT_EQ(r->buffer[0], row.lengthByte);
        EXPECT_EQ(std::string(reinterpret_cast<char *>(r->buffer + 1), row.text.size()), row.text);
        EXPECT_EQ(r->buffer[row.text.size() + 1], 0);
        h.Lock(s);
        EXPECT_EQ(r->references, 2);
        h.Release(s);
        h.Release(s);
        EXPECT_FALSE(h.IsLive(s));
    }
}

TEST(HostRecords, ObjectReferenceCountSitsWhereTheVersionSays) {
    struct Row {
        double version;
        int offset;
    } rows[] = {{4.5, 0}, {NAN, 0}, {5.0, 16}, {5.3, 16}, {5.4, 12}, {2006.0, 12}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.version);
        Host h(row.version);
        REALobject o = h.NewInstance("object");
        int32_t count;
        h.Lock(o);
        h.Lock(o);
        std::memcpy(&count, reinterpret_cast<char *>(o) + row.offset, 4);
        EXPECT_EQ(count, 3);
        for (int i = 0; i < 3; i++) h.Release(o);
        EXPECT_FALSE(h.IsLive(o));
    }
}

TEST(HostRecords, MemoryBlocks) {
    Host h;
    REALmemoryBlock b = h.NewMemoryBlock(std::string("\x01\x02\x03", 3));
    EXPECT_EQ(h.BlockSize(b), 3);
    char outside[4] = "abc";
    REALmemoryBlock over = h.BlockOver(outside);
    EXPECT_EQ(h.BlockSize(over), -1);
    EXPECT_EQ(h.BlockData(over), outside);
    // The data address sits in one word among the first 20 of the record.
    bool found = false;
    for (int i = 0; i < 20; i++) {
        void *w;
        std::memcpy(&w, reinterpret_cast<char *>(b) + 4 * i, 4);
        found = found || w == h.BlockData(b);
    }
    EXPECT_TRUE(found);
    // A library may point the data word elsewhere; the host still frees only its own data.
    std::memcpy(reinterpret_cast<char *>(b) + zrk::kBlockDataOffset, &over, 4);
    h.Release(b);
    h.Release(over);
    EXPECT_TRUE(h.violations.empty());
}

// A block that records no size reaches into the live record that holds its data: a string's text
// with its closing zero (read, not written), even the empty string's; the rest of a block's data;
// the rest of an object's record past the header the host writes. Outside every record it reads
// what the system lets be read and writes nothing.
char gModuleData[8] = "module";

// A class of the test's own with 8 bytes of instance data after the header.
const zrk::ClassInfo *RegisterDataClass(Host &h, REALclassDefinition &def) {
    def = {};
    def.version = kInterfaceVersion;
    def.name = "ReachZRK";
    def.dataSize = 8;
    h.Call<void>(h.Resolve("PluginRegisterClass"), &def);
    return h.FindClass("ReachZRK");
}

TEST(HostRecords, WhatABlockOfUnknownSizeCanReach) {
    using Reach = Host::Reach;
    Host h;
    REALclassDefinition def;
    ASSERT_NE(nullptr, RegisterDataClass(h, def));
    REALstring text = h.NewString("hello"), empty = h.NewString("");
    REALmemoryBlock data = h.NewMemoryBlock(16);
    REALobject object = h.NewInstance("ReachZRK");
    // Long enough that the records made after it do not take its place.
    REALstring gone = h.NewString(std::string(4000, 'g'));
    const unsigned char *goneText = StringText(gone);
    h.Release(gone);
    char onStack[16] = {};
    static const char kReadOnly[] = "read-only data";
    const char *blockData = static_cast<char *>(h.BlockData(data));
    const size_t header = zrk::kHeaderSize;
    struct Row {
        const char *name;
        const void *over;
        size_t offset, n;
        Reach read, write;
    } rows[] = {
        {"a string's text", StringText(text), 0, 5, Reach::Yes, Reach::Yes},
        {"a string's last byte", StringText(text), 4, 1, Reach::Yes, Reach::Yes},
        {"a string's text and its closing zero", StringText(text), 0, 6, Reach::Yes, Reach::Outside},
        {"past a string's closing zero", StringText(text), 0, 7, Reach::Outside, Reach::Outside},
        {"far past a string", StringText(text), 100000000, 4, Reach::Outside, Reach::Outside},
        {"the empty string's closing zero", StringText(empty), 0, 1, Reach::Yes, Reach::Outside},
        {"past the empty string", StringText(empty), 0, 20000, Reach::Outside, Reach::Outside},
        {"a string's record", text, 0, sizeof(REALstringRecord), Reach::Yes, Reach::HostWords},
        {"the rest of a block's data", blockData + 4, 0, 12, Reach::Yes, Reach::Yes},
        {"past a block's data", blockData + 4, 8, 5, Reach::Outside, Reach::Outside},
        {"an object's header", object, 0, header, Reach::Yes, Reach::HostWords},
        {"an object's instance data", object, header, 8, Reach::Yes, Reach::Yes},
        {"across the end of an object's header", object, header - 4, 8, Reach::Yes, Reach::HostWords},
        {"past an object's record", object, header, 9, Reach::Outside, Reach::Outside},
        {"a module's data", gModuleData, 0, sizeof gModuleData, Reach::Yes, Reach::NoRecord},
        {"a module's read-only data", kReadOnly, 0, sizeof kReadOnly, Reach::Yes, Reach::NoRecord},
        {"the stack", onStack, 0, sizeof onStack, Reach::Yes, Reach::NoRecord},
        {"the first page", reinterpret_cast<const void *>(uintptr_t(16)), 0, 4, Reach::Outside,
         Reach::NoRecord},
        // Freed before the block was made: whether it can still be read is the heap's affair.
        {"a string already freed, written", goneText, 0, 4, Reach::Outside, Reach::NoRecord},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        REALmemoryBlock b = h.BlockOver(row.over);
        if (row.over != goneText) {
            EXPECT_EQ(int(row.read), int(h.BlockReach(b, row.offset, row.n, false)));
            EXPECT_EQ(row.read == Reach::Yes, h.BlockReaches(b, row.offset, row.n, false));
        }
        EXPECT_EQ(int(row.write), int(h.BlockReach(b, row.offset, row.n, true)));
        h.Release(b);
    }
    EXPECT_TRUE(h.BlockReaches(data, 0, 16, true));
    EXPECT_FALSE(h.BlockReaches(data, 1, 16, false));
    for (void *ref : std::initializer_list<void *>{text, empty, data, object}) h.Release(ref);
    EXPECT_TRUE(h.violations.empty());
}

// A block over a record reaches it while the record lives: once freed, its bytes are neither read
// nor written, even when a record made later took their place; the block's own data address
// changed by its plug-in is looked at afresh.
TEST(HostRecords, ABlockOverAFreedRecordReachesNothing) {
    using Reach = Host::Reach;
    Host h;
    REALstring first = h.NewString("hello");
    const unsigned char *text = StringText(first);
    REALmemoryBlock over = h.BlockOver(text);
    EXPECT_EQ(int(Reach::Yes), int(h.BlockReach(over, 0, 5, true)));
    h.Release(first);
    EXPECT_EQ(int(Reach::Freed), int(h.BlockReach(over, 0, 1, false)));
    EXPECT_EQ(int(Reach::Freed), int(h.BlockReach(over, 0, 1, true)));
    REALstring again = h.NewString("world");  // the spare buffer of the same size comes back
    EXPECT_EQ(text, StringText(again));
    EXPECT_EQ(int(Reach::Freed), int(h.BlockReach(over, 0, 5, false)));
    // An instance of a block class, pointed at the new text the way a plug-in points it.
    REALmemoryBlock instance = h.NewInstance("MemoryBlock");
    const void *word = StringText(again);
    std::memcpy(reinterpret_cast<char *>(instance) + zrk::kBlockDataOffset, &word, 4);
    EXPECT_EQ(int(Reach::Yes), int(h.BlockReach(instance, 0, 6, false)));
    EXPECT_EQ(int(Reach::Yes), int(h.BlockReach(instance, 0, 5, true)));
    for (void *ref : std::initializer_list<void *>{over, again, instance}) h.Release(ref);
    EXPECT_TRUE(h.violations.empty());
}

// Stand-ins for plug-in functions that write into the record they are handed.
void OverwriteBuffer(REALstring s) {
    reinterpret_cast<REALstringRecord *>(s)->buffer =
        reinterpret_cast<unsigned char *>(uintptr_t(0x41414141));
}
void OverwriteCount(REALstring s) { reinterpret_cast<REALstringRecord *>(s)->references = 7; }
void Scribble(void *record) { std::memset(record, 0x41, 20 * 4); }
void PointData(REALmemoryBlock b) {
    uint32_t word = 0x41414141;
    std::memcpy(reinterpret_cast<char *>(b) + zrk::kBlockDataOffset, &word, 4);
}
void WriteInstanceData(REALobject o) { std::memset(reinterpret_cast<char *>(o) + zrk::kHeaderSize, 0x41, 8); }

const REALmethodDefinition kScribbleMethods[] = {
    {FN(OverwriteBuffer), nullptr, "Buffer(s as String)", 0},
    {FN(Scribble), nullptr, "Scribble(b as MemoryBlock)", 0},
};

// After every call the host compares the words it keeps at the head of each live record with
// what it wrote there: what a call overwrote is put back and noted with the call. A block made
// as an instance leaves its data word to its plug-in, and instance data is the plug-in's own.
TEST(HostRecords, OverwrittenRecordsFoundAfterTheCall) {
    Host h;
    REALclassDefinition data;
    ASSERT_NE(nullptr, RegisterDataClass(h, data));
    REALclassDefinition scribbler = {};
    scribbler.version = kInterfaceVersion;
    scribbler.name = "ScribbleZRK";
    scribbler.methods = kScribbleMethods;
    scribbler.methodCount = std::size(kScribbleMethods);
    h.Call<void>(h.Resolve("PluginRegisterClass"), &scribbler);
    struct Row {
        const char *name;
        std::function<void *()> make;
        const void *fn;
        std::string call, what;  // "" when nothing is to be found
    } rows[] = {
        {"a string's buffer address", [&] { return h.NewString("abc"); }, FN(OverwriteBuffer),
         "ScribbleZRK.Buffer(s as String)", "the buffer address of a string record"},
        {"a string's reference count", [&] { return h.NewString("abc"); }, FN(OverwriteCount), "",
         "the reference count of a string record"},
        {"20 words of a block's record", [&] { return h.NewMemoryBlock(16); }, FN(Scribble),
         "ScribbleZRK.Scribble(b as MemoryBlock)",
         "the reference count, mark, class, data address and size of a record of MemoryBlock, and 3 unused "
         "words of its header"},
        {"20 words of an object's record", [&] { return h.NewInstance("object"); }, FN(Scribble),
         "ScribbleZRK.Scribble(b as MemoryBlock)",
         "the reference count, mark and class of a record of object, and 5 unused words of its header"},
        {"the data address of a block the host made", [&] { return h.NewMemoryBlock(16); }, FN(PointData), "",
         "the data address of a record of MemoryBlock"},
        {"the data address of a block instance", [&] { return h.NewInstance("MemoryBlock"); }, FN(PointData),
         "", ""},
        {"instance data", [&] { return h.NewInstance("ReachZRK"); }, FN(WriteInstanceData), "", ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        void *ref = row.make();
        REALmemoryBlock block = static_cast<REALmemoryBlock>(ref);
        bool string = h.IsString(ref);
        std::string text = string ? Host::Text(static_cast<REALstring>(ref)) : "";
        int size = h.BlockSize(block);
        void *data = h.BlockData(block);
        h.Call<void>(row.fn, ref);
        EXPECT_EQ(row.what.empty() ? 0u : 1u, h.brokenRecords.size());
        for (const Host::BrokenRecord &b : h.brokenRecords) {
            EXPECT_EQ(row.what, b.what);
            std::string call = row.call.empty() ? "the function at test_host.exe+0x" : row.call;
            EXPECT_EQ(call, b.call.substr(0, call.size()));
        }
        h.brokenRecords.clear();
        // Put back: the host reads the record as it made it.
        EXPECT_EQ(1, h.RefCount(ref));
        if (string) {
            EXPECT_EQ(text, Host::Text(static_cast<REALstring>(ref)));
        }
        EXPECT_EQ(size, h.BlockSize(block));
        if (!row.what.empty()) {
            EXPECT_EQ(data, h.BlockData(block));
        }
        h.Release(ref);
        EXPECT_FALSE(h.IsLive(ref));
    }
    EXPECT_TRUE(h.violations.empty());
}

// An append grows the string's own buffer past every size step (a size class, the 255 of the
// length byte, the system heap's large blocks): each field a library reads stays right, and a
// block of unknown size over the text reaches the new text and not its zero.
TEST(HostRecords, AppendGrowsAStringNobodyShares) {
    Host h;
    REALstring s = h.NewString("ab", kEncodingWindowsLatin1);
    const REALstringRecord *r = reinterpret_cast<const REALstringRecord *>(s);
    std::string want = "ab";
    struct Row {
        const char *name;
        std::string bytes;
        uint32_t encoding;
    } rows[] = {
        {"nothing", "", kEncodingWindowsLatin1},
        {"within the first buffer", "cdefghij", kEncodingWindowsLatin1},
        {"past a size class", std::string(100, 'k'), kEncodingUTF8},
        {"past the length byte", std::string(300, 'l'), kEncodingUTF8},
        {"past the system heap's step", std::string(600000, 'm'), kEncodingASCII},
        {"a large block grown again", std::string(700000, 'n'), kEncodingASCII},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(h.AppendToString(s, row.bytes.data(), row.bytes.size(), row.encoding));
        want += row.bytes;
        EXPECT_EQ(h.Text(s), want);
        EXPECT_EQ(r->length, int32_t(want.size()));
        EXPECT_EQ(r->buffer[0], want.size() > 255 ? 255 : want.size());
        EXPECT_EQ(r->buffer[want.size() + 1], 0);
        EXPECT_EQ(r->encoding, row.encoding);
        EXPECT_EQ(r->references, 1);
        REALmemoryBlock b = h.BlockOver(StringText(s));
        EXPECT_TRUE(h.BlockReaches(b, 0, want.size(), true));
        EXPECT_TRUE(h.BlockReaches(b, want.size(), 1, false));  // the closing zero is read, not written
        EXPECT_FALSE(h.BlockReaches(b, want.size(), 1, true));
        EXPECT_FALSE(h.BlockReaches(b, want.size() + 1, 1, false));
        h.Release(b);
    }
    // Its own text, wherever the buffer moves to.
    ASSERT_TRUE(h.AppendToString(s, StringText(s), want.size(), kEncodingASCII));
    EXPECT_EQ(h.Text(s), want + want);
    h.Release(s);
    EXPECT_EQ(h.LiveCount(), 0u);
    EXPECT_TRUE(h.violations.empty());
}

// A string someone else holds is never changed in place, nor is anything that is no string of the
// host's own buffer; nor, in guarded mode, a buffer that must end at its guard page.
TEST(HostRecords, AppendRefusesWhatItMustNotChange) {
    Host h;
    REALstring shared = h.NewString("shared");
    h.Lock(shared);
    REALstring guarded = nullptr;
    h.SetGuarded(true);
    guarded = h.NewString("guarded");
    h.SetGuarded(false);
    REALstring swapped = h.NewString("swapped");
    static unsigned char elsewhere[] =
        "\x07"
        "another";
    unsigned char *own = reinterpret_cast<REALstringRecord *>(swapped)->buffer;
    reinterpret_cast<REALstringRecord *>(swapped)->buffer = elsewhere;
    REALobject object = h.NewInstance("object");
    struct Row {
        const char *name;
        void *ref;
        std::string text;
    } rows[] = {
        {"a string with two references", shared, "shared"},
        {"a guarded buffer", guarded, "guarded"},
        {"a buffer a library put in the record", swapped, "another"},
        {"an object", object, ""},
        {"nil", nullptr, ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_FALSE(h.AppendToString(static_cast<REALstring>(row.ref), "!", 1, kEncodingUTF8));
        if (h.IsString(row.ref)) {
            EXPECT_EQ(h.Text(static_cast<REALstring>(row.ref)), row.text);
        }
    }
    EXPECT_EQ(h.RefCount(shared), 2);
    h.Release(shared);
    EXPECT_TRUE(h.AppendToString(shared, "!", 1, kEncodingUTF8));  // its last holder's now
    EXPECT_EQ(h.Text(shared), "shared!");
    reinterpret_cast<REALstringRecord *>(swapped)->buffer = own;
    for (void *ref : std::initializer_list<void *>{shared, guarded, swapped, object}) h.Release(ref);
    EXPECT_EQ(h.LiveCount(), 0u);
    EXPECT_TRUE(h.violations.empty());
}

// Thousands of records live at once and dropped in a scattered order: each is found while it
// lives and not after, whatever was dropped around it; buffers made again start zero-filled.
TEST(HostRecords, ManyRecordsFoundUntilDropped) {
    Host h;
    std::vector<void *> refs;
    for (int i = 0; i < 3000; i++) {
        if (i % 3) {
            refs.push_back(h.NewString(std::to_string(i)));
            continue;
        }
        REALmemoryBlock b = h.NewMemoryBlock(1 + i % 300);
        std::memset(h.BlockData(b), 'x', size_t(h.BlockSize(b)));  // what a block made again must not show
        refs.push_back(b);
    }
    std::vector<bool> dropped(refs.size(), false);
    for (size_t k = 0; k < refs.size(); k += 1 + k % 7) {
        h.Release(refs[k]);
        dropped[k] = true;
    }
    size_t live = 0;
    for (size_t k = 0; k < refs.size(); k++) {
        SCOPED_TRACE(k);
        EXPECT_EQ(!dropped[k], h.IsLive(refs[k]));
        live += !dropped[k];
    }
    EXPECT_EQ(live, h.LiveCount());
    for (size_t k = 0; k < refs.size(); k++)
        if (!dropped[k]) h.Release(refs[k]);
    EXPECT_EQ(0u, h.LiveCount());
    REALmemoryBlock again = h.NewMemoryBlock(200);
    EXPECT_EQ(std::string(200, '\0'), h.BlockBytes(again));
    h.Release(again);
    EXPECT_TRUE(h.violations.empty());
}

TEST(HostLeaks, LiveSinceNamesWhatWasLeftAlive) {
    Host h;
    REALstring before = h.NewString("made before the mark");
    uint64_t mark = h.Mark();
    REALstring leaked = h.NewString("deliberately leaked");
    REALobject block = h.NewMemoryBlock(8);
    std::string report = h.LiveSince(mark);
    EXPECT_NE(report.find("deliberately leaked"), std::string::npos) << report;
    EXPECT_NE(report.find("memory block"), std::string::npos) << report;
    EXPECT_EQ(report.find("made before"), std::string::npos) << report;
    h.Release(leaked);
    h.Release(block);
    EXPECT_EQ(h.LiveSince(mark), "");
    h.Release(before);
    h.Release(before);  // one too many
    EXPECT_EQ(h.violations.size(), 1u);
}

TEST(HostConversions, BetweenTheEncodingsThePlugInsUse) {
    Host h;
    void *convert = h.Resolve("REALConvertString");
    struct Row {
        std::string text;
        uint32_t from, to;
        bool ok;
        std::string result;
    } rows[] = {
        {"caf\xc3\xa9", kEncodingUTF8, kEncodingMacRoman, true, "caf\x8e"},
        {"caf\xc3\xa9", kEncodingUTF8, kEncodingWindowsLatin1, true, "caf\xe9"},
        {"caf\xc3\xa9", kEncodingUTF8, kEncodingUTF16, true, std::string("c\0a\0f\0\xe9\0", 8)},
        {"caf\xc3\xa9", kEncodingUTF8, kEncodingASCII, false, ""},
        {"\xe2\x82\xac", kEncodingUTF8, kEncodingWindowsLatin1, true, "\x80"},
        {"\xe2\x82\xac", kEncodingUTF8, kEncodingMacRoman, true, "\xdb"},
        {"\xe2\x86\x92", kEncodingUTF8, kEncodingMacRoman, false, ""},
        {"\x8e", kEncodingMacRoman, kEncodingUTF8, true, "\xc3\xa9"},
        {"\xe9", kEncodingWindowsLatin1, kEncodingUTF16, true, std::string("\xe9\0", 2)},
        {"\xff\xfe", kEncodingUTF8, kEncodingUTF16, false, ""},
        {"\xc3", kEncodingUTF8, kEncodingMacRoman, false, ""},
        // Only shortest forms of scalar values are UTF-8.
        {"\xf0\x9f\x98\x80", kEncodingUTF8, kEncodingUTF16, true, std::string("\x3d\xd8\x00\xde", 4)},
        {"\xc0\xaf", kEncodingUTF8, kEncodingUTF16, false, ""},
        {"\xe0\x80\xaf", kEncodingUTF8, kEncodingUTF16, false, ""},
        {"\xed\xa0\x80", kEncodingUTF8, kEncodingUTF16, false, ""},
        {"\xf4\x90\x80\x80", kEncodingUTF8, kEncodingUTF16, false, ""},
        {"a\x80", kEncodingUTF8, kEncodingUTF16, false, ""},
        {"\xe2\x82", kEncodingUTF8, kEncodingUTF16, false, ""},
        {"ab", kEncodingRaw, kEncodingUTF8, false, ""},
        {"\xff", kEncodingUTF8, kEncodingRaw, true, "\xff"},
        {"", kEncodingUTF8, kEncodingUTF16, true, ""},
        {"x", kEncodingUTF8, 0x12345, false, ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text + " to " + std::to_string(row.to));
        REALstring s = h.NewString(row.text, row.from);
        REALstring c = h.Call<REALstring>(convert, s, row.to);
        EXPECT_EQ(c != nullptr, row.ok);
        if (c) {
            EXPECT_EQ(Host::Text(c), row.result);
            EXPECT_EQ(Host::Encoding(c), row.to);
            EXPECT_NE(c, s);
        }
        h.Release(c);
        h.Release(s);
    }
}

// What a fault was, in one line: the code, its name, the address touched and where it happened.
TEST(HostFaults, ExceptionsDescribedInOneLine) {
    struct Row {
        DWORD code;
        std::vector<ULONG_PTR> information;
        const char *start;
    } rows[] = {
        {EXCEPTION_ACCESS_VIOLATION,
         {0, 0x10},
         "exception 0xc0000005 (access violation reading 0x00000010) at "},
        {EXCEPTION_ACCESS_VIOLATION,
         {1, 0},
         "exception 0xc0000005 (access violation writing 0x00000000) at "},
        {EXCEPTION_ACCESS_VIOLATION,
         {8, 0x401000},
         "exception 0xc0000005 (access violation executing 0x00401000) at "},
        {EXCEPTION_STACK_OVERFLOW, {}, "exception 0xc00000fd (stack overflow) at "},
        {EXCEPTION_INT_DIVIDE_BY_ZERO, {}, "exception 0xc0000094 (integer division by zero) at "},
        {0xE06D7363, {}, "exception 0xe06d7363 at "},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.start);
        EXCEPTION_RECORD r = {};
        r.ExceptionCode = row.code;
        r.ExceptionAddress = reinterpret_cast<void *>(&zrk::DescribeException);
        r.NumberParameters = DWORD(row.information.size());
        for (size_t i = 0; i < row.information.size(); i++) r.ExceptionInformation[i] = row.information[i];
        std::string text = zrk::DescribeException(r);
        EXPECT_EQ(text.substr(0, std::strlen(row.start)), row.start);
        EXPECT_NE(text.find("test_host.exe+0x"), std::string::npos) << text;
    }
}

// The copy of what is running that another process reads: always the innermost text, whether
// it was written whole or only had its first byte put back, and "" outside every call.
TEST(HostFaults, TheMirrorHoldsWhatRunsNow) {
    char mirror[16];
    std::memset(mirror, 'x', sizeof mirror);
    zrk::MirrorCurrentlyRunning(mirror, sizeof mirror);
    auto now = [&] { return std::string(mirror, strnlen(mirror, sizeof mirror)); };
    EXPECT_EQ(now(), "");
    zrk::KeptText a, b;
    a.Set("call A");
    b.Set("call B");
    for (int pass = 0; pass < 2; pass++) {  // the second pass meets texts the mirror holds already
        {
            zrk::NowRunning inA(a);
            EXPECT_EQ(now(), "call A");
            {
                zrk::NowRunning inner("loading x");
                EXPECT_EQ(now(), "loading x");
            }
            EXPECT_EQ(now(), "call A");
        }
        EXPECT_EQ(now(), "");
        {
            zrk::NowRunning inB(b);
            EXPECT_EQ(now(), "call B");
        }
    }
    {
        zrk::NowRunning inA(a);  // the mirror holds a's text last
    }
    a.Set("call Z");  // the same text object, another text of the same length
    {
        zrk::NowRunning inA(a);
        EXPECT_EQ(now(), "call Z");
    }
    zrk::KeptText longer;
    longer.Set("a text longer than the mirror");
    for (int pass = 0; pass < 2; pass++) {
        zrk::NowRunning in(longer);
        EXPECT_EQ(now(), "a text longer t");
    }
    {
        zrk::KeptText made("made once");  // serial 0: written whole
        zrk::NowRunning once(made);
        EXPECT_EQ(now(), "made once");
    }
    EXPECT_EQ(now(), "");
    {
        zrk::NowRunning inA(a);  // held by the mirror once more
    }
    char other[16];  // a new mirror holds nothing yet, whatever the last one held
    std::memset(other, 'x', sizeof other);
    zrk::MirrorCurrentlyRunning(other, sizeof other);
    {
        zrk::NowRunning inA(a);
        EXPECT_EQ(std::string(other, strnlen(other, sizeof other)), "call Z");
    }
    zrk::MirrorCurrentlyRunning(nullptr, 0);
    std::memset(mirror, 0, sizeof mirror);
    zrk::NowRunning unseen(a);
    EXPECT_EQ(now(), "");
    EXPECT_EQ(zrk::CurrentlyRunning(), "call Z");
}

TEST(HostFaults, NthCallFails) {
    Host h;
    void *build = h.Resolve("REALBuildString");
    h.FailCall("REALBuildString", 2);
    EXPECT_EQ(h.CallsBeforeFault("REALBuildString"), 2);
    REALstring a = h.Call<REALstring>(build, "a", 1);
    EXPECT_EQ(h.CallsBeforeFault("REALBuildString"), 1);
    REALstring b = h.Call<REALstring>(build, "b", 1);
    EXPECT_EQ(h.CallsBeforeFault("REALBuildString"), 0);  // done: nothing set to fail
    REALstring c = h.Call<REALstring>(build, "c", 1);
    EXPECT_NE(a, nullptr);
    EXPECT_EQ(b, nullptr);
    EXPECT_NE(c, nullptr);
    h.Release(a);
    h.Release(c);
}

TEST(HostFaults, GuardedBuffersEndAtANoAccessPage) {
    Host h;
    h.SetGuarded(true);
    REALstring s = h.NewString("guarded");
    REALmemoryBlock b = h.NewMemoryBlock(13);
    const unsigned char *end = reinterpret_cast<const REALstringRecord *>(s)->buffer + 9;  // past the zero
    const char *blockEnd = static_cast<const char *>(h.BlockData(b)) + 13;
    for (const void *p : {static_cast<const void *>(end), static_cast<const void *>(blockEnd)}) {
        MEMORY_BASIC_INFORMATION mbi;
        ASSERT_TRUE(VirtualQuery(p, &mbi, sizeof mbi));
        EXPECT_EQ(mbi.Protect, DWORD(PAGE_NOACCESS));
        ASSERT_TRUE(VirtualQuery(static_cast<const char *>(p) - 1, &mbi, sizeof mbi));
        EXPECT_EQ(mbi.Protect, DWORD(PAGE_READWRITE));
    }
    h.Release(s);
    h.Release(b);
}

// A fault on a guard page names whose buffer it went past and how far.
TEST(HostFaults, GuardHitNamesTheBufferItFollows) {
    Host h;
    h.SetGuarded(true);
    REALstring s = h.NewString("guarded");
    REALmemoryBlock b = h.NewMemoryBlock(13);
    REALmemoryBlock gone = h.NewMemoryBlock(4);
    const char *blockEnd = static_cast<const char *>(h.BlockData(b)) + 13;
    const char *goneEnd = static_cast<const char *>(h.BlockData(gone)) + 4;
    h.Release(gone);
    h.SetGuarded(false);
    REALmemoryBlock plain = h.NewMemoryBlock(8);
    const char *stringEnd =
        reinterpret_cast<const char *>(reinterpret_cast<const REALstringRecord *>(s)->buffer) + 9;
    struct Row {
        const char *name;
        const void *address;
        std::string hit;
    } rows[] = {
        {"just past a block", blockEnd, "0 bytes past the end of the data of a memory block of 13 bytes"},
        {"further into its page", blockEnd + 100,
         "100 bytes past the end of the data of a memory block of 13 bytes"},
        {"past a string", stringEnd + 2,
         "2 bytes past the end of the buffer of string \"guarded\" (9 bytes: its length, text and closing "
         "zero)"},
        {"inside the block", blockEnd - 1, ""},
        {"past a block not guarded", static_cast<const char *>(h.BlockData(plain)) + 8, ""},
        {"nowhere near", reinterpret_cast<const void *>(uintptr_t(16)), ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(h.GuardHit(row.address), row.hit);
    }
    // A freed buffer's guard page is kept for reuse, and is no one's.
    EXPECT_EQ(h.GuardHit(goneEnd), "");
    h.Release(s);
    h.Release(b);
    h.Release(plain);
}

TEST(HostPictures, GraphicsDrawIntoTheDIBSection) {
    Host h;
    REALpicture pic = h.NewPicture(8, 4);
    REALgraphics g = h.GraphicsOf(pic);
    HBRUSH brush = CreateSolidBrush(RGB(0x12, 0x34, 0x56));
    RECT r = {2, 1, 4, 3};
    FillRect(h.DCOf(g), &r, brush);
    DeleteObject(brush);
    EXPECT_EQ(h.Pixel(pic, 2, 1), 0x123456u);
    EXPECT_EQ(h.Pixel(pic, 0, 0), 0u);
    EXPECT_EQ(h.Pixel(pic, 8, 0), 0xFFFFFFFFu);
    h.Release(pic);  // the graphics object keeps the picture alive
    EXPECT_TRUE(h.IsLive(pic));
    h.Release(g);
    EXPECT_FALSE(h.IsLive(pic));
}

TEST(HostRegistration, MalformedRecordsAreRefused) {
    Host h;
    void *reg = h.Resolve("PluginRegisterClass");
    REALclassDefinition bad = {};
    bad.version = 8;
    bad.name = "BadZRK";
    h.Call<void>(reg, &bad);
    bad.version = 9;
    bad.methodCount = 3;
    bad.methods = reinterpret_cast<const void *>(uintptr_t(16));
    h.Call<void>(reg, &bad);
    h.Call<void>(reg, reinterpret_cast<void *>(uintptr_t(32)));
    EXPECT_EQ(h.violations.size(), 3u);
    EXPECT_EQ(h.FindClass("BadZRK"), nullptr);
    h.Resolve("PluginRegisterModule");
    EXPECT_EQ(h.violations.size(), 4u);
}

// Each class's data block follows its ancestors' blocks; a subclass without data shares its
// base's block; classes under a host class and extensions start at the header's end and at 0.
TEST(HostRegistration, DataBlocksPlacedAlongTheChain) {
    Host h;
    void *reg = h.Resolve("PluginRegisterClass");
    void *extend = h.Resolve("PluginRegisterClassExtension");
    struct Row {
        const char *name, *superName;
        uint32_t dataSize;
        bool extension;
        uint32_t offset;
    } rows[] = {
        {"PlaceAZRK", nullptr, 8, false, 80},      {"PlaceBZRK", "PlaceAZRK", 4, false, 88},
        {"PlaceCZRK", "PlaceBZRK", 0, false, 88},  {"PlaceDZRK", "PlaceCZRK", 12, false, 92},
        {"PlaceEZRK", "PlaceDZRK", 0, false, 92},  {"PlaceFZRK", "object", 4, false, 80},
        {"PlaceGZRK", "folderitem", 0, false, 80}, {"folderitem", nullptr, 4, true, 0},
    };
    std::vector<REALclassDefinition> defs(std::size(rows));
    for (size_t i = 0; i < std::size(rows); i++) {
        const Row &row = rows[i];
        SCOPED_TRACE(row.name);
        REALclassDefinition &def = defs[i];
        def.version = kInterfaceVersion;
        def.name = row.name;
        def.superName = row.superName;
        def.dataSize = row.dataSize;
        def.dataOffset = 0xDEADBEEF;
        h.Call<void>(row.extension ? extend : reg, &def);
        EXPECT_EQ(row.offset, def.dataOffset);
        const zrk::ClassInfo *cls = row.extension ? h.FindExtension(row.name) : h.FindClass(row.name);
        ASSERT_NE(nullptr, cls);
        EXPECT_EQ(row.offset, cls->dataOffset);
    }
    EXPECT_TRUE(h.violations.empty()) << h.violations.front();
}

// What the tests' folders hold goes with them: read-only entries, paths past MAX_PATH; a file
// still open is named.
TEST(HostTestFolders, RemovedWithEverythingInside) {
    std::vector<std::string> deepFolders = {std::string(40, 'd')};
    while (deepFolders.size() < 6) deepFolders.push_back(deepFolders.back() + "\\" + std::string(40, 'd'));
    struct Row {
        const char *name;
        std::vector<std::string> folders, files, readOnly;
        bool keepOpen;
    } rows[] = {
        {"empty", {}, {}, {}, false},
        {"files and folders", {"a", "a\\b"}, {"one.txt", "a\\two.txt", "a\\b\\three.txt"}, {}, false},
        {"read-only file and folder", {"ro"}, {"ro\\locked.txt"}, {"ro\\locked.txt", "ro"}, false},
        {"past MAX_PATH", deepFolders, {deepFolders.back() + "\\file.txt"}, {}, false},
        {"a file left open", {}, {"open.txt"}, {}, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        zrk::TempFolder folder("folders");
        ASSERT_TRUE(folder.made()) << folder.path();
        for (const std::string &f : row.folders)
            ASSERT_TRUE(CreateDirectoryW(zrk::LongPath(folder.Path(f)).c_str(), nullptr)) << f;
        HANDLE open = INVALID_HANDLE_VALUE;
        for (const std::string &f : row.files) {
            std::wstring path = zrk::LongPath(folder.Path(f));
            open = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
            ASSERT_NE(INVALID_HANDLE_VALUE, open) << f;
            if (!row.keepOpen) CloseHandle(open);
        }
        for (const std::string &f : row.readOnly)
            ASSERT_TRUE(SetFileAttributesA(folder.Path(f).c_str(), FILE_ATTRIBUTE_READONLY)) << f;
        std::string left = folder.Remove();
        if (row.keepOpen) {
            EXPECT_NE(std::string::npos, left.find("open.txt")) << left;
            CloseHandle(open);
            EXPECT_EQ("", folder.Remove());
        } else {
            EXPECT_EQ("", left);
        }
        EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(zrk::LongPath(folder.path()).c_str()));
    }
}

// A link inside goes as a link: what it points at stays.
TEST(HostTestFolders, LinksRemovedNotFollowed) {
    zrk::TempFolder target("link-target"), folder("link-holder");
    ASSERT_TRUE(target.made() && folder.made());
    std::string kept = target.Path("kept.txt");
    HANDLE file = CreateFileA(kept.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    CloseHandle(file);
    std::string to = zrk::UnixName(zrk::LongPath(target.path())),
                at = zrk::UnixName(zrk::LongPath(folder.path()));
    if (to.empty() || at.empty()) GTEST_SKIP() << "links are made through Wine's Unix side";
    zrk::RunUnix("/bin/ln -s \"" + to + "\" \"" + at + "/link\"");
    for (int i = 0; i < 500 && GetFileAttributesA(folder.Path("link").c_str()) == INVALID_FILE_ATTRIBUTES;
         i++)
        Sleep(10);
    ASSERT_TRUE(GetFileAttributesA(folder.Path("link").c_str()) & FILE_ATTRIBUTE_REPARSE_POINT);
    EXPECT_EQ("", folder.Remove());
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(kept.c_str())) << "the link was followed";
}

}  // namespace
