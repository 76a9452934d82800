// Hash, encoding tags, four-character codes, string clones and XOR scrambling.
#include "fixture.h"

namespace {

class StringsTest : public MainTest {};

const char *const kHash = "GetHash32ZRK(s as string) as integer";
const char *const kFromOSType = "StringFromOSTypeZRK(int as integer) as string";
const char *const kToOSType = "OSTypeFromStringZRK(str as string) as integer";
const char *const kClone = "CloneStringZRK(s as string) as string";
const char *const kXor = "BitwiseXORStringBytesZRK(s as string, v as integer) as string";
const char *const kGetEncoding = "GetEncodingOfStringZRK(s as string) as integer";
const char *const kSetEncoding = "SetEncodingOfStringZRK(s as string, encoding as integer)";

TEST_F(StringsTest, HashFoldsOnlyAsciiLettersAndRotatesUnsigned) {
    struct Row {
        const char *name;
        std::string text;
        int32_t expected;
    } rows[] = {
        {"empty", "", 1},
        {"a", "a", 113},
        {"abc", "abc", 4915},
        {"ABC folds to abc", "ABC", 4915},
        {"0xC4 unchanged", "\xC4", 212},
        {"@ just below A", "@", 80},
        {"backquote just below a", "`", 112},
        {"[ just above Z", "[", 75},
        {"z", "z", 106},
        {"Z folds to z", "Z", 106},
        {"long text wraps the rotation", "Hello, World! 0123456789", -1544667754},
        {"zero byte inside", std::string("a\0b", 3), 4130},
        {"high bytes", "\xFF\xFE\xFD\xFC\xFB\xFA\xF9\xF8\xF7\xF6\xF5", -786474331},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.expected, Global<int32_t>(kHash, Str(row.text)));
    }
    EXPECT_EQ(1, Global<int32_t>(kHash, nullptr));
}

TEST_F(StringsTest, OSTypeFromStringPacksFirstFourBytesOverSpaces) {
    struct Row {
        const char *name;
        std::string text;
        uint32_t encoding;
        uint32_t expected;
    } rows[] = {
        {"TEXT", "TEXT", kEncodingUTF8, 0x54455854u},
        {"two bytes", "ab", kEncodingUTF8, 0x61622020u},
        {"empty", "", kEncodingUTF8, 0x20202020u},
        {"more than four", "abcdef", kEncodingUTF8, 0x61626364u},
        {"converted to Mac Roman first", "\xC3\xA9t\xC3\xA9", kEncodingUTF8, 0x8E748E20u},
        {"zero bytes kept", std::string("\0\0x", 3), kEncodingUTF8, 0x00007820u},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.expected, uint32_t(Global<int32_t>(kToOSType, Str(row.text, row.encoding))));
    }
    EXPECT_EQ(538976288, Global<int32_t>(kToOSType, nullptr));
}

TEST_F(StringsTest, OSTypeFromStringUsesOwnBytesWhenConversionFails) {
    host().FailCall("REALConvertString");
    EXPECT_EQ(0xC3A97420u, uint32_t(Global<int32_t>(kToOSType, Str("\xC3\xA9t"))));
}

TEST_F(StringsTest, StringFromOSTypeWritesMostSignificantFirstAndTagsHighBytes) {
    struct Row {
        const char *name;
        uint32_t code;
        std::string bytes;
        uint32_t encoding;
    } rows[] = {
        {"TEXT", 0x54455854u, "TEXT", kEncodingASCII},
        {"zero", 0, std::string(4, '\0'), kEncodingASCII},
        {"high first byte", 0x80000000u, Bytes({0x80, 0, 0, 0}), kEncodingMacRoman},
        {"high third byte", 0x41428043u, Bytes({0x41, 0x42, 0x80, 0x43}), kEncodingMacRoman},
        {"high last byte", 0x7F7F7FFFu, Bytes({0x7F, 0x7F, 0x7F, 0xFF}), kEncodingMacRoman},
        {"all 0x7F", 0x7F7F7F7Fu, Bytes({0x7F, 0x7F, 0x7F, 0x7F}), kEncodingASCII},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        REALstring s = Keep(Global<REALstring>(kFromOSType, int32_t(row.code)));
        ASSERT_NE(nullptr, s);
        EXPECT_EQ(row.bytes, zrk::Host::Text(s));
        EXPECT_EQ(row.encoding, zrk::Host::Encoding(s));
        EXPECT_EQ(row.code, uint32_t(Global<int32_t>(kToOSType, Str(zrk::Host::Text(s), kEncodingMacRoman))));
    }
}

TEST_F(StringsTest, EncodingTagIsReadAndChangedOnTheRecordItself) {
    REALstring s = Str("caf\xC3\xA9");
    EXPECT_EQ(int32_t(kEncodingUTF8), Global<int32_t>(kGetEncoding, s));
    Global<void>(kSetEncoding, s, int32_t(kEncodingMacRoman));
    EXPECT_EQ(kEncodingMacRoman, zrk::Host::Encoding(s));
    EXPECT_EQ("caf\xC3\xA9", zrk::Host::Text(s)) << "the bytes are not converted";
    EXPECT_EQ(0, Global<int32_t>(kGetEncoding, nullptr));
    Global<void>(kSetEncoding, nullptr, 5);
}

TEST_F(StringsTest, CloneIsANewRecordWithTheSameBytesAndTag) {
    REALstring original = Str(std::string("a\0b\xC4", 4), kEncodingMacRoman);
    REALstring clone = Keep(Global<REALstring>(kClone, original));
    ASSERT_NE(nullptr, clone);
    EXPECT_NE(original, clone);
    EXPECT_EQ(std::string("a\0b\xC4", 4), zrk::Host::Text(clone));
    EXPECT_EQ(kEncodingMacRoman, zrk::Host::Encoding(clone));
    Global<void>(kSetEncoding, clone, int32_t(kEncodingRaw));
    EXPECT_EQ(kEncodingMacRoman, zrk::Host::Encoding(original));
    EXPECT_EQ(nullptr, Global<REALstring>(kClone, Str("")));
    EXPECT_EQ(nullptr, Global<REALstring>(kClone, nullptr));
}

TEST_F(StringsTest, XorTouchesWholeGroupsOfFourOnly) {
    struct Row {
        const char *name;
        std::string text;
        int32_t v;
        std::string expected;
    } rows[] = {
        {"Part example", "abcdef", 32, "ABCDef"},
        {"three bytes unchanged", "abc", 32, "abc"},
        {"five bytes: first four", "abcde", 1, "`cbee"},
        {"eight bytes", "abcdefgh", 32, "ABCDEFGH"},
        {"only the low byte of v", "abcd", 0x7720, "ABCD"},
        {"v = -1", Bytes({0x00, 0xFF, 0x0F, 0xF0, 0x55}), -1, Bytes({0xFF, 0x00, 0xF0, 0x0F, 0x55})},
        {"v = 0", "wxyz", 0, "wxyz"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        REALstring out = Keep(Global<REALstring>(kXor, Str(row.text, kEncodingMacRoman), row.v));
        ASSERT_NE(nullptr, out);
        EXPECT_EQ(row.expected, zrk::Host::Text(out));
        EXPECT_EQ(kEncodingRaw, zrk::Host::Encoding(out));
        REALstring back = Keep(Global<REALstring>(kXor, out, row.v));
        EXPECT_EQ(row.text, zrk::Host::Text(back)) << "applied twice gives the bytes back";
    }
    EXPECT_EQ(nullptr, Global<REALstring>(kXor, Str(""), 32));
    EXPECT_EQ(nullptr, Global<REALstring>(kXor, nullptr, 32));
}

TEST_F(StringsTest, XorLeavesItsArgumentAlone) {
    REALstring s = Str("abcdef");
    Keep(Global<REALstring>(kXor, s, 32));
    EXPECT_EQ("abcdef", zrk::Host::Text(s));
    host().FailCall("REALBuildString");
    EXPECT_EQ(nullptr, Global<REALstring>(kXor, s, 32));
}

}  // namespace
