// The shipped ZRKLookupPlugin.dll registers exactly its class and two globals, in order.
#include "testing.h"

namespace {

using zrk::Accessor;
using zrk::Registration;

// The seven published fields and, behind them, the two counts of what the look-up stored.
const zrk::ExpectedClass kDNSLookup = {
    Registration::Class,
    "DNSLookupZRK",
    "",
    36,
    0,
    false,
    true,
    {
        {"Name", "String", Accessor::Standard, Accessor::Standard, 0},
        {"AliasCount", "Integer", Accessor::Standard, Accessor::Standard, 8},
        {"AddressType", "Integer", Accessor::Standard, Accessor::Standard, 12},
        {"Address", "String", Accessor::Standard, Accessor::Standard, 16},
        {"AddressesCount", "Integer", Accessor::Standard, Accessor::Standard, 24},
    },
    zrk::PlainMethods(
        {"Addresses(index as integer) as string", "Aliases(index as integer) as string", "Close"}),
};

// Loads the shipped build, where the look-up calls cannot be swapped for the scripted service. The
// test therefore only inspects what was registered and runs no look-up.
class LookupRegistrationTest : public zrk::PluginTest {
protected:
    LookupRegistrationTest() : PluginTest("ZRKLookupPlugin", /*shipped=*/true) {}
};

TEST_F(LookupRegistrationTest, RegistersDNSLookupThenTheTwoLookUps) {
    // A fatal failure inside ExpectRegistrations returns only from that function. The wrapper ends
    // this test as well, before registrations[0] and methods[2] are read from a list that may be
    // too short.
    ASSERT_NO_FATAL_FAILURE(zrk::ExpectRegistrations(
        *plugin, {kDNSLookup},
        zrk::PlainMethods({"LookupHostbyNameZRK(HostName as string) as DNSLookupZRK",
                           "LookupHostbyAddressZRK(HostAddress as string) as DNSLookupZRK"})));
    const zrk::ClassInfo &cls = *plugin->registrations[0].cls;
    // Index 2 is Close because the expected method list has it third; a method added ahead of it
    // would shift this index.
    EXPECT_EQ(cls.methods[2].function, cls.destructor) << "the destructor is Close";
    EXPECT_EQ(9, host().registeredVersion);
    EXPECT_EQ(nullptr, plugin->SystemTable()) << "the shipped build exports no system table";
}

}  // namespace
