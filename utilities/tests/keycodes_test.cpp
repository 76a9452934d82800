// KeyCodesZRK on Wine's keyboard layout, with the key state scripted.
#include "fixture.h"

namespace {

struct FakeKeys {
    SHORT state = 0;
    int calls = 0;
    int lastKey = -1;
};
FakeKeys *gKeys;

SHORT WINAPI FakeKeyState(int key) {
    gKeys->calls++;
    gKeys->lastKey = key;
    return gKeys->state;
}

class KeyCodesTest : public MainTest {
protected:
    void SetUp() override {
        MainTest::SetUp();
        gKeys = &keys;
        System().getAsyncKeyState = FakeKeyState;
        codes = Keep(host().NewInstance("KeyCodesZRK"));
        ASSERT_NE(nullptr, codes);
    }
    int32_t Call(const char *decl, int32_t v) { return host().CallMethod<int32_t>(codes, decl, v); }
    bool Test(const char *decl, int32_t v) { return host().CallMethod<bool>(codes, decl, v); }
    FakeKeys keys;
    REALobject codes = nullptr;
};

const char *const kToKey = "AsciiToKeyCode(ascii as integer) as integer";
const char *const kToAscii = "KeyCodeToAscii(keycode as integer) as integer";
const char *const kToAscii2 = "KeyCodeToAsciiWithSecondKeyCode(keycode as integer) as integer";
const char *const kKeyDown = "TestForKeyDown(keycode as integer) as boolean";
const char *const kAsciiDown = "TestForAsciiKeyDown(ascii as integer) as boolean";

TEST_F(KeyCodesTest, ConstructorFindsTheLayoutAndUpdateClearsTheError) {
    ASSERT_NE(nullptr, GetKeyboardLayout(0));
    EXPECT_EQ(0, host().GetInt(codes, "LastError"));
    host().SetInt(codes, "LastError", -5);
    host().SetInt(codes, "State", 77);
    host().CallMethod<void>(codes, "Update");
    EXPECT_EQ(0, host().GetInt(codes, "LastError"));
    EXPECT_EQ(77, host().GetInt(codes, "State")) << "State belongs to the script";
}

TEST_F(KeyCodesTest, NameIsTheLayoutIdentifier) {
    char expected[KL_NAMELENGTH];
    ASSERT_TRUE(GetKeyboardLayoutNameA(expected));
    REALstring name = Keep(host().GetString(codes, "Name"));
    ASSERT_NE(nullptr, name);
    EXPECT_EQ(std::string(expected), zrk::Host::Text(name));
    EXPECT_EQ(8u, zrk::Host::Text(name).size());
    EXPECT_EQ(kEncodingMacRoman, zrk::Host::Encoding(name));
    EXPECT_FALSE(host().HasSetter(codes, "Name"));
}

TEST_F(KeyCodesTest, CharactersToKeysDropTheShiftState) {
    int unmapped = -1;
    for (int c = 0x80; c < 0x100 && unmapped < 0; c++)
        if (VkKeyScanA(CHAR(c)) == -1) unmapped = c;
    struct Row {
        const char *name;
        int32_t ascii;
        int32_t key;
    } rows[] = {
        {"a", 'a', 'A'},
        {"A needs shift", 'A', 'A'},
        {"1", '1', '1'},
        {"space", ' ', VK_SPACE},
        {"only the low byte", 0x7700 + 'a', 'A'},
        {"negative with low byte a", int32_t(0xFFFFFF00u | 'a'), 'A'},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.key, Call(kToKey, row.ascii));
    }
    if (unmapped < 0) GTEST_SKIP() << "every byte has a key on this layout";
    SCOPED_TRACE(unmapped);
    EXPECT_EQ(255, Call(kToKey, unmapped));
}

TEST_F(KeyCodesTest, KeysToCharactersGiveUpperCaseLetters) {
    struct Row {
        const char *name;
        int32_t key;
        int32_t ascii;
    } rows[] = {
        {"A key", 'A', 'A'},      {"Z key", 'Z', 'Z'}, {"1 key", '1', '1'},
        {"space", VK_SPACE, ' '}, {"F1", VK_F1, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.ascii, Call(kToAscii, row.key));
        EXPECT_EQ(row.ascii, Call(kToAscii2, row.key));
    }
}

TEST_F(KeyCodesTest, KeyDownReadsOnlyTheCurrentStateBit) {
    struct Row {
        const char *name;
        SHORT state;
        bool down;
    } rows[] = {
        {"down now", SHORT(0x8000), true},
        {"down now and pressed since", SHORT(0x8001), true},
        {"went down and up again", 0x0001, false},
        {"up", 0, false},
        {"other bits", 0x7FFE, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        keys = FakeKeys();
        keys.state = row.state;
        EXPECT_EQ(row.down, Test(kKeyDown, VK_SHIFT));
        EXPECT_EQ(VK_SHIFT, keys.lastKey);
        EXPECT_EQ(row.down, Test(kAsciiDown, 'q'));
        EXPECT_EQ('Q', keys.lastKey) << "the key that types q";
        EXPECT_EQ(2, keys.calls);
    }
}

}  // namespace
