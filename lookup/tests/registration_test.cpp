// The shipped ZRKLookupPlugin.dll registers exactly its class and two globals, in order.
#include "testing.h"

#include <vector>

namespace {

using zrk::Registration;

struct ExpectedProperty {
    const char *name;
    const char *type;
    uint32_t offset;
};

class LookupRegistrationTest : public zrk::PluginTest {
protected:
    LookupRegistrationTest() : PluginTest("ZRKLookupPlugin", /*shipped=*/true) {}
};

TEST_F(LookupRegistrationTest, RegistersDNSLookupThenTheTwoLookUps) {
    const auto &regs = plugin->registrations;
    ASSERT_EQ(3u, regs.size());

    ASSERT_EQ(Registration::Class, regs[0].kind);
    const zrk::ClassInfo &cls = *regs[0].cls;
    EXPECT_EQ("DNSLookupZRK", cls.name);
    EXPECT_EQ("", cls.superName);
    // The seven published fields and, behind them, the two counts of what the look-up stored.
    EXPECT_EQ(36u, cls.dataSize);
    EXPECT_EQ(0u, cls.flags);
    EXPECT_EQ(nullptr, cls.constructor);
    EXPECT_NE(nullptr, cls.destructor);
    EXPECT_FALSE(cls.shortMethods);
    for (uint32_t word : cls.def->reserved1) EXPECT_EQ(0u, word);
    for (uint32_t word : cls.def->reserved2) EXPECT_EQ(0u, word);

    const ExpectedProperty properties[] = {
        {"Name", "String", 0}, {"AliasCount", "Integer", 8}, {"AddressType", "Integer", 12},
        {"Address", "String", 16}, {"AddressesCount", "Integer", 24},
    };
    ASSERT_EQ(std::size(properties), cls.properties.size());
    for (size_t i = 0; i < cls.properties.size(); i++) {
        const zrk::PropertyInfo &p = cls.properties[i];
        SCOPED_TRACE("property " + std::to_string(i) + " " + properties[i].name);
        EXPECT_EQ(properties[i].name, p.name);
        EXPECT_EQ(properties[i].type, p.type);
        EXPECT_EQ("", p.group);
        EXPECT_EQ(0u, p.flags);
        EXPECT_EQ(kStandardAccessor, p.getter);
        EXPECT_EQ(kStandardAccessor, p.setter);
        EXPECT_EQ(properties[i].offset, p.offset);
    }

    const char *const methods[] = {"Addresses(index as integer) as string", "Aliases(index as integer) as string",
                                   "Close"};
    ASSERT_EQ(std::size(methods), cls.methods.size());
    for (size_t i = 0; i < cls.methods.size(); i++) {
        SCOPED_TRACE(methods[i]);
        EXPECT_EQ(methods[i], cls.methods[i].declaration);
        EXPECT_NE(nullptr, cls.methods[i].function);
        EXPECT_EQ(nullptr, cls.methods[i].setter);
        EXPECT_EQ(0u, cls.methods[i].flags);
    }
    EXPECT_EQ(cls.methods[2].function, cls.destructor) << "the destructor is Close";

    const char *const globals[] = {"LookupHostbyNameZRK(HostName as string) as DNSLookupZRK",
                                   "LookupHostbyAddressZRK(HostAddress as string) as DNSLookupZRK"};
    for (size_t i = 0; i < std::size(globals); i++) {
        SCOPED_TRACE(globals[i]);
        const Registration &r = regs[1 + i];
        ASSERT_EQ(Registration::Global, r.kind);
        EXPECT_EQ(globals[i], r.global.declaration);
        EXPECT_NE(nullptr, r.global.function);
        EXPECT_EQ(nullptr, r.global.setter);
        EXPECT_EQ(0u, r.global.flags);
    }
    EXPECT_EQ(9, host().registeredVersion);
    EXPECT_EQ(nullptr, plugin->SystemTable()) << "the shipped build exports no system table";
}

}  // namespace
