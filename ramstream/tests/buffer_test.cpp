// Sizing of the stream buffer: growth by the fixed margin, the Length and MemoryUsed setters,
// failed allocations and ends that 32 bits cannot hold.
#include <cstdint>
#include "fixture.h"

using namespace ramstream_test;

namespace {

using BufferTest = RamStreamTest;

// MemoryUsed is always the needed end + 32768; the block behind it may be larger, and growth that
// its spare room covers asks the system for nothing.
TEST_F(BufferTest, GrowthAddsTheMarginBeyondTheNeededEnd) {
    struct Row {
        int32_t guess;
        std::vector<int32_t> writes;
        int32_t memoryUsed;
        SIZE_T block;
        size_t resizes;
    } rows[] = {
        {2, {5}, 5 + 32768, 5 + 32768, 1},
        {2, {2}, 2, 2, 0},  // filling the buffer exactly needs no growth
        {2, {2, 1}, 3 + 32768, 3 + 32768, 1},
        {0, {32768}, 32768, 32768, 0},
        {0, {32769}, 32769 + 32768, 4 * 32768, 1},             // four times the block it had
        {0, {1000, 32000, 100}, 33000 + 32768, 4 * 32768, 1},  // the third write fits in the margin
        {0, {40000, 30000, 30000}, 100000 + 32768, 16 * 32768, 2},
        {100000, {100001, 50000}, 150001 + 32768, 400000, 1},  // the second growth is the spare room's
    };
    for (const Row &row : rows) {
        SCOPED_TRACE("guess " + std::to_string(row.guess) + ", " + std::to_string(row.writes.size()) +
                     " write(s)");
        Log().reAllocSizes.clear();
        REALobject s = Create(row.guess);
        std::string expected;
        for (int32_t n : row.writes) {
            std::string piece(size_t(n), char('a' + expected.size() % 26));
            Write(s, piece);
            expected += piece;
        }
        EXPECT_EQ(MemoryUsed(s), row.memoryUsed);
        EXPECT_EQ(GlobalSize(Buffer(s)), row.block);
        EXPECT_EQ(Log().reAllocSizes.size(), row.resizes);
        EXPECT_EQ(Length(s), int32_t(expected.size()));
        EXPECT_TRUE(Content(s) == expected) << "content kept across growth";
        host().Release(s);
    }
}

// Written in 4 KiB pieces, 8 MiB reach the system's reallocation a logarithmic number of times,
// not once per 32 KiB, while MemoryUsed follows the documented margin after every write.
TEST_F(BufferTest, SmallWritesGrowTheBlockGeometrically) {
    const int32_t piece = 4096, total = 8 << 20;
    REALobject s = Create(0);
    std::string text(size_t(piece), 'q');
    int32_t memoryUsed = 32768;
    for (int32_t end = piece; end <= total; end += piece) {
        text[0] = char(end / piece);
        Write(s, text);
        if (end > memoryUsed) memoryUsed = end + 32768;
        ASSERT_EQ(MemoryUsed(s), memoryUsed) << "after the write ending at " << end;
        ASSERT_GE(GlobalSize(Buffer(s)), SIZE_T(memoryUsed));
    }
    EXPECT_EQ(Length(s), total);
    // Four times the block each time: log4(8 MiB / 32 KiB) = 4 growths, and one for the margin.
    EXPECT_LE(Log().reAllocSizes.size(), 5u);
    for (size_t i = 1; i < Log().reAllocSizes.size(); i++)
        EXPECT_EQ(Log().reAllocSizes[i], 4 * Log().reAllocSizes[i - 1]) << "growth " << i;
    std::string bytes = Content(s);
    for (int32_t at = 0; at < total; at += piece) {
        ASSERT_EQ(bytes[size_t(at)], char(at / piece + 1)) << "piece at " << at;
        ASSERT_EQ(bytes[size_t(at + piece - 1)], 'q');
    }
    host().Release(s);
}

// Where the address space has no room for the geometric size, growth asks for less spare, down to
// exactly the documented size; only when that is refused too does it fail.
TEST_F(BufferTest, RefusedGrowthRetriesDownToTheExactSize) {
    const int32_t held = 1 << 20, end = held + 1, exact = end + 32768;
    struct Row {
        const char *name;
        SIZE_T limit;
        SIZE_T block;
    } rows[] = {
        {"room for four times the block", SIZE_T(-1), 4 * SIZE_T(held)},
        {"room for 1.5 MiB", SIZE_T(3 << 19), 0},  // the first size tried under the limit
        {"room for the exact size only", SIZE_T(exact), SIZE_T(exact)},
        {"no room", SIZE_T(exact - 1), SIZE_T(held)},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        REALobject s = Create(held);
        Log().reAllocSizes.clear();
        Log().reAllocLimit = row.limit;
        Write(s, std::string(size_t(end), 'r'));
        Log().reAllocLimit = SIZE_T(-1);
        const std::vector<SIZE_T> &asked = Log().reAllocSizes;
        ASSERT_FALSE(asked.empty());
        EXPECT_EQ(asked.front(), 4 * SIZE_T(held)) << "four times the block first";
        for (size_t i = 1; i < asked.size(); i++) EXPECT_LT(asked[i], asked[i - 1]) << "try " << i;
        bool grew = row.limit >= SIZE_T(exact);
        if (grew) {
            SIZE_T given = row.block ? row.block : asked.back();
            EXPECT_EQ(GlobalSize(Buffer(s)), given);
            EXPECT_LE(given, row.limit);
            EXPECT_EQ(asked.back(), given) << "no try after the one given";
            EXPECT_EQ(MemoryUsed(s), exact);
            EXPECT_EQ(Length(s), end);
        } else {
            EXPECT_EQ(asked.back(), SIZE_T(exact)) << "the exact size is the last try";
            EXPECT_EQ(GlobalSize(Buffer(s)), SIZE_T(held));
            EXPECT_EQ(MemoryUsed(s), held);
            EXPECT_EQ(Length(s), 0);
        }
        host().Release(s);
    }
}

TEST_F(BufferTest, LengthSetterTruncatesExposesAndGrows) {
    REALobject s = Create(16);
    Write(s, "abcdefgh");
    host().SetInt(s, "Length", 3);
    EXPECT_EQ(Length(s), 3);
    EXPECT_EQ(MemoryUsed(s), 16) << "lowering Length keeps the buffer";
    EXPECT_EQ(Position(s), 8) << "Position is not touched";
    host().SetInt(s, "Position", 0);
    EXPECT_EQ(TakeString(s, "Read(count as integer) as string", 10), "abc");
    host().SetInt(s, "Length", 8);
    EXPECT_EQ(Content(s), "abcdefgh") << "raising it again exposes the old bytes";
    host().SetInt(s, "Length", 16);
    EXPECT_EQ(MemoryUsed(s), 16);
    host().SetInt(s, "Length", 17);
    EXPECT_EQ(Length(s), 17);
    EXPECT_EQ(MemoryUsed(s), 17 + 32768);
    EXPECT_EQ(Content(s).substr(0, 8), "abcdefgh");
    host().Release(s);
}

TEST_F(BufferTest, NegativeLengthIsStoredAndReadsNothing) {
    REALobject s = Create(16);
    Write(s, "abcd");
    host().SetInt(s, "Position", 0);
    host().SetInt(s, "Length", -5);
    EXPECT_EQ(Length(s), -5);
    EXPECT_TRUE(Eof(s));
    EXPECT_EQ(TakeString(s, "Read(count as integer) as string", 4), "<nil>");
    EXPECT_EQ(host().CallMethod<int32_t>(s, "ReadByte as Integer"), 0);
    EXPECT_EQ(Position(s), 0);
    Write(s, "xy");
    EXPECT_EQ(Length(s), 2) << "a write makes Length its end again";
    EXPECT_EQ(Content(s), "xy");
    host().Release(s);
}

// Length - Position taken in 32 bits would wrap to about 2^31 bytes to copy here.
TEST_F(BufferTest, MostNegativeLengthReadsNothing) {
    REALobject s = Create(16);
    Write(s, "abcd");
    host().SetInt(s, "Position", 3);
    host().SetInt(s, "Length", INT32_MIN);
    for (const char *decl : {"LookShort as Integer", "ReadLong as Integer", "LookByte as Integer"}) {
        SCOPED_TRACE(decl);
        EXPECT_EQ(host().CallMethod<int32_t>(s, decl), 0);
    }
    EXPECT_EQ(TakeString(s, "Read(count as integer) as string", 2), "<nil>");
    EXPECT_EQ(Position(s), 3);
    host().Release(s);
}

TEST_F(BufferTest, MemoryUsedSetterResizesExactly) {
    REALobject s = Create(16);
    Write(s, "abcdefghij");
    host().SetInt(s, "Position", 9);
    host().SetInt(s, "MemoryUsed", 4);
    EXPECT_EQ(MemoryUsed(s), 4);
    EXPECT_EQ(Length(s), 4) << "Length follows a smaller buffer";
    EXPECT_EQ(Position(s), 9);
    EXPECT_EQ(Content(s), "abcd");
    host().SetInt(s, "MemoryUsed", 1000);
    EXPECT_EQ(MemoryUsed(s), 1000);
    EXPECT_EQ(Length(s), 4);
    EXPECT_EQ(GlobalSize(Buffer(s)), SIZE_T(1000));
    EXPECT_EQ(Content(s), "abcd");
    host().Release(s);
}

TEST_F(BufferTest, EmptyBufferReadsNothingUntilAWriteEnlargesIt) {
    REALobject s = Create(16);
    Write(s, "abc");
    host().SetInt(s, "MemoryUsed", 0);
    ASSERT_NE(Buffer(s), nullptr) << "a 0-byte buffer keeps the stream open";
    EXPECT_EQ(MemoryUsed(s), 0);
    EXPECT_EQ(Length(s), 0);
    host().SetInt(s, "Position", 0);
    EXPECT_TRUE(Eof(s));
    EXPECT_EQ(host().CallMethod<int32_t>(s, "LookLong as Integer"), 0);
    EXPECT_EQ(TakeString(s, "LookPString as string"), "<nil>");
    EXPECT_EQ(TakeBlock(s, "ReadBlock(count as integer) as memoryblock", 2), "<nil>");
    Write(s, "");
    EXPECT_EQ(MemoryUsed(s), 0) << "an empty write at 0 needs no room";
    host().SetInt(s, "Length", 0);
    EXPECT_EQ(Length(s), 0);
    Write(s, "hello");
    EXPECT_EQ(MemoryUsed(s), 5 + 32768);
    EXPECT_EQ(Content(s), "hello");
    host().Release(s);
}

// A MemoryUsed the system cannot give keeps the old block: Length, Position, MemoryUsed and the
// bytes stay as they were, as after a refused growth.
TEST_F(BufferTest, RefusedMemoryUsedLeavesTheStreamAsItWas) {
    struct Row {
        const char *name;
        int32_t size;
        std::vector<SIZE_T> asked;
    } rows[] = {
        {"negative", -1, {}},
        {"most negative", INT_MIN, {}},
        {"2,000,000,000 bytes on a system short of room", 2000000000, {SIZE_T(2000000000)}},
        {"2 GiB - 1 bytes on a system short of room", INT_MAX, {SIZE_T(INT_MAX)}},
        {"a small size the system refuses", 4, {SIZE_T(4)}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Log().reAllocSizes.clear();
        REALobject s = Create(16);
        Write(s, "precious");
        host().SetInt(s, "Position", 3);
        HGLOBAL before = Buffer(s);
        Log().reAllocLimit = 1 << 20;
        if (row.size == 4) Log().failReAlloc = 1;
        host().SetInt(s, "MemoryUsed", row.size);
        Log().reAllocLimit = SIZE_T(-1);
        EXPECT_EQ(Log().reAllocSizes, row.asked) << "no negative size is passed on";
        EXPECT_EQ(Buffer(s), before) << "the old block is kept";
        EXPECT_EQ(Log().live.size(), 1u);
        EXPECT_EQ(MemoryUsed(s), 16);
        EXPECT_EQ(Length(s), 8);
        EXPECT_EQ(Position(s), 3);
        EXPECT_FALSE(Eof(s));
        EXPECT_EQ(Content(s), "precious");
        host().SetInt(s, "Position", 8);
        Write(s, "!");
        EXPECT_EQ(Content(s), "precious!") << "the stream goes on";
        host().Release(s);
    }
}

// Growth that the block's spare room covers asks the system for nothing: a write whose end plus
// the margin is exactly the block's size succeeds with every reallocation refused; one byte more
// needs one, and fails.
TEST_F(BufferTest, GrowthWithinTheBlocksSpareRoomNeedsNoReallocation) {
    // Growth from 32768 to 32769 + 32768 takes four times the block: 131072 bytes, spare included.
    const SIZE_T block = 4 * 32768;
    struct Row {
        const char *name;
        int32_t end;
        bool stored;
    } rows[] = {
        {"end + 32768 is the block's size", int32_t(block) - 32768, true},
        {"one byte more", int32_t(block) - 32768 + 1, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        REALobject s = Create(0);
        Write(s, std::string(32769, 'a'));
        ASSERT_EQ(GlobalSize(Buffer(s)), block);
        ASSERT_EQ(MemoryUsed(s), 32769 + 32768);
        HGLOBAL before = Buffer(s);
        Log().reAllocSizes.clear();
        Log().reAllocLimit = 0;  // every reallocation refused
        Write(s, std::string(size_t(row.end - 32769), 'b'));
        Log().reAllocLimit = SIZE_T(-1);
        EXPECT_EQ(Log().reAllocSizes.empty(), row.stored) << "asked the system";
        EXPECT_EQ(Buffer(s), before);
        EXPECT_EQ(Length(s), row.stored ? row.end : 32769);
        EXPECT_EQ(MemoryUsed(s), row.stored ? row.end + 32768 : 32769 + 32768);
        EXPECT_EQ(GlobalSize(Buffer(s)), block);
        host().Release(s);
    }
}

// The block's size as the system reports it, for the block of the stream under test.
HGLOBAL gSizedBlock = nullptr;
SIZE_T gReportedSize = 0;
SIZE_T WINAPI ReportedSize(HGLOBAL block) { return block == gSizedBlock ? gReportedSize : GlobalSize(block); }

// Four times the block is the first size asked, but never more than 2^31 - 1 bytes, which
// MemoryUsed must be able to name: from a block of 512 MiB on, the first size is that cap. With
// every reallocation refused, the spare halves down to the margin, then the exact size is asked.
TEST_F(BufferTest, FirstSizeAskedIsCappedBelow2GiB) {
    struct Row {
        const char *name;
        SIZE_T held;
        SIZE_T first;
    } rows[] = {
        {"511 MiB", SIZE_T(511) << 20, SIZE_T(2044) << 20},
        {"512 MiB", SIZE_T(512) << 20, SIZE_T(INT_MAX)},
        {"1 GiB", SIZE_T(1) << 30, SIZE_T(INT_MAX)},
    };
    table<RamStreamSystem>()->globalSize = ReportedSize;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        REALobject s = Create(16);
        Write(s, "abc");
        gSizedBlock = Buffer(s);
        gReportedSize = row.held;
        // A byte beyond what the block holds: the write needs the block to grow.
        const int32_t at = int32_t(row.held);
        host().SetInt(s, "Position", at);
        Log().reAllocSizes.clear();
        Log().reAllocLimit = 0;
        host().CallMethod<void>(s, "WriteByte(data as Integer)", int32_t(0x41));
        Log().reAllocLimit = SIZE_T(-1);
        const SIZE_T exact = SIZE_T(at) + 1 + 32768;
        const std::vector<SIZE_T> &asked = Log().reAllocSizes;
        ASSERT_FALSE(asked.empty());
        EXPECT_EQ(asked.front(), row.first);
        EXPECT_EQ(asked.back(), exact) << "the exact size is the last try";
        for (size_t i = 1; i < asked.size(); i++) EXPECT_LT(asked[i], asked[i - 1]) << "try " << i;
        EXPECT_EQ(Length(s), 3);
        EXPECT_EQ(MemoryUsed(s), 16);
        EXPECT_EQ(Content(s), "abc");
        gSizedBlock = nullptr;
        host().Release(s);
    }
}

// The spare halves while it stays at least the 32 KiB margin: a spare of exactly 32768 is tried
// before the exact size.
TEST_F(BufferTest, HalvedSpareTriesTheMarginBeforeTheExactSize) {
    const int32_t held = 1 << 20;
    // Four times the block leaves 65536 bytes of spare beyond the exact size.
    const SIZE_T exact = 4 * SIZE_T(held) - 65536;
    const int32_t end = int32_t(exact) - 32768;
    struct Row {
        const char *name;
        SIZE_T limit;
        std::vector<SIZE_T> asked;
        bool grew;
    } rows[] = {
        {"room for the exact size only", exact, {exact + 65536, exact + 32768, exact}, true},
        {"room for a spare of 32768", exact + 32768, {exact + 65536, exact + 32768}, true},
        {"no room", exact - 1, {exact + 65536, exact + 32768, exact}, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        REALobject s = Create(held);
        ASSERT_EQ(GlobalSize(Buffer(s)), SIZE_T(held));
        host().SetInt(s, "Position", end - 1);
        Log().reAllocSizes.clear();
        Log().reAllocLimit = row.limit;
        host().CallMethod<void>(s, "WriteByte(data as Integer)", int32_t(0x41));
        Log().reAllocLimit = SIZE_T(-1);
        EXPECT_EQ(Log().reAllocSizes, row.asked);
        EXPECT_EQ(Length(s), row.grew ? end : 0);
        EXPECT_EQ(MemoryUsed(s), row.grew ? int32_t(exact) : held);
        host().Release(s);
    }
}

TEST_F(BufferTest, FailedFirstAllocationGivesAClosedStream) {
    struct Row {
        const char *name;
        int32_t guess;
        bool fake;
    } rows[] = {
        {"refused by the system", 0, true},
        {"guess of 2 GiB", INT_MAX, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        if (row.fake) Log().failAlloc = 1;
        REALobject s = Create(row.guess);
        ASSERT_NE(s, nullptr) << "the stream is returned all the same";
        EXPECT_EQ(Buffer(s), nullptr);
        EXPECT_EQ(MemoryUsed(s), 0) << "MemoryUsed says what the stream holds";
        EXPECT_EQ(Length(s), 0);
        EXPECT_TRUE(Eof(s));
        Write(s, "abc");
        EXPECT_EQ(Length(s), 0);
        host().Release(s);
    }
}

TEST_F(BufferTest, NoInstanceGivesNil) {
    host().FailCall("PluginNewInstance");
    EXPECT_EQ(Create(16), nullptr);
    EXPECT_TRUE(Log().allocFlags.empty());
}

// A growth the system refuses keeps the old block, which stays valid: nothing is stored and the
// stream reads and writes on as before.
TEST_F(BufferTest, FailedGrowthKeepsTheBufferAndStoresNothing) {
    enum How { Write10, WriteByteFarOut, SetLength };
    struct Row {
        const char *name;
        How how;
        int32_t value;
        bool refuseNext;
        SIZE_T asked;
    } rows[] = {
        {"10-byte write", Write10, 0, true, 14 + 32768},
        {"WriteByte at Position 2,000,000,000", WriteByteFarOut, 2000000000, false, 2000000001 + 32768},
        {"Length setter", SetLength, 100, true, 100 + 32768},
        {"Length 2,000,000,000", SetLength, 2000000000, false, 2000000000 + 32768},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Log().reAllocSizes.clear();
        REALobject s = Create(8);
        Write(s, "abcd");
        HGLOBAL before = Buffer(s);
        // A system short of room: the first row's refusal is one call, the others' any size past 1 MiB.
        if (row.refuseNext) Log().failReAlloc = 1;
        Log().reAllocLimit = 1 << 20;
        if (row.how == Write10) {
            Write(s, std::string(10, 'x'));
        } else if (row.how == WriteByteFarOut) {
            host().SetInt(s, "Position", row.value);
            host().CallMethod<void>(s, "WriteByte(data as Integer)", int32_t(0x41));
            host().SetInt(s, "Position", 4);
        } else {
            host().SetInt(s, "Length", row.value);
        }
        Log().reAllocLimit = SIZE_T(-1);
        EXPECT_EQ(Log().reAllocSizes, std::vector<SIZE_T>{row.asked});
        EXPECT_EQ(Buffer(s), before) << "the old block is kept";
        EXPECT_EQ(Log().live.size(), 1u);
        EXPECT_EQ(MemoryUsed(s), 8);
        EXPECT_EQ(Length(s), 4);
        EXPECT_EQ(Position(s), 4);
        EXPECT_TRUE(Eof(s));
        EXPECT_EQ(Content(s), "abcd");
        Write(s, "ef");
        EXPECT_EQ(Content(s), "abcdef") << "the stream goes on";
        host().Release(s);
    }
}

TEST_F(BufferTest, FailedTemporaryBufferGivesNilAndKeepsPosition) {
    REALobject s = Create(16);
    Write(s, "abcdef");
    host().SetInt(s, "Position", 1);
    const char *const decls[] = {"Read(count as integer) as string", "Look(count as integer) as string",
                                 "ReadBlock(count as integer) as memoryblock",
                                 "LookBlock(count as integer) as memoryblock"};
    for (const char *decl : decls) {
        SCOPED_TRACE(decl);
        Log().failAlloc = 1;
        EXPECT_EQ(host().CallMethod<REALobject>(s, decl, int32_t(3)), nullptr);
        EXPECT_EQ(Position(s), 1);
        EXPECT_EQ(Log().failAlloc, 0) << "the temporary buffer was asked for";
    }
    // A count the system cannot provide for fails the same way, even with bytes left.
    EXPECT_EQ(TakeString(s, "Read(count as integer) as string", INT_MAX), "<nil>");
    EXPECT_EQ(Position(s), 1);
    EXPECT_EQ(Log().live.size(), 1u) << "only the stream's own buffer remains";
    EXPECT_EQ(TakeString(s, "Read(count as integer) as string", 2), "bc") << "the stream stays open";
    host().Release(s);
}

TEST_F(BufferTest, HostValueRefusedAfterTheCopy) {
    struct Row {
        const char *entry, *decl;
    } rows[] = {
        {"REALBuildString", "Read(count as integer) as string"},
        {"newMemoryBlock", "ReadBlock(count as integer) as memoryblock"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.entry);
        REALobject s = Create(16);
        Write(s, "abcdef");
        host().SetInt(s, "Position", 0);
        host().FailCall(row.entry);
        EXPECT_EQ(host().CallMethod<REALobject>(s, row.decl, int32_t(3)), nullptr);
        EXPECT_EQ(Log().live.size(), 1u) << "no temporary block is left";
        EXPECT_EQ(Position(s), 3) << "the read has taken its bytes";
        EXPECT_EQ(LockCount(Buffer(s)), 0u);
        host().Release(s);
    }
}

TEST_F(BufferTest, EndsBeyond32BitsAreRefusedAndTheBufferKept) {
    struct Row {
        const char *name;
        int32_t position;
        int32_t count;
        std::vector<SIZE_T> asked;
    } rows[] = {
        {"end past 2^31", INT_MAX - 1, 4, {}},
        {"byte at the last position", INT_MAX, 1, {}},
        {"margin would carry past 2^31", INT_MAX - 32767, 1, {}},
        // exactly 32768 beyond the end
        {"largest end the margin allows, refused by the system", INT_MAX - 32768, 0, {SIZE_T(INT_MAX)}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Log().reAllocSizes.clear();
        REALobject s = Create(16);
        Write(s, "abc");
        HGLOBAL before = Buffer(s);
        host().SetInt(s, "Position", row.position);
        Write(s, std::string(size_t(row.count), 'z'));
        EXPECT_EQ(Log().reAllocSizes, row.asked);
        EXPECT_EQ(Buffer(s), before) << "a refused end keeps the buffer";
        EXPECT_EQ(MemoryUsed(s), 16);
        EXPECT_EQ(Content(s), "abc");
        EXPECT_EQ(Length(s), 3);
        EXPECT_EQ(Position(s), row.position);
        host().Release(s);
    }
}

TEST_F(BufferTest, LengthBeyondWhatTheMarginAllowsLeavesTheStreamAsItWas) {
    REALobject s = Create(16);
    Write(s, "abc");
    host().SetInt(s, "Length", INT_MAX);
    EXPECT_TRUE(Log().reAllocSizes.empty());
    EXPECT_NE(Buffer(s), nullptr);
    EXPECT_EQ(Length(s), 3) << "Length stays what it was";
    EXPECT_EQ(MemoryUsed(s), 16);
    EXPECT_EQ(Content(s), "abc");
    host().Release(s);
}

}  // namespace
