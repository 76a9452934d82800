// The shipped library's registration: records, declarations and order as a script host sees them.
#include "testing.h"

#include <vector>

namespace {

// Derives straight from PluginTest rather than from RamStreamTest, whose SetUp() demands a system
// table to hook the memory calls; the library loaded here offers none.
class ShippedRegistrationTest : public zrk::PluginTest {
protected:
    ShippedRegistrationTest() : PluginTest("ZRKRamStreamPlugin", /*shipped=*/true) {}
};

using zrk::Accessor;

// The order of the methods matters as well as their text, since the first test below expects Close
// at methods[0]. The closing numbers of the stored properties go 0, 4, 8 and 16; the 12 left out
// is where the fixture's Buffer() reads the handle.
const zrk::ExpectedClass kStream = {
    zrk::Registration::Class,
    "RamStreamZRK",
    "",
    20,
    0,
    false,
    true,
    {
        {"Position", "Integer", Accessor::Standard, Accessor::Standard, 0},
        {"Length", "Integer", Accessor::Standard, Accessor::Function, 4},
        {"MemoryUsed", "Integer", Accessor::Standard, Accessor::Function, 8},
        {"EOF", "Boolean", Accessor::Function, Accessor::None, 0},
        {"LittleEndian", "Boolean", Accessor::Standard, Accessor::Standard, 16},
    },
    zrk::PlainMethods({
        "Close",
        "ReadBlock(count as integer) as memoryblock",
        "LookBlock(count as integer) as memoryblock",
        "WriteBlock(data as memoryblock,count as integer)",
        "Read(count as integer) as string",
        "Look(count as integer) as string",
        "Write(data as string)",
        "ReadByte as Integer",
        "LookByte as Integer",
        "WriteByte(data as Integer)",
        "ReadLong as Integer",
        "LookLong as Integer",
        "WriteLong(data as Integer)",
        "ReadShort as Integer",
        "LookShort as Integer",
        "WriteShort(data as Integer)",
        "ReadPString as string",
        "LookPString as string",
        "WritePString(data as string)",
    }),
};

TEST_F(ShippedRegistrationTest, RegistersTheStreamClassThenItsMaker) {
    // A mismatch must end the test here, because the next line takes registrations[0] and its
    // class without a check.
    ASSERT_NO_FATAL_FAILURE(zrk::ExpectRegistrations(
        *plugin, {kStream}, zrk::PlainMethods({"CreateRamStreamZRK(guesssize as integer) as RamStreamZRK"})));
    const zrk::ClassInfo &cls = *plugin->registrations[0].cls;
    ASSERT_FALSE(cls.methods.empty());
    // Close is also the destructor.
    EXPECT_EQ(cls.methods[0].function, cls.destructor);
}

TEST_F(ShippedRegistrationTest, ShippedLibraryExportsNoSystemTable) {
    EXPECT_EQ(plugin->SystemTable(), nullptr);
    EXPECT_EQ(host().registeredVersion, 9);
}

// Writing 0x01020304 little-endian stores 04 03 02 01, and reading those bytes big-endian gives
// 0x04030201, so the flag may change between calls on one stream. Position returns to 0 in
// between, as the write left it at the end; the read takes all four bytes, hence EOF.
TEST_F(ShippedRegistrationTest, ShippedStreamWorksEndToEnd) {
    REALobject s =
        host().CallGlobal<REALobject>("CreateRamStreamZRK(guesssize as integer) as RamStreamZRK", int32_t(0));
    ASSERT_NE(s, nullptr);
    host().SetBool(s, "LittleEndian", true);
    host().CallMethod<void>(s, "WriteLong(data as Integer)", int32_t(0x01020304));
    host().SetInt(s, "Position", 0);
    host().SetBool(s, "LittleEndian", false);
    EXPECT_EQ(host().CallMethod<int32_t>(s, "ReadLong as Integer"), 0x04030201);
    EXPECT_TRUE(host().GetBool(s, "EOF"));
    host().Release(s);
}

}  // namespace
