// Copies between strings and memory blocks, clones, and blocks over a string's own bytes.
#include "fixture.h"

#include <cstring>

namespace {

class BlocksTest : public MainTest {
protected:
    void *Data(REALmemoryBlock b) { return host().BlockData(b); }
};

const char *const kToBlock = "StringToMemoryBlockZRK(s as string) as memoryblock";
const char *const kByReference = "StringToMemoryBlockByReferenceZRK(s as string) as memoryblock";
const char *const kToString = "MemoryBlockToStringZRK(s as memoryblock) as string";
const char *const kToStringLength =
    "MemoryBlockToStringWithLengthZRK(s as memoryblock,len as integer) as string";
const char *const kClone = "CloneMemoryBlockZRK(s as memoryblock) as memoryblock";
const char *const kCloneLength =
    "CloneMemoryBlockWithLengthZRK(s as memoryblock,len as integer) as memoryblock";
const char *const kNewStringBlock = "NewStringMemoryBlockZRK(data as string) as StringMemoryBlockZRK";

TEST_F(BlocksTest, StringToMemoryBlockCopiesEveryByte) {
    const std::string text("a\0b\xFF", 4);
    REALstring s = Str(text);
    REALmemoryBlock b = Keep(Global<REALmemoryBlock>(kToBlock, s));
    ASSERT_NE(nullptr, b);
    EXPECT_EQ(4, host().BlockSize(b));
    EXPECT_EQ(text, host().BlockBytes(b));
    EXPECT_NE(static_cast<const void *>(StringText(s)), Data(b));

    REALmemoryBlock empty = Keep(Global<REALmemoryBlock>(kToBlock, Str("")));
    ASSERT_NE(nullptr, empty) << "an empty string asks for a block of size 0";
    EXPECT_EQ(0, host().BlockSize(empty));
    EXPECT_EQ(nullptr, Global<REALmemoryBlock>(kToBlock, nullptr));
    host().FailCall("newMemoryBlock");
    EXPECT_EQ(nullptr, Global<REALmemoryBlock>(kToBlock, s));
}

TEST_F(BlocksTest, ByReferenceBlockSharesTheStringBytes) {
    REALstring s = Str("hello");
    REALmemoryBlock b = Keep(Global<REALmemoryBlock>(kByReference, s));
    ASSERT_NE(nullptr, b);
    EXPECT_EQ(static_cast<const void *>(StringText(s)), Data(b));
    EXPECT_EQ(-1, host().BlockSize(b));
    static_cast<char *>(Data(b))[0] = 'j';
    EXPECT_EQ("jello", zrk::Host::Text(s));
    EXPECT_EQ(1, host().RefCount(s)) << "the block does not keep the string";
    EXPECT_EQ(nullptr, Global<REALmemoryBlock>(kByReference, nullptr));
}

TEST_F(BlocksTest, MemoryBlockToStringTakesTheRecordedSize) {
    REALstring s = Keep(Global<REALstring>(kToString, Block(std::string("x\0y", 3))));
    ASSERT_NE(nullptr, s);
    EXPECT_EQ(std::string("x\0y", 3), zrk::Host::Text(s));
    EXPECT_EQ(kEncodingRaw, zrk::Host::Encoding(s));
    EXPECT_EQ(nullptr, Global<REALstring>(kToString, Block("")));
    EXPECT_EQ(nullptr, Global<REALstring>(kToString, nullptr));
}

// Blocks end flush against a no-access page: a read past the recorded size would fault.
TEST_F(BlocksTest, WithLengthIsCutToTheRecordedSize) {
    host().SetGuarded(true);
    REALmemoryBlock b = Block("01234567");
    char outside[16] = "ABCDEFGHIJKLMNO";
    REALmemoryBlock over = Keep(host().BlockOver(outside));
    struct Row {
        const char *name;
        REALmemoryBlock block;
        int32_t length;
        const char *expected;
    } rows[] = {
        {"shorter", b, 3, "012"},
        {"exact", b, 8, "01234567"},
        {"longer is cut", b, 100, "01234567"},
        {"huge is cut", b, 0x7FFFFFFF, "01234567"},
        {"zero", b, 0, nullptr},
        {"negative", b, -1, nullptr},
        {"unknown size is trusted", over, 10, "ABCDEFGHIJ"},
        {"unknown size, negative", over, -5, nullptr},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        REALstring s = Keep(Global<REALstring>(kToStringLength, row.block, row.length));
        if (!row.expected) {
            EXPECT_EQ(nullptr, s);
            continue;
        }
        ASSERT_NE(nullptr, s);
        EXPECT_EQ(row.expected, zrk::Host::Text(s));
        EXPECT_EQ(kEncodingRaw, zrk::Host::Encoding(s));

        REALmemoryBlock clone = Keep(Global<REALmemoryBlock>(kCloneLength, row.block, row.length));
        ASSERT_NE(nullptr, clone);
        EXPECT_EQ(row.expected, host().BlockBytes(clone));
        EXPECT_NE(Data(row.block), Data(clone));
    }
    EXPECT_EQ(nullptr, Global<REALstring>(kToStringLength, nullptr, 4));
    EXPECT_EQ(nullptr, Global<REALmemoryBlock>(kCloneLength, nullptr, 4));
    EXPECT_EQ(nullptr, Global<REALmemoryBlock>(kCloneLength, b, 0));
    EXPECT_EQ(nullptr, Global<REALmemoryBlock>(kCloneLength, b, -3));
}

TEST_F(BlocksTest, CloneCopiesAllBytesIntoANewBlock) {
    const std::string bytes("\x01\x00\x02\xFE", 4);
    REALmemoryBlock b = Block(bytes);
    REALmemoryBlock clone = Keep(Global<REALmemoryBlock>(kClone, b));
    ASSERT_NE(nullptr, clone);
    EXPECT_NE(b, clone);
    EXPECT_EQ(bytes, host().BlockBytes(clone));
    static_cast<char *>(Data(clone))[0] = 9;
    EXPECT_EQ(bytes, host().BlockBytes(b));
    EXPECT_EQ(nullptr, Global<REALmemoryBlock>(kClone, nullptr));
    EXPECT_EQ(nullptr, Global<REALmemoryBlock>(kClone, Block("")));
    host().FailCall("newMemoryBlock");
    EXPECT_EQ(nullptr, Global<REALmemoryBlock>(kClone, b));
    host().FailCall("newMemoryBlock");
    EXPECT_EQ(nullptr, Global<REALmemoryBlock>(kCloneLength, b, 2));
}

TEST_F(BlocksTest, StringMemoryBlockReadsTheStringInPlaceAndKeepsItAlive) {
    REALstring s = host().NewString("shared");
    REALobject b = Global<REALobject>(kNewStringBlock, s);
    ASSERT_NE(nullptr, b);
    EXPECT_EQ("StringMemoryBlockZRK", host().ClassOf(b)->name);
    EXPECT_EQ(static_cast<const void *>(StringText(s)), Data(b));
    EXPECT_EQ(-1, host().BlockSize(b)) << "the recorded size is left as the host made it";
    EXPECT_EQ(2, host().RefCount(s));

    REALstring kept = host().GetString(b, "StorageString");
    EXPECT_EQ(s, kept);
    EXPECT_EQ(3, host().RefCount(s));
    host().Release(kept);

    host().Release(s);
    ASSERT_TRUE(host().IsLive(s)) << "the block keeps its string";
    static_cast<char *>(Data(b))[0] = 'S';
    EXPECT_EQ("Shared", zrk::Host::Text(s));
    host().Release(b);
    EXPECT_FALSE(host().IsLive(s)) << "the destructor drops the string";
}

TEST_F(BlocksTest, StringMemoryBlockOfEmptyStringAndFailures) {
    REALstring empty = Str("");
    REALobject b = Keep(Global<REALobject>(kNewStringBlock, empty));
    ASSERT_NE(nullptr, b);
    REALstring kept = Keep(host().GetString(b, "StorageString"));
    EXPECT_EQ(empty, kept);

    EXPECT_EQ(nullptr, Global<REALobject>(kNewStringBlock, nullptr));
    REALstring s = Str("data");
    for (const char *entry : {"PluginNewInstance", "PtrToMemoryBlock"}) {
        SCOPED_TRACE(entry);
        host().FailCall(entry);
        EXPECT_EQ(nullptr, Global<REALobject>(kNewStringBlock, s));
        EXPECT_EQ(1, host().RefCount(s)) << "no reference is left on the string";
    }
}

TEST_F(BlocksTest, ScriptMadeStringMemoryBlockHasNoString) {
    REALobject b = Keep(host().NewInstance("StringMemoryBlockZRK"));
    ASSERT_NE(nullptr, b);
    EXPECT_EQ(nullptr, host().GetString(b, "StorageString"));
}

}  // namespace
