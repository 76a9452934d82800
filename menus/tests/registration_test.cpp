// The shipped ZRKMenuPlugin DLL: what it registers, in order, record by record.
#include "testing.h"

#include "fixture.h"

#include <string>

namespace {

// Compares what the plugin registered with a table put together from two sources: the hand-written
// alert record and the shared menu rows, which Expected turns into records of the same shape. The
// first test checks the whole list, then goes through the registrations again to tie destructors
// to their Close functions. The second test looks only at the system table.
class MenuRegistrationTest : public zrk::PluginTest {
protected:
    MenuRegistrationTest() : PluginTest("ZRKMenuPlugin", /*shipped=*/true) {}
};

using zrk::Accessor;

zrk::ExpectedProperty Field(const char *name, const char *type, uint32_t offset) {
    return {name, type, Accessor::Standard, Accessor::Standard, offset};
}

// Properties in record order; the fields lie in another order (Error first, then Moveable, ...),
// each a word wide.
const zrk::ExpectedClass kAlert = {
    zrk::Registration::Class,
    "StandardAlertZRK",
    "",
    72,
    0,
    false,
    true,
    {
        Field("Type", "Integer", 8),
        Field("Error", "String", 0),
        Field("Moveable", "Boolean", 4),
        Field("Explanation", "String", 12),
        Field("HelpButton", "Boolean", 16),
        Field("DefaultButtonCaption", "String", 20),
        Field("UseDefaultDefaultButtonCaption", "Boolean", 24),
        Field("CancelButtonCaption", "String", 28),
        Field("UseDefaultCancelButtonCaption", "Boolean", 32),
        Field("OtherButtonCaption", "String", 36),
        Field("UseDefaultOtherButtonCaption", "Boolean", 40),
        Field("WhichisDefaultButton", "Integer", 44),
        Field("WhichisCancelButton", "Integer", 48),
        Field("Position", "Integer", 52),
        Field("ResultButton", "Integer", 56),
        Field("ResultError", "Integer", 60),
        Field("WindowsButtons", "Integer", 64),
        Field("WindowsTitle", "String", 68),
    },
    zrk::PlainMethods({"Run", "Close"}),
};

// The shared rows as registration records: write-only records have no function, plain methods
// no setter; MenuZRK alone has a property, its handle.
zrk::ExpectedClass Expected(const menus::MenuClassRow &row) {
    // Filled by position, so the values must keep the member order of ExpectedClass. The two empty
    // lists at the end are the properties and the methods, appended below.
    zrk::ExpectedClass c = {row.extension ? zrk::Registration::Extension : zrk::Registration::Class,
                            row.name,
                            "",
                            row.dataSize,
                            0,
                            row.constructor,
                            row.destructorIsClose,
                            {},
                            {}};
    if (std::string(row.name) == "MenuZRK") c.properties.push_back(Field("Handle", "Integer", 0));
    // Methods keep the row's order. A WriteOnly row that has a setter becomes {declaration, false,
    // true}.
    for (const menus::MenuRow &m : row.methods)
        c.methods.push_back({m.declaration, m.get != menus::Get::WriteOnly, m.set != menus::Set::NoSet});
    return c;
}

// Matches the whole declaration text, so a Close with parameters would not be found; null when
// there is none.
const void *CloseFunction(const zrk::ClassInfo &cls) {
    for (const zrk::MethodInfo &m : cls.methods)
        if (m.declaration == "Close") return m.function;
    return nullptr;
}

TEST_F(MenuRegistrationTest, RegistersTheAlertTheMenuClassesAndTwoExtensionsInOrder) {
    const std::vector<menus::MenuClassRow> &menuClasses = menus::MenuClasses();
    std::vector<zrk::ExpectedClass> classes = {kAlert};
    for (const menus::MenuClassRow &row : menuClasses) classes.push_back(Expected(row));
    // A fatal failure inside the helper ends only the helper. Without this wrapper the loop below
    // would still run and could index past a shorter registration list.
    ASSERT_NO_FATAL_FAILURE(zrk::ExpectRegistrations(*plugin, classes, {}));
    for (size_t i = 0; i < classes.size(); i++) {
        const zrk::ClassInfo &cls = *plugin->registrations[i].cls;
        SCOPED_TRACE(cls.name);
        // For menu rows this flag comes from destructorIsClose. Comparing addresses shows that the
        // destructor is the very function registered as Close, not merely that one exists.
        if (classes[i].destructor) {
            EXPECT_EQ(cls.destructor, CloseFunction(cls)) << "the destructor is not the Close operation";
        }
    }
    EXPECT_EQ(host().registeredVersion, 9);
}

// A library that returns its table, as LibrarySystemTable does for the stream, lets a test replace
// its system calls; here null is required.
TEST_F(MenuRegistrationTest, TheShippedLibraryHandsOutNoSystemTable) {
    EXPECT_EQ(plugin->SystemTable(), nullptr);
}

}  // namespace
