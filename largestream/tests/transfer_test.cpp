// Reading and writing through a stream: integers in both byte orders, strings, blocks,
// length-prefixed strings, short reads and streams without a file.
#include "fixture.h"
#include "system.h"

#include <map>

namespace {

// Checks writes by the bytes left on disk and reads by value and position together, since a read
// that gives nothing may still have moved the stream.
class TransferTest : public LargeStreamTest {
protected:
    // Runs `write` on a fresh created stream and gives what the file then holds.
    template <class F> std::string Written(F write, bool littleEndian = false) {
        {
            // The stream is released at the end of this block, before the file is read back below.
            Held stream(host(), Create("out.bin"));
            // An ASSERT returns without a value and cannot be used in a function that returns a
            // string, so the check is followed by a return of its own. That text matches no
            // expected content, so the caller's comparison fails too.
            EXPECT_TRUE(stream);
            if (!stream) return "<no stream>";
            host().SetBool(stream.get(), "LittleEndian", littleEndian);
            write(stream.get());
        }
        return FileBytes("out.bin");
    }
};

TEST_F(TransferTest, IntegersAreWrittenInTheStreamsByteOrder) {
    // 4660 is 0x1234. Values too wide for the method lose their upper bits: 0x12345678 as a short
    // leaves 0x5678, and 0x1FF as a byte leaves 0xFF. Byte order makes no difference to a single
    // byte.
    struct Row {
        const char *decl;
        int32_t value;
        bool little;
        std::string bytes;
    } rows[] = {
        {"WriteShort(data as Integer)", 4660, false, "\x12\x34"},
        {"WriteShort(data as Integer)", 4660, true, "\x34\x12"},
        {"WriteShort(data as Integer)", 0x12345678, false, "\x56\x78"},
        {"WriteShort(data as Integer)", -2, false, "\xFF\xFE"},
        {"WriteLong(data as Integer)", 0x12345678, false, "\x12\x34\x56\x78"},
        {"WriteLong(data as Integer)", 0x12345678, true, "\x78\x56\x34\x12"},
        {"WriteLong(data as Integer)", -2, true, "\xFE\xFF\xFF\xFF"},
        {"WriteByte(data as Integer)", 0x1FF, false, "\xFF"},
        {"WriteByte(data as Integer)", 0x41, true, "A"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::string(row.decl) + " " + std::to_string(row.value) +
                     (row.little ? " little" : " big"));
        // Each row writes to a newly created file, so the comparison covers the whole content and
        // would show extra bytes as well.
        EXPECT_EQ(row.bytes, Written([&](REALobject s) { Call<void>(s, row.decl, row.value); }, row.little));
    }
}

TEST_F(TransferTest, IntegersAreReadInTheStreamsByteOrder) {
    // Shorts are sign-extended, so FF FE in big-endian order is 0xFFFE and gives -2, and 80 00
    // gives -32768. Bytes are not: 0xFF gives 255. The row with a zero byte needs an explicit
    // length, or its string would end after one byte.
    struct Row {
        const char *decl;
        std::string bytes;
        bool little;
        int32_t value;
        double position;
    } rows[] = {
        {"ReadShort as Integer", "\xFF\xFE", false, -2, 2},
        {"ReadShort as Integer", "\xFE\xFF", true, -2, 2},
        {"ReadShort as Integer", "\x12\x34", false, 0x1234, 2},
        {"ReadShort as Integer", std::string("\x80\x00", 2), false, -32768, 2},
        {"ReadShort as Integer", "\x7F\xFF", false, 32767, 2},
        {"ReadLong as Integer", "\x12\x34\x56\x78", false, 0x12345678, 4},
        {"ReadLong as Integer", "\x12\x34\x56\x78", true, 0x78563412, 4},
        {"ReadLong as Integer", "\xFF\xFF\xFF\xFE", false, -2, 4},
        {"ReadByte as Integer", "\xFF", false, 255, 1},
        {"ReadByte as Integer", "\x80", true, 128, 1},
        // Short reads give 0, and the position has moved by what came.
        {"ReadShort as Integer", "\x12", false, 0, 1},
        {"ReadLong as Integer", "\x12\x34\x56", false, 0, 3},
        {"ReadLong as Integer", "", false, 0, 0},
        {"ReadByte as Integer", "", false, 0, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::string(row.decl) + (row.little ? " little, " : " big, ") +
                     std::to_string(row.bytes.size()) + " bytes");
        Held stream(host(), Over(row.bytes));
        ASSERT_TRUE(stream);
        host().SetBool(stream.get(), "LittleEndian", row.little);
        EXPECT_EQ(row.value, Call<int32_t>(stream.get(), row.decl));
        // Checked for the short reads above all: with three bytes present ReadLong gives 0, yet
        // the position is 3, so those bytes are used up.
        EXPECT_EQ(row.position, host().GetDouble(stream.get(), "Position"));
    }
}

TEST_F(TransferTest, StringsReadWhatCame) {
    // A count beyond the end gives what is there, and zero bytes count as data. Nothing read is a
    // nil string and not an empty one: that holds for a count of 0, a negative count and an empty
    // file.
    struct Row {
        std::string file;
        int32_t count;
        std::string expected;
        double position;
    } rows[] = {
        {"hello", 5, "hello", 5},   {"hello", 3, "hel", 3},
        {"hello", 100, "hello", 5}, {std::string("a\0b", 3), 3, std::string("a\0b", 3), 3},
        {"hello", 0, "<nil>", 0},   {"hello", -1, "<nil>", 0},
        {"", 4, "<nil>", 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE("\"" + row.file + "\" count " + std::to_string(row.count));
        Held stream(host(), Over(row.file));
        ASSERT_TRUE(stream);
        REALstring s = Call<REALstring>(stream.get(), "Read(count as integer) as string", row.count);
        if (s) {
            // The bytes may be of any kind, so the string must not claim a text encoding.
            EXPECT_EQ(kEncodingRaw, zrk::Host::Encoding(s));
        }
        EXPECT_EQ(row.expected, TextOf(s));
        EXPECT_EQ(row.position, host().GetDouble(stream.get(), "Position"));
    }
}

TEST_F(TransferTest, BlocksReadWhatCame) {
    // An empty `expected` stands for no block at all, not for a block of length 0.
    struct Row {
        int32_t count;
        std::string expected;
    } rows[] = {
        {4, "0123"},
        {20, "0123456789"},
        {0, ""},
        {-5, ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.count);
        Held stream(host(), Over("0123456789"));
        ASSERT_TRUE(stream);
        Held block(host(), Call<REALmemoryBlock>(stream.get(), "ReadBlock(count as integer) as memoryblock",
                                                 row.count));
        // Compares presence first, so that a missing block and an unexpected one both fail before
        // any bytes are looked at.
        EXPECT_EQ(!row.expected.empty(), bool(block));
        if (block) {
            EXPECT_EQ(row.expected, host().BlockBytes(block.get()));
        }
    }
    // Here the count is valid and the file has nothing to give, which must also yield nil.
    Held stream(host(), Over(""));
    EXPECT_FALSE(
        Held(host(), Call<REALmemoryBlock>(stream.get(), "ReadBlock(count as integer) as memoryblock", 4)));
}

// A block read goes straight into the host's new block when the host has one of the count, and
// otherwise the documented way; either way the block holds exactly the bytes that came. A count
// that memory cannot hold reads nothing.
TEST_F(TransferTest, BlockReadsWhereTheHostOrTheSystemRefuses) {
    // `nth` says which newMemoryBlock call is refused. Refusing the first for 4 bytes still gives
    // "0123", because a second way exists. For 20 bytes only 10 come, so a block of the right size
    // is asked for second; with that refused the result is nil, though the position is already 10.
    // The count too big for memory fails before reading, so the position stays 0.
    struct Row {
        const char *name;
        int32_t count;
        const char *refused;
        int nth;
        std::string expected;
        double position;
    } rows[] = {
        {"whole count came", 4, nullptr, 0, "0123", 4},
        {"fewer came", 20, nullptr, 0, "0123456789", 10},
        {"no host block of the count", 4, "newMemoryBlock", 1, "0123", 4},
        {"no host block of the bytes that came", 20, "newMemoryBlock", 2, "<nil>", 10},
        {"a count memory cannot hold", 0x7FFFFFFF, nullptr, 0, "<nil>", 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Held stream(host(), Over("0123456789"));
        ASSERT_TRUE(stream);
        // Set after the stream is open and lifted right after the read, so only calls made by
        // ReadBlock itself count towards `nth`.
        if (row.refused) host().FailCall(row.refused, row.nth);
        Held block(host(), Call<REALmemoryBlock>(stream.get(), "ReadBlock(count as integer) as memoryblock",
                                                 row.count));
        host().ClearFaults();
        EXPECT_EQ(row.expected, block ? host().BlockBytes(block.get()) : std::string("<nil>"));
        EXPECT_EQ(row.position, host().GetDouble(stream.get(), "Position"));
    }
    // Whatever was refused, a read must not have changed the file.
    EXPECT_EQ("0123456789", FileBytes("data.bin"));
}

TEST_F(TransferTest, StringReadsWhereTheHostOrTheSystemRefuses) {
    // The two rows differ in when they fail. Without a host string the 4 bytes have already been
    // read and the position is 4; without a buffer nothing is read and it stays 0.
    struct Row {
        const char *name;
        int32_t count;
        const char *refused;
        std::string expected;
        double position;
    } rows[] = {
        {"no host string", 4, "REALBuildString", "<nil>", 4},  // the bytes were read all the same
        {"a count memory cannot hold", 0x7FFFFFFF, nullptr, "<nil>", 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Held stream(host(), Over("0123456789"));
        ASSERT_TRUE(stream);
        if (row.refused) host().FailCall(row.refused);
        REALstring s = Call<REALstring>(stream.get(), "Read(count as integer) as string", row.count);
        host().ClearFaults();
        EXPECT_EQ(row.expected, TextOf(s));
        EXPECT_EQ(row.position, host().GetDouble(stream.get(), "Position"));
    }
}

// One stream, reads of growing and shrinking counts, one past the size a stream keeps its read
// buffer for: each returns exactly the bytes it took, never those of an earlier read.
TEST_F(TransferTest, SuccessiveReadsReturnOnlyWhatEachTook) {
    std::string file(size_t(6) << 20, '\0');
    // The values repeat only every 251 bytes, so bytes left over from an earlier read do not match
    // those at the current position.
    for (size_t i = 0; i < file.size(); i++) file[i] = char(i * 7 % 251);
    Held stream(host(), Over(file));
    ASSERT_TRUE(stream);
    // The first six reads take 3 + 1 + 10 + 1000 + 4194304 + 100 = 4195418 bytes. The 5 MiB read
    // finds only the remaining 2096038 of the 6 MiB, and the last two, at the end of the file,
    // must give nil. Strings and blocks alternate because both read through the same stream.
    struct Row {
        bool block;
        int32_t count;
    } rows[] = {
        {false, 3},  {false, 1},       {true, 10},   {false, 1000}, {false, 4 << 20},
        {true, 100}, {false, 5 << 20}, {false, 100}, {true, 100},
    };
    size_t at = 0;
    for (const Row &row : rows) {
        SCOPED_TRACE(std::string(row.block ? "ReadBlock " : "Read ") + std::to_string(row.count) + " at " +
                     std::to_string(at));
        // substr cuts the count at the end of the file, just as the read should.
        std::string expected = at < file.size() ? file.substr(at, size_t(row.count)) : std::string();
        std::string got;
        if (row.block) {
            Held block(host(), Call<REALmemoryBlock>(
                                   stream.get(), "ReadBlock(count as integer) as memoryblock", row.count));
            got = block ? host().BlockBytes(block.get()) : "<nil>";
        } else {
            got = TextOf(Call<REALstring>(stream.get(), "Read(count as integer) as string", row.count));
        }
        // Moves on by what should have come, not by what did, so one wrong read does not make
        // every later row compare the wrong part.
        at += expected.size();
        // Compared inside EXPECT_TRUE because EXPECT_EQ would print both strings on a mismatch,
        // here up to megabytes.
        EXPECT_TRUE(got == (expected.empty() ? "<nil>" : expected)) << got.size() << " bytes came";
        EXPECT_EQ(double(at), host().GetDouble(stream.get(), "Position"));
    }
    Call<void>(stream.get(), "Close");
    // A closed stream must give nil, even though its earlier reads went through a buffer that
    // could still hold data.
    EXPECT_EQ("<nil>", TextOf(Call<REALstring>(stream.get(), "Read(count as integer) as string", 4)));
}

// The read buffers the library takes from the global heap, by address, with their sizes.
std::map<HGLOBAL, SIZE_T> gLive;
HGLOBAL WINAPI CountingAlloc(UINT flags, SIZE_T bytes) {
    HGLOBAL block = GlobalAlloc(flags, bytes);
    // A failed allocation is left out, so the map holds just the blocks that have to be freed.
    if (block) gLive[block] = bytes;
    return block;
}
HGLOBAL WINAPI CountingFree(HGLOBAL block) {
    // Taken out before it is freed, since the heap may give the same address to a later
    // allocation.
    gLive.erase(block);
    return GlobalFree(block);
}

// Reads keep one buffer (growing it to the largest count read, up to 4 MiB) until the stream is
// closed, by Close or by its destructor; a larger read's buffer is freed at once.
TEST_F(TransferTest, KeptReadBufferIsFreedByCloseAndTheDestructor) {
    // The counting functions go in before any stream is opened, so each buffer is allocated and
    // freed through the same pair.
    LargeStreamSystem *system = table<LargeStreamSystem>();
    ASSERT_NE(nullptr, system);
    system->globalAlloc = CountingAlloc;
    system->globalFree = CountingFree;
    PutFile("data.bin", std::string(size_t(5) << 20, 'd'));
    for (bool close : {true, false}) {
        SCOPED_TRACE(close ? "Close" : "destructor");
        gLive.clear();
        {
            Held stream(host(), Open("data.bin", false));
            ASSERT_TRUE(stream);
            const char *read = "Read(count as integer) as string";
            // The first read makes a buffer of exactly its count, 10 bytes. Growing for 1000 takes
            // the count itself, as twice 10 is too small.
            EXPECT_EQ(std::string(10, 'd'), TextOf(Call<REALstring>(stream.get(), read, 10)));
            ASSERT_EQ(gLive.size(), 1u) << "the buffer is kept";
            EXPECT_EQ(gLive.begin()->second, SIZE_T(10));
            EXPECT_EQ(size_t(1000), TextOf(Call<REALstring>(stream.get(), read, 1000)).size());
            ASSERT_EQ(gLive.size(), 1u) << "a larger one replaces it";
            EXPECT_EQ(gLive.begin()->second, SIZE_T(1000));
            // 1010 bytes are already taken, so the read gives that much less than 5 MiB; the sum
            // brings it back to the size of the file.
            EXPECT_EQ(size_t(5) << 20,
                      TextOf(Call<REALstring>(stream.get(), read, 5 << 20)).size() + 10 + 1000);
            // A count above 4 MiB uses a separate buffer that is gone when the read returns. The
            // kept one of 1000 bytes is neither replaced nor lost.
            ASSERT_EQ(gLive.size(), 1u) << "the 5 MiB buffer went at once";
            EXPECT_EQ(gLive.begin()->second, SIZE_T(1000));
            // Only one of the two rounds closes the stream. In the other the buffer is still there
            // at this point and goes when Held releases the stream at the end of the block.
            if (close) {
                Call<void>(stream.get(), "Close");
                EXPECT_TRUE(gLive.empty()) << "Close freed the buffer";
            }
        }
        EXPECT_TRUE(gLive.empty()) << "the buffer outlived its stream";
    }
}

// The kept buffer doubles to fit a larger read, never past 4 MiB: after 3 MiB, a read of
// exactly 4 MiB takes 4 MiB, not 6; one byte more makes a buffer of its own.
TEST_F(TransferTest, KeptReadBufferStaysWithin4MiB) {
    LargeStreamSystem *system = table<LargeStreamSystem>();
    ASSERT_NE(nullptr, system);
    system->globalAlloc = CountingAlloc;
    system->globalFree = CountingFree;
    const int32_t kMiB = 1 << 20;
    // The rows below read 11 MiB and 2503 bytes in all, so 16 MiB lets every read get its full
    // count.
    PutFile("data.bin", std::string(size_t(16) * size_t(kMiB), 'd'));
    gLive.clear();
    {
        Held stream(host(), Open("data.bin", false));
        ASSERT_TRUE(stream);
        // The new size is twice the old or the count, whichever is larger, and at most 4 MiB. For
        // 1500 that is 2 * 1000 = 2000; for 3 MiB the count wins over 4000; for 4 MiB twice the
        // old would be 6 MiB and is held to 4. The rows depend on their order, as each starts from
        // the buffer left by the one before.
        const struct {
            int32_t count;
            SIZE_T kept;  // the one buffer left after the read
        } rows[] = {
            {1000, 1000},
            {1500, 2000},  // doubled
            {3 * kMiB, SIZE_T(3 * kMiB)},
            {4 * kMiB, SIZE_T(4 * kMiB)},      // doubled, but to the limit
            {4 * kMiB + 1, SIZE_T(4 * kMiB)},  // its own buffer, gone at once
            {2, SIZE_T(4 * kMiB)},
        };
        for (const auto &row : rows) {
            SCOPED_TRACE(row.count);
            REALstring got = Call<REALstring>(stream.get(), "Read(count as integer) as string", row.count);
            // Held to the full count, so a buffer of the right size that was filled only in part
            // would fail as well.
            EXPECT_EQ(TextOf(got).size(), size_t(row.count));
            ASSERT_EQ(gLive.size(), 1u);
            EXPECT_EQ(gLive.begin()->second, row.kept);
        }
    }
    // Without a call to Close, the release of the stream alone has to free the last buffer.
    EXPECT_TRUE(gLive.empty());
}

TEST_F(TransferTest, WritesOfStrings) {
    // An empty and a nil string both leave an empty file, and the nil one must be accepted without
    // being read.
    struct Row {
        const char *name;
        bool nil;
        std::string text;
    } rows[] = {
        {"text", false, "hello"},
        {"zero bytes inside", false, std::string("a\0b", 3)},
        {"empty", false, ""},
        {"nil", true, ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.text, Written([&](REALobject s) {
                      // Held keeps the string alive until the write has returned, and also takes
                      // the null of the nil row.
                      Held data(host(), row.nil ? nullptr : host().NewString(row.text));
                      Call<void>(s, "Write(data as string)", data.str());
                  }));
    }
}

// A block of known size is never read past its end, whatever the count says; a block over
// outside bytes has no size and the count is taken as given.
TEST_F(TransferTest, WriteBlockStaysInsideTheBlock) {
    host().SetGuarded(true);
    // The block has 4 bytes, so the count is cut to the smaller of the two: 10 and 0x7FFFFFFF both
    // write 4. Zero and negative counts write nothing.
    struct Row {
        const char *name;
        int32_t count;
        std::string expected;
    } rows[] = {
        {"whole block", 4, "ABCD"},
        {"part", 2, "AB"},
        {"count past the end", 10, "ABCD"},
        {"count far past the end", 0x7FFFFFFF, "ABCD"},
        {"zero", 0, ""},
        {"negative", -1, ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.expected, Written([&](REALobject s) {
                      Held block(host(), host().NewMemoryBlock("ABCD"));
                      Call<void>(s, "WriteBlock(data as memoryblock,count as integer)", block.get(),
                                 row.count);
                  }));
    }
    static const char outside[] = "0123456789";
    // With no known size to cut to, 6 is taken from the caller and the first 6 of the 10 bytes are
    // written. The caller must not ask for more than is there.
    EXPECT_EQ("012345", Written([&](REALobject s) {
                  Held block(host(), host().BlockOver(outside));
                  Call<void>(s, "WriteBlock(data as memoryblock,count as integer)", block.get(), 6);
              }));
    // A nil block writes nothing, even with a positive count.
    EXPECT_EQ("", Written([&](REALobject s) {
                  Call<void>(s, "WriteBlock(data as memoryblock,count as integer)", REALobject(nullptr), 6);
              }));
}

TEST_F(TransferTest, PStringsAreWrittenAsOneLengthByteAndText) {
    // Empty and nil differ here: an empty string still writes its length byte of 0, a nil one
    // writes nothing. Of 300 bytes, 255 are written behind a length byte of 0xFF, not behind 0x2C,
    // the low byte of 300. The literals are split after the hex escape because a, b and c would
    // otherwise be read as more hex digits.
    struct Row {
        const char *name;
        bool nil;
        std::string text, expected;
    } rows[] = {
        {"text", false, "abc",
         "\x03"
         "abc"},
        {"empty", false, "", std::string("\0", 1)},
        {"nil", true, "", ""},
        {"300 bytes keep the host's length byte", false, std::string(300, 'x'),
         "\xFF" + std::string(255, 'x')},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.expected, Written([&](REALobject s) {
                      Held data(host(), row.nil ? nullptr : host().NewString(row.text));
                      Call<void>(s, "WritePString(data as string)", data.str());
                  }));
    }
}

TEST_F(TransferTest, PStringsReadTheirLengthByteThenWhatCame) {
    // The length byte is used up even when no text follows, so a length of 0 gives nil at position
    // 1. A length of 5 with two bytes left gives those two and stops at 3. The length is unsigned:
    // 0xFF means 255 bytes and ends at 256, leaving "rest" unread.
    struct Row {
        std::string file, expected;
        double position;
    } rows[] = {
        {"\x03"
         "abcdef",
         "abc", 4},
        {std::string("\0xyz", 4), "<nil>", 1},
        {"\x05"
         "ab",
         "ab", 3},
        {"\x01", "<nil>", 1},
        {"", "<nil>", 0},
        {"\xFF" + std::string(255, 'q') + "rest", std::string(255, 'q'), 256},
    };
    for (const Row &row : rows) {
        // Shows -1 for an empty file, which has no length byte to look at.
        SCOPED_TRACE(std::to_string(row.file.size()) + " bytes, length byte " +
                     std::to_string(row.file.empty() ? -1 : int(uint8_t(row.file[0]))));
        Held stream(host(), Over(row.file));
        ASSERT_TRUE(stream);
        REALstring s = Call<REALstring>(stream.get(), "ReadPString as string");
        if (s) {
            EXPECT_EQ(kEncodingRaw, zrk::Host::Encoding(s));
        }
        EXPECT_EQ(row.expected, TextOf(s));
        EXPECT_EQ(row.position, host().GetDouble(stream.get(), "Position"));
    }
}

// Closed or never opened: nothing is read or written, the queries read as an empty stream at
// its end.
TEST_F(TransferTest, StreamWithoutAFile) {
    // The file has content, so a write that still reached it through the closed stream would show
    // in the last comparison.
    PutFile("data.bin", "0123456789");
    Held closed(host(), Open("data.bin", true));
    ASSERT_TRUE(closed);
    Call<void>(closed.get(), "Close");
    // Made by the host directly and not by an open or a create, so this stream has had no file at
    // any time.
    Held fresh(host(), host().NewInstance("LargeBinaryStreamZRK"));
    Held text(host(), host().NewString("zz"));
    Held block(host(), host().NewMemoryBlock("zz"));
    // Both streams must behave the same in all of this, and neither the reads, the writes nor the
    // moves may fail in a way the script would notice.
    for (REALobject s : {closed.get(), fresh.get()}) {
        SCOPED_TRACE(s == fresh.get() ? "never opened" : "closed");
        EXPECT_EQ(0.0, host().GetDouble(s, "Length"));
        EXPECT_EQ(0.0, host().GetDouble(s, "Position"));
        EXPECT_TRUE(host().GetBool(s, "EOF"));
        EXPECT_EQ("<nil>", TextOf(Call<REALstring>(s, "Read(count as integer) as string", 4)));
        EXPECT_EQ("<nil>", TextOf(Call<REALstring>(s, "ReadPString as string")));
        EXPECT_FALSE(Held(host(), Call<REALmemoryBlock>(s, "ReadBlock(count as integer) as memoryblock", 4)));
        EXPECT_EQ(0, Call<int32_t>(s, "ReadByte as Integer"));
        EXPECT_EQ(0, Call<int32_t>(s, "ReadShort as Integer"));
        EXPECT_EQ(0, Call<int32_t>(s, "ReadLong as Integer"));
        Call<void>(s, "Write(data as string)", text.str());
        Call<void>(s, "WritePString(data as string)", text.str());
        Call<void>(s, "WriteBlock(data as memoryblock,count as integer)", block.get(), 2);
        Call<void>(s, "WriteByte(data as Integer)", 1);
        Call<void>(s, "WriteShort(data as Integer)", 1);
        Call<void>(s, "WriteLong(data as Integer)", 1);
        // Setting a length or a position without a file is ignored, so the position still reads 0
        // afterwards.
        host().SetDouble(s, "Length", 3.0);
        host().SetDouble(s, "Position", 3.0);
        EXPECT_EQ(0.0, host().GetDouble(s, "Position"));
        // For the closed stream this is the second Close and for the other one a Close without an
        // open; both must do nothing.
        Call<void>(s, "Close");
    }
    EXPECT_EQ("0123456789", FileBytes("data.bin"));
    EXPECT_FALSE(host().GetBool(fresh.get(), "CanWrite"));
    // CanWrite tells how the stream was opened and keeps its value after Close, unlike the sizes,
    // which fall back to 0.
    EXPECT_TRUE(host().GetBool(closed.get(), "CanWrite"));
}

TEST_F(TransferTest, FlagsStartFalseAndKeepTheLowByte) {
    Held stream(host(), Create("out.bin"));
    ASSERT_TRUE(stream);
    // Looked up to call the setter directly further down, with values that a plain true or false
    // would not produce.
    const zrk::PropertyInfo *p = host().FindProperty("LargeBinaryStreamZRK", "LittleEndian");
    for (const char *flag : {"NoCache", "LittleEndian"}) {
        SCOPED_TRACE(flag);
        EXPECT_FALSE(host().GetBool(stream.get(), flag));
        host().SetBool(stream.get(), flag, true);
        EXPECT_TRUE(host().GetBool(stream.get(), flag));
        host().SetBool(stream.get(), flag, false);
        EXPECT_FALSE(host().GetBool(stream.get(), flag));
    }
    // Only the low byte counts: 0x100 has a low byte of 0 and gives false, although the whole
    // value is not 0, while 0x101 gives true.
    host().Call<void>(p->setter, stream.get(), 0u, 0x100u);
    EXPECT_FALSE(host().GetBool(stream.get(), "LittleEndian"));
    host().Call<void>(p->setter, stream.get(), 0u, 0x101u);
    EXPECT_TRUE(host().GetBool(stream.get(), "LittleEndian"));
    // NoCache changes nothing in the transfers.
    host().SetBool(stream.get(), "NoCache", true);
    // LittleEndian is still true from the setter above. It applies to the write and the read
    // alike, so the value comes back as 0x0102.
    Call<void>(stream.get(), "WriteShort(data as Integer)", 0x0102);
    host().SetDouble(stream.get(), "Position", 0.0);
    EXPECT_EQ(0x0102, Call<int32_t>(stream.get(), "ReadShort as Integer"));
}

TEST_F(TransferTest, FlushAndAllocateChangeNothing) {
    {
        Held stream(host(), Over("0123456789"));
        ASSERT_TRUE(stream);
        // A position in the middle, away from 0 and from the end, so that a move in either
        // direction would be seen.
        host().SetDouble(stream.get(), "Position", 4.0);
        Call<void>(stream.get(), "Flush");
        // Asks for far more than the 10 bytes present. The answer is 0 and the length stays 10, so
        // scripts cannot use this to reserve space or to grow the file.
        EXPECT_EQ(0.0, Call<double>(stream.get(), "Allocate(count as double, flags as integer) as double",
                                    1000.0, 0));
        EXPECT_EQ(10.0, host().GetDouble(stream.get(), "Length"));
        EXPECT_EQ(4.0, host().GetDouble(stream.get(), "Position"));
    }
    EXPECT_EQ("0123456789", FileBytes("data.bin"));
}

}  // namespace
