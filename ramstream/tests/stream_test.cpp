// Reads, looks and writes of RamStreamZRK: integers in both byte orders, strings, blocks,
// length-prefixed strings, short reads and closed streams.
#include "fixture.h"

using namespace ramstream_test;

namespace {

const char kWriteByte[] = "WriteByte(data as Integer)";
const char kWriteShort[] = "WriteShort(data as Integer)";
const char kWriteLong[] = "WriteLong(data as Integer)";

// A stream holding `bytes` at the start, Position back at 0, the rest of the buffer poisoned.
class FilledStream : public RamStreamTest {
protected:
    // Poison() has to come before Write(), as it overwrites the whole buffer, content included.
    // Content of more than 64 bytes makes the buffer grow, and the part added then is not
    // poisoned. LittleEndian is still false on return, so a test that wants the other order sets
    // it afterwards.
    REALobject Filled(const std::string &bytes) {
        REALobject s = Create(64);
        Poison(s);
        Write(s, bytes);
        host().SetInt(s, "Position", 0);
        return s;
    }
    // Every read, look and write of a stream that cannot give or take bytes: neutral answers,
    // and no property moves.
    void ExpectNothingMoves(REALobject s, const std::string &where) {
        SCOPED_TRACE(where);
        // The snapshot is relative, so the same check serves a closed stream, one that was never
        // opened and one with a negative Position, whatever their Length and MemoryUsed are.
        StreamState before = State(s);
        const char *const integers[] = {"ReadByte as Integer",  "LookByte as Integer", "ReadShort as Integer",
                                        "LookShort as Integer", "ReadLong as Integer", "LookLong as Integer"};
        for (const char *decl : integers) EXPECT_EQ(host().CallMethod<int32_t>(s, decl), 0) << decl;
        const char *const strings[] = {"ReadPString as string", "LookPString as string"};
        for (const char *decl : strings) EXPECT_EQ(TakeString(s, decl), "<nil>") << decl;
        const char *const counted[] = {"Read(count as integer) as string",
                                       "Look(count as integer) as string"};
        // A count of 4 is one an open stream could serve, so nil has to come from the state of the
        // stream and not from an empty count.
        for (const char *decl : counted) EXPECT_EQ(TakeString(s, decl, 4), "<nil>") << decl;
        const char *const blocks[] = {"ReadBlock(count as integer) as memoryblock",
                                      "LookBlock(count as integer) as memoryblock"};
        for (const char *decl : blocks) EXPECT_EQ(TakeBlock(s, decl, 4), "<nil>") << decl;
        // Both arguments are real and hold four bytes. With nil or empty ones the writes below
        // could do nothing for that reason alone, and the test would prove little about the
        // stream.
        REALstring text = host().NewString("abcd", kEncodingRaw);
        REALmemoryBlock block = host().NewMemoryBlock(std::string("abcd"));
        host().CallMethod<void>(s, "Write(data as string)", text);
        host().CallMethod<void>(s, "WritePString(data as string)", text);
        host().CallMethod<void>(s, "WriteBlock(data as memoryblock,count as integer)", block, int32_t(4));
        host().CallMethod<void>(s, kWriteByte, int32_t(1));
        host().CallMethod<void>(s, kWriteShort, int32_t(1));
        host().CallMethod<void>(s, kWriteLong, int32_t(1));
        host().Release(text);
        host().Release(block);
        StreamState after = State(s);
        EXPECT_EQ(after.position, before.position);
        EXPECT_EQ(after.length, before.length);
        EXPECT_EQ(after.memoryUsed, before.memoryUsed);
        EXPECT_EQ(after.eof, before.eof);
    }
};

using StreamTest = FilledStream;

// A guess below 2 is replaced by 32768, negative values included; 2 is the smallest that is used
// as given. The buffer has its full size from the start while Length is 0, so MemoryUsed and
// Length must not be confused. EOF is already true, because Position and Length are both 0.
TEST_F(StreamTest, CreateGivesAnEmptyOpenMovableBuffer) {
    struct Row {
        int32_t guess, memoryUsed;
    } rows[] = {
        {0, 32768}, {1, 32768}, {-1, 32768}, {INT_MIN, 32768}, {2, 2}, {100, 100}, {70000, 70000},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE("guess " + std::to_string(row.guess));
        REALobject s = Create(row.guess);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(MemoryUsed(s), row.memoryUsed);
        EXPECT_EQ(Length(s), 0);
        EXPECT_EQ(Position(s), 0);
        EXPECT_TRUE(Eof(s));
        EXPECT_FALSE(host().GetBool(s, "LittleEndian"));
        HGLOBAL block = Buffer(s);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(GlobalSize(block), SIZE_T(row.memoryUsed));
        // A movable block locks to an address other than its handle, and is left unlocked.
        void *p = GlobalLock(block);
        EXPECT_NE(p, static_cast<void *>(block));
        GlobalUnlock(block);
        EXPECT_EQ(LockCount(block), 0u);
        host().Release(s);
    }
    // One entry for each of the seven rows also shows that making a stream takes exactly one
    // allocation. GMEM_MOVEABLE is what makes the handle differ from the address, so code that
    // uses the buffer has to lock it first.
    EXPECT_EQ(Log().allocFlags, std::vector<UINT>(std::size(rows), GMEM_MOVEABLE));
}

// Values wider than the field lose their high bits: 0x12345 as a Short is stored as 23 45, and
// 0x1FF as a Byte becomes FF. Negative values are stored in two's complement, so -2 gives FF FE.
// LittleEndian turns the bytes of Short and Long around and has no effect on a single byte.
TEST_F(StreamTest, IntegerWritesStoreTheirBytesInTheChosenOrder) {
    struct Row {
        const char *decl;
        int32_t value;
        bool little;
        const char *bytes;
    } rows[] = {
        {kWriteShort, 0x1234, false, "12 34"},
        {kWriteShort, 0x1234, true, "34 12"},
        {kWriteShort, 0x12345, false, "23 45"},
        {kWriteShort, -2, false, "FF FE"},
        {kWriteShort, -2, true, "FE FF"},
        {kWriteLong, 0x12345678, false, "12 34 56 78"},
        {kWriteLong, 0x12345678, true, "78 56 34 12"},
        {kWriteLong, -2, false, "FF FF FF FE"},
        {kWriteLong, INT_MIN, true, "00 00 00 80"},
        {kWriteByte, 0x1FF, false, "FF"},
        {kWriteByte, 0x41, true, "41"},
        {kWriteByte, -1, false, "FF"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::string(row.decl) + " " + std::to_string(row.value) +
                     (row.little ? " little" : " big"));
        REALobject s = Create(16);
        Poison(s);
        host().SetBool(s, "LittleEndian", row.little);
        host().CallMethod<void>(s, row.decl, row.value);
        // The width comes from the expected text, where a byte takes two digits and all but the
        // last are followed by a space. "12 34" has 5 characters, and (5 + 1) / 3 is 2; the 11
        // characters of a Long give 4.
        int32_t width = int32_t(std::string(row.bytes).size() + 1) / 3;
        EXPECT_EQ(Hex(Content(s)), row.bytes);
        EXPECT_EQ(Position(s), width);
        EXPECT_EQ(Length(s), width);
        // Reads one byte past Length, which works because Bytes() looks at the buffer and not
        // through the stream. Finding the poison there shows that the write touched no more than
        // its own width.
        EXPECT_EQ(Hex(Bytes(s, width + 1).substr(size_t(width))), "A5") << "byte after the write";
        host().Release(s);
    }
}

// Short is sign-extended, so FF FE big-endian is -2, while Byte is not: FF is 255 and 80 is 128.
// The rows with a zero byte pass an explicit size, since a string built from a plain literal would
// end at the first zero.
TEST_F(StreamTest, IntegerReadsAndLooksDecodeTheChosenOrder) {
    struct Row {
        const char *name;
        std::string bytes;
        bool little;
        int32_t value;
    } rows[] = {
        {"Short", "\x12\x34", false, 0x1234},
        {"Short", "\x34\x12", true, 0x1234},
        {"Short", "\xFF\xFE", false, -2},
        {"Short", "\xFE\xFF", true, -2},
        {"Short", "\x7F\xFF", false, 32767},
        {"Short", std::string("\x80\x00", 2), false, -32768},
        {"Long", "\xFF\xFF\xFF\xFE", false, -2},
        {"Long", "\x12\x34\x56\x78", false, 0x12345678},
        {"Long", "\x78\x56\x34\x12", true, 0x12345678},
        {"Long", std::string("\x00\x00\x00\x80", 4), true, INT_MIN},
        {"Byte", "\xFF", false, 255},
        {"Byte", "\x80", true, 128},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::string(row.name) + " " + Hex(row.bytes) + (row.little ? " little" : " big"));
        // The four extra bytes keep the value away from the end of the stream. They also expose a
        // read that takes too many bytes, as Position would then pass the size of the row.
        REALobject s = Filled(row.bytes + "\x11\x22\x33\x44");
        host().SetBool(s, "LittleEndian", row.little);
        // The look must come first: it leaves Position at 0, so the read after it decodes the same
        // bytes.
        EXPECT_EQ(host().CallMethod<int32_t>(s, std::string("Look") + row.name + " as Integer"), row.value);
        EXPECT_EQ(Position(s), 0) << "a look leaves Position";
        EXPECT_EQ(host().CallMethod<int32_t>(s, std::string("Read") + row.name + " as Integer"), row.value);
        EXPECT_EQ(Position(s), int32_t(row.bytes.size()));
        host().Release(s);
    }
}

// An integer that is cut off is not decoded in part. With three bytes left, a ReadLong from
// Position 2 answers 0 and still moves to 5, the end; the look answers 0 and stays. The bytes left
// over are not zero, so a partial decode would show up in the result.
TEST_F(StreamTest, ShortIntegerReadsGiveZeroAndTakeWhatIsLeft) {
    struct Row {
        const char *name;
        std::string left;
    } rows[] = {
        {"Short", "\xFF"}, {"Long", "\xFF\xFF\xFF"}, {"Long", "\x7F"}, {"Byte", ""}, {"Short", ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::string(row.name) + " with " + std::to_string(row.left.size()) + " byte(s) left");
        REALobject s = Filled("\x01\x02" + row.left);
        // Two bytes are skipped so that the reads start inside the stream, which tells "moved to
        // the end" apart from "moved by the bytes left" counted from 0.
        host().SetInt(s, "Position", 2);
        EXPECT_EQ(host().CallMethod<int32_t>(s, std::string("Look") + row.name + " as Integer"), 0);
        EXPECT_EQ(Position(s), 2);
        EXPECT_EQ(host().CallMethod<int32_t>(s, std::string("Read") + row.name + " as Integer"), 0);
        EXPECT_EQ(Position(s), 2 + int32_t(row.left.size()));
        EXPECT_TRUE(Eof(s));
        host().Release(s);
    }
}

TEST_F(StreamTest, StringAndBlockReadsStopAtLength) {
    struct Row {
        const char *read, *look;
        bool block;
    } rows[] = {
        {"Read(count as integer) as string", "Look(count as integer) as string", false},
        {"ReadBlock(count as integer) as memoryblock", "LookBlock(count as integer) as memoryblock", true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.read);
        // Both kinds of result come back as std::string with "<nil>" for nil, so the steps below
        // hold for strings and blocks alike.
        auto take = [&](REALobject s, const char *decl, int32_t count) {
            return row.block ? TakeBlock(s, decl, count) : TakeString(s, decl, count);
        };
        REALobject s = Filled("abcdefg");
        EXPECT_EQ(take(s, row.read, 4), "abcd");
        EXPECT_EQ(Position(s), 4);
        EXPECT_FALSE(Eof(s));
        EXPECT_EQ(take(s, row.look, 10), "efg");
        EXPECT_EQ(Position(s), 4);
        EXPECT_EQ(take(s, row.read, 10), "efg");
        EXPECT_EQ(Position(s), 7);
        EXPECT_TRUE(Eof(s));
        // At the end the answer is nil, not an empty string or block, so a caller has to be ready
        // for nil after any read by count.
        EXPECT_EQ(take(s, row.read, 10), "<nil>");
        EXPECT_EQ(take(s, row.look, 1), "<nil>");
        // Position goes back among the content so that bytes are there to be read. The nil answers
        // below then come from the count alone and not from the end of the stream.
        host().SetInt(s, "Position", 1);
        EXPECT_EQ(take(s, row.read, 0), "<nil>");
        EXPECT_EQ(take(s, row.read, -3), "<nil>");
        EXPECT_EQ(take(s, row.look, INT_MIN), "<nil>");
        EXPECT_EQ(Position(s), 1) << "an empty count takes nothing";
        host().Release(s);
    }
}

TEST_F(StreamTest, WritesOverwriteExtendAndLeaveGaps) {
    REALobject s = Create(16);
    Poison(s);
    Write(s, "abcdef");
    host().SetInt(s, "Position", 2);
    Write(s, "XY");
    EXPECT_EQ(Content(s), "abXYef") << "a write inside the content keeps Length";
    EXPECT_EQ(Position(s), 4);
    // Content ends at 6, so writing one byte at 10 leaves offsets 6 to 9 unwritten and makes
    // Length 11. Nothing clears the gap: the four poison bytes are still there, followed by 5A,
    // the Z.
    host().SetInt(s, "Position", 10);
    Write(s, "Z");
    EXPECT_EQ(Length(s), 11);
    EXPECT_EQ(Position(s), 11);
    EXPECT_EQ(Hex(Content(s).substr(6)), "A5 A5 A5 A5 5A") << "the gap holds whatever was there";
    // Nil and empty differ: a nil string is ignored altogether, while the empty one written
    // further down still takes effect at Position.
    host().CallMethod<void>(s, "Write(data as string)", static_cast<REALstring>(nullptr));
    EXPECT_EQ(Length(s), 11);
    EXPECT_EQ(Position(s), 11);
    host().SetInt(s, "Position", 20);
    Write(s, "");
    EXPECT_EQ(Length(s), 20) << "an empty write at Position extends Length to it";
    EXPECT_EQ(Position(s), 20);
    // Position 20 lies beyond the 16 bytes of the buffer, so even an empty write makes it grow.
    // The new size is the size needed plus 32768, here 32788.
    EXPECT_EQ(MemoryUsed(s), 20 + 32768);
    host().Release(s);
}

// The count is limited to the size of the block, so 9 or 1000 from a block of eight stores eight
// bytes. A block of unknown size offers no such limit and the count is used as it is, which makes
// it the caller's duty to pass one the memory can serve; here 8 matches the text.
TEST_F(StreamTest, WriteBlockWritesAtMostWhatTheBlockHolds) {
    host().SetGuarded(true);  // block bytes end flush against a page that cannot be read
    REALmemoryBlock block = host().NewMemoryBlock(std::string("12345678"));
    static const char outside[] = "outside!";
    REALmemoryBlock over = host().BlockOver(outside);
    REALmemoryBlock empty = host().NewMemoryBlock(0);
    struct Row {
        const char *name;
        REALmemoryBlock data;
        int32_t count;
        const char *content;
        int32_t length;
    } rows[] = {
        {"whole block", block, 8, "12345678", 8},
        {"part of it", block, 3, "123", 3},
        // A larger count writes what the block holds.
        {"one more than it holds", block, 9, "12345678", 8},
        {"far more than it holds", block, 1000, "12345678", 8},
        {"more than an empty block holds", empty, 5, "", 0},
        {"negative count", block, -1, "", 0},
        {"nil block", nullptr, 4, "", 0},
        {"block of unknown size", over, 8, "outside!", 8},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        REALobject s = Create(16);
        host().CallMethod<void>(s, "WriteBlock(data as memoryblock,count as integer)", row.data, row.count);
        EXPECT_EQ(Content(s), row.content);
        EXPECT_EQ(Length(s), row.length);
        EXPECT_EQ(Position(s), row.length);
        host().Release(s);
    }
    // The rows share these blocks, so they are released only after the last stream has been
    // written.
    host().Release(block);
    host().Release(over);
    host().Release(empty);
}

TEST_F(StreamTest, WriteBlockOfABlockWithoutBytesStoresNothing) {
    host().RemoveEntry("memoryBlockGetPtr");  // every block then answers with no address
    REALmemoryBlock block = host().NewMemoryBlock(std::string("1234"));
    REALobject s = Create(16);
    Write(s, "ab");
    // Position 5 is past Length 2, so that a write which fails can be told from one that is merely
    // empty: the first must leave Length at 2, the second raises it to 5.
    host().SetInt(s, "Position", 5);
    const char decl[] = "WriteBlock(data as memoryblock,count as integer)";
    host().CallMethod<void>(s, decl, block, int32_t(4));
    EXPECT_EQ(Length(s), 2);
    EXPECT_EQ(Position(s), 5);
    host().CallMethod<void>(s, decl, block, int32_t(0));
    EXPECT_EQ(Length(s), 5) << "an empty write copies no byte and still extends Length";
    // Compares only the two bytes written, as the gap from 2 to 4 was neither written nor poisoned
    // and its content is not defined.
    EXPECT_EQ(Content(s).substr(0, 2), "ab");
    host().Release(s);
    host().Release(block);
}

TEST_F(StreamTest, GuardedArgumentsAreReadUpToTheirLastByteOnly) {
    host().SetGuarded(true);
    std::string text(300, 'x');
    // A different last character shows whether the copy really reaches the final byte; with 300
    // equal ones a wrong byte at the end would be harder to spot.
    text[299] = 'z';
    REALstring data = host().NewString(text, kEncodingRaw);
    REALobject s = Create(16);
    host().CallMethod<void>(s, "Write(data as string)", data);
    host().CallMethod<void>(s, "WritePString(data as string)", data);
    // Write stores all 300 bytes. WritePString stores a length byte and at most 255 bytes of text,
    // 256 in all, so the stream ends at 556. Offset 299 then holds the z, and 300 the length byte
    // FF.
    EXPECT_EQ(Length(s), 300 + 256);
    EXPECT_EQ(Content(s).substr(299, 2), "z\xFF");
    host().Release(s);
    host().Release(data);
}

// A length byte cannot count past 255, so the text of 257 bytes is cut to 255 and 256 bytes are
// stored. An empty string still stores its length byte, a single zero, whereas nil stores nothing.
// The buffer starts at 4 bytes, so "hello" with its 6 bytes already has to make it grow.
TEST_F(StreamTest, WritePStringStoresTheLengthByteAndText) {
    struct Row {
        std::string text;
        std::string bytes;
    } rows[] = {
        {"hello", "\x05hello"},
        {"", std::string(1, '\0')},
        {std::string(255, 'a'), "\xFF" + std::string(255, 'a')},
        // The host's length byte of a longer string says 255: that many bytes of text follow.
        {std::string(256, 'b') + "c", "\xFF" + std::string(255, 'b')},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE("text of " + std::to_string(row.text.size()) + " bytes");
        REALobject s = Create(4);
        REALstring data = host().NewString(row.text, kEncodingRaw);
        host().CallMethod<void>(s, "WritePString(data as string)", data);
        EXPECT_EQ(Content(s), row.bytes);
        EXPECT_EQ(Position(s), int32_t(row.bytes.size()));
        host().CallMethod<void>(s, "WritePString(data as string)", static_cast<REALstring>(nullptr));
        EXPECT_EQ(Length(s), int32_t(row.bytes.size())) << "nil writes nothing";
        host().Release(data);
        host().Release(s);
    }
}

// A read moves by the length byte plus the text really there: with 5 announced and 3 present it
// returns "abc" and stops at 4. A string without text gives nil, yet its length byte is consumed.
// Some literals are split because a hex escape takes in all hex digits that follow; unsplit, the
// "a" would become part of the number.
TEST_F(StreamTest, PStringReadMovesAndLookStays) {
    struct Row {
        const char *name;
        std::string bytes;
        std::string text;
        int32_t after;
    } rows[] = {
        {"whole string",
         "\x03"
         "abcdef",
         "abc", 4},
        {"length byte 0",
         std::string("\x00"
                     "abc",
                     4),
         "<nil>", 1},
        {"5 announced, 3 there",
         "\x05"
         "abc",
         "abc", 4},
        {"length byte only", "\x09", "<nil>", 1},
        {"255 bytes", "\xFF" + std::string(255, 'q') + "r", std::string(255, 'q'), 256},
        {"empty stream", "", "<nil>", 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        REALobject s = Filled(row.bytes);
        EXPECT_EQ(TakeString(s, "LookPString as string"), row.text);
        EXPECT_EQ(Position(s), 0) << "the look form leaves Position, like every look";
        EXPECT_EQ(TakeString(s, "ReadPString as string"), row.text);
        EXPECT_EQ(Position(s), row.after);
        host().Release(s);
    }
}

// The stream holds 4 + 1 + 6 = 11 bytes. The empty string reads back as nil, just as the end of
// the stream does, so only EOF or Position tells the two apart. Its length byte must be consumed
// all the same, or the next read would not reach "three".
TEST_F(StreamTest, PStringsRoundTripInSequence) {
    REALobject s = Create(4);
    for (const char *text : {"one", "", "three"}) {
        REALstring data = host().NewString(text, kEncodingRaw);
        host().CallMethod<void>(s, "WritePString(data as string)", data);
        host().Release(data);
    }
    host().SetInt(s, "Position", 0);
    EXPECT_EQ(TakeString(s, "ReadPString as string"), "one");
    EXPECT_EQ(TakeString(s, "ReadPString as string"), "<nil>");
    EXPECT_EQ(TakeString(s, "LookPString as string"), "three");
    EXPECT_EQ(TakeString(s, "ReadPString as string"), "three");
    EXPECT_TRUE(Eof(s));
    host().Release(s);
}

// Close puts Position back to 0 but keeps Length at 6 and MemoryUsed at 100, so those two say
// nothing about whether a buffer exists. EOF is true although Position is below Length, which
// means it cannot rest on comparing the two alone.
TEST_F(StreamTest, ClosedStreamKeepsItsSizesAndAnswersNothing) {
    REALobject s = Create(100);
    Write(s, "abcdef");
    host().SetInt(s, "Position", 3);
    host().CallMethod<void>(s, "Close");
    EXPECT_EQ(Buffer(s), nullptr);
    EXPECT_TRUE(Log().live.empty()) << "Close frees the buffer";
    StreamState st = State(s);
    EXPECT_EQ(st.position, 0);
    EXPECT_EQ(st.length, 6);
    EXPECT_EQ(st.memoryUsed, 100);
    EXPECT_TRUE(st.eof);
    ExpectNothingMoves(s, "after Close");
    host().SetInt(s, "Length", 50);
    host().SetInt(s, "MemoryUsed", 50);
    EXPECT_EQ(Length(s), 6) << "setters of a closed stream do nothing";
    EXPECT_EQ(MemoryUsed(s), 100);
    EXPECT_EQ(Buffer(s), nullptr);
    // Close has to bear being repeated: it is registered as the destructor too, so releasing a
    // stream that was closed by hand runs it again.
    host().CallMethod<void>(s, "Close");
    host().Release(s);
}

// A script can create an instance without calling the maker, and then no buffer was allocated. The
// methods have to treat it like a closed stream, and the writes must not allocate a buffer on
// their own.
TEST_F(StreamTest, InstanceMadeWithoutTheMakerIsClosed) {
    REALobject s = host().NewInstance("RamStreamZRK");
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(Eof(s));
    ExpectNothingMoves(s, "never opened");
    EXPECT_EQ(Buffer(s), nullptr);
    host().Release(s);
}

TEST_F(StreamTest, NegativePositionReadsAndWritesNothing) {
    // The Position setter takes negative values, so the calls themselves have to refuse them. Four
    // bytes from -1 would reach into the content and four from -4 would end right before it. With
    // INT_MIN, Length minus Position no longer fits 32 bits.
    for (int32_t position : {-1, -4, INT_MIN}) {
        SCOPED_TRACE("Position " + std::to_string(position));
        REALobject s = Filled("abcdefgh");
        host().SetInt(s, "Position", position);
        ExpectNothingMoves(s, "negative Position");
        host().SetInt(s, "Position", 0);
        // Unchanged properties would not reveal a write that landed on the first bytes, so the
        // content is compared as well.
        EXPECT_EQ(Content(s), "abcdefgh");
        host().Release(s);
    }
}

TEST_F(StreamTest, BufferIsUnlockedAfterEveryCall) {
    REALobject s = Filled("0123456789");
    // Reads and looks do not reallocate, so this handle stays good until the large write below,
    // after which it has to be fetched again.
    HGLOBAL block = Buffer(s);
    for (const char *decl : {"ReadByte as Integer", "LookShort as Integer", "ReadLong as Integer"}) {
        host().CallMethod<int32_t>(s, decl);
        EXPECT_EQ(LockCount(block), 0u) << decl;
    }
    // Position is 5 here, and the character "5" serves as a length byte of 53 with only four bytes
    // behind it. The read therefore takes the rest and ends at 10.
    for (const char *decl : {"LookPString as string", "ReadPString as string"}) {
        TakeString(s, decl);
        EXPECT_EQ(LockCount(block), 0u) << decl;
    }
    // The stream is now at its end, so these two calls return nil and cover the path that has no
    // bytes to give.
    TakeString(s, "Look(count as integer) as string", 3);
    TakeBlock(s, "ReadBlock(count as integer) as memoryblock", 3);
    EXPECT_EQ(LockCount(block), 0u);
    host().CallMethod<void>(s, kWriteLong, int32_t(7));
    Write(s, std::string(40000, 'g'));  // grows the block
    // Growing may return another handle, so Buffer() is asked again; the lock count of the old one
    // would say nothing about the buffer now in use.
    EXPECT_EQ(LockCount(Buffer(s)), 0u);
    host().Release(s);
}

}  // namespace
