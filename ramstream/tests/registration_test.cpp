// The shipped library's registration: records, declarations and order as a script host sees them.
#include "testing.h"

#include <string>
#include <vector>

namespace {

class ShippedRegistrationTest : public zrk::PluginTest {
protected:
    ShippedRegistrationTest() : PluginTest("ZRKRamStreamPlugin", /*shipped=*/true) {}
};

struct ExpectedProperty {
    const char *name, *type;
    bool standardGetter;
    enum { None, Standard, Function } setter;
    uint32_t offset;
};

TEST_F(ShippedRegistrationTest, RegistersTheStreamClassThenItsMaker) {
    ASSERT_EQ(plugin->registrations.size(), 2u);
    const zrk::Registration &classReg = plugin->registrations[0];
    ASSERT_EQ(classReg.kind, zrk::Registration::Class);
    const zrk::ClassInfo &cls = *classReg.cls;
    EXPECT_EQ(cls.name, "RamStreamZRK");
    EXPECT_EQ(cls.superName, "");
    EXPECT_EQ(cls.dataSize, 20u);
    EXPECT_EQ(cls.flags, 0u);
    EXPECT_EQ(cls.constructor, nullptr);
    EXPECT_NE(cls.destructor, nullptr);
    EXPECT_FALSE(cls.shortMethods);
    ASSERT_NE(cls.def, nullptr);
    EXPECT_EQ(cls.def->version, 9u);
    for (uint32_t word : cls.def->reserved1) EXPECT_EQ(word, 0u);
    for (uint32_t word : cls.def->reserved2) EXPECT_EQ(word, 0u);

    const ExpectedProperty properties[] = {
        {"Position", "Integer", true, ExpectedProperty::Standard, 0},
        {"Length", "Integer", true, ExpectedProperty::Function, 4},
        {"MemoryUsed", "Integer", true, ExpectedProperty::Function, 8},
        {"EOF", "Boolean", false, ExpectedProperty::None, 0},
        {"LittleEndian", "Boolean", true, ExpectedProperty::Standard, 16},
    };
    ASSERT_EQ(cls.properties.size(), std::size(properties));
    for (size_t i = 0; i < std::size(properties); i++) {
        const ExpectedProperty &want = properties[i];
        const zrk::PropertyInfo &got = cls.properties[i];
        SCOPED_TRACE(std::string("property ") + std::to_string(i + 1) + " " + want.name);
        EXPECT_EQ(got.name, want.name);
        EXPECT_EQ(got.type, want.type);
        EXPECT_EQ(got.group, "");
        EXPECT_EQ(got.flags, 0u);
        EXPECT_EQ(got.offset, want.offset);
        if (want.standardGetter)
            EXPECT_EQ(got.getter, kStandardAccessor);
        else
            EXPECT_TRUE(got.getter != nullptr && got.getter != kStandardAccessor);
        switch (want.setter) {
        case ExpectedProperty::None: EXPECT_EQ(got.setter, nullptr); break;
        case ExpectedProperty::Standard: EXPECT_EQ(got.setter, kStandardAccessor); break;
        case ExpectedProperty::Function: EXPECT_TRUE(got.setter != nullptr && got.setter != kStandardAccessor); break;
        }
    }

    const char *const methods[] = {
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
    };
    ASSERT_EQ(cls.methods.size(), std::size(methods));
    for (size_t i = 0; i < std::size(methods); i++) {
        SCOPED_TRACE(std::string("method ") + std::to_string(i + 1) + " " + methods[i]);
        EXPECT_EQ(cls.methods[i].declaration, methods[i]);
        EXPECT_NE(cls.methods[i].function, nullptr);
        EXPECT_EQ(cls.methods[i].setter, nullptr);
        EXPECT_EQ(cls.methods[i].flags, 0u);
    }
    // Close is also the destructor.
    EXPECT_EQ(cls.methods[0].function, cls.destructor);

    const zrk::Registration &global = plugin->registrations[1];
    ASSERT_EQ(global.kind, zrk::Registration::Global);
    EXPECT_EQ(global.global.declaration, "CreateRamStreamZRK(guesssize as integer) as RamStreamZRK");
    EXPECT_NE(global.global.function, nullptr);
    EXPECT_EQ(global.global.setter, nullptr);
    EXPECT_EQ(global.global.flags, 0u);
}

TEST_F(ShippedRegistrationTest, ShippedLibraryExportsNoSystemTable) {
    EXPECT_EQ(plugin->SystemTable(), nullptr);
    EXPECT_EQ(host().registeredVersion, 9);
}

TEST_F(ShippedRegistrationTest, ShippedStreamWorksEndToEnd) {
    REALobject s = host().CallGlobal<REALobject>("CreateRamStreamZRK(guesssize as integer) as RamStreamZRK", int32_t(0));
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
