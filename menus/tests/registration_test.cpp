// The shipped ZRKMenuPlugin DLL: what it registers, in order, record by record.
#include "testing.h"

#include "menu_records.h"

#include <string>

namespace {

class MenuRegistrationTest : public zrk::PluginTest {
protected:
    MenuRegistrationTest() : PluginTest("ZRKMenuPlugin", /*shipped=*/true) {}
};

struct PropertyRow {
    const char *name;
    const char *type;
    uint32_t offset;
};

// Properties in record order; the fields lie in another order (Error first, then Moveable, ...),
// each a word wide.
const PropertyRow kAlertProperties[] = {
    {"Type", "Integer", 8},
    {"Error", "String", 0},
    {"Moveable", "Boolean", 4},
    {"Explanation", "String", 12},
    {"HelpButton", "Boolean", 16},
    {"DefaultButtonCaption", "String", 20},
    {"UseDefaultDefaultButtonCaption", "Boolean", 24},
    {"CancelButtonCaption", "String", 28},
    {"UseDefaultCancelButtonCaption", "Boolean", 32},
    {"OtherButtonCaption", "String", 36},
    {"UseDefaultOtherButtonCaption", "Boolean", 40},
    {"WhichisDefaultButton", "Integer", 44},
    {"WhichisCancelButton", "Integer", 48},
    {"Position", "Integer", 52},
    {"ResultButton", "Integer", 56},
    {"ResultError", "Integer", 60},
    {"WindowsButtons", "Integer", 64},
    {"WindowsTitle", "String", 68},
};

void ExpectRecordFree(const zrk::ClassInfo &cls) {
    EXPECT_EQ(cls.superName, "");
    EXPECT_EQ(cls.flags, 0u);
    for (const zrk::PropertyInfo &p : cls.properties) {
        EXPECT_EQ(p.flags, 0u) << p.name;
        EXPECT_EQ(p.group, "") << p.name;
    }
    for (const zrk::MethodInfo &m : cls.methods) EXPECT_EQ(m.flags, 0u) << m.declaration;
}

const void *CloseFunction(const zrk::ClassInfo &cls) {
    for (const zrk::MethodInfo &m : cls.methods)
        if (m.declaration == "Close") return m.function;
    return nullptr;
}

void ExpectAlert(const zrk::Registration &reg) {
    SCOPED_TRACE("StandardAlertZRK");
    ASSERT_EQ(reg.kind, zrk::Registration::Class);
    const zrk::ClassInfo &cls = *reg.cls;
    EXPECT_EQ(cls.name, "StandardAlertZRK");
    ExpectRecordFree(cls);
    EXPECT_EQ(cls.dataSize, 72u);
    EXPECT_EQ(cls.constructor, nullptr);
    ASSERT_EQ(cls.properties.size(), sizeof(kAlertProperties) / sizeof(kAlertProperties[0]));
    for (size_t i = 0; i < cls.properties.size(); i++) {
        const zrk::PropertyInfo &p = cls.properties[i];
        SCOPED_TRACE(kAlertProperties[i].name);
        EXPECT_EQ(p.name, kAlertProperties[i].name);
        EXPECT_EQ(p.type, kAlertProperties[i].type);
        EXPECT_EQ(p.getter, kStandardAccessor);
        EXPECT_EQ(p.setter, kStandardAccessor);
        EXPECT_EQ(p.offset, kAlertProperties[i].offset);
    }
    ASSERT_EQ(cls.methods.size(), 2u);
    EXPECT_EQ(cls.methods[0].declaration, "Run");
    EXPECT_EQ(cls.methods[1].declaration, "Close");
    for (const zrk::MethodInfo &m : cls.methods) {
        EXPECT_NE(m.function, nullptr) << m.declaration;
        EXPECT_EQ(m.setter, nullptr) << m.declaration;
    }
    EXPECT_NE(cls.destructor, nullptr);
    EXPECT_EQ(cls.destructor, CloseFunction(cls)) << "the destructor is not the Close operation";
}

void ExpectMenuClass(const zrk::Registration &reg, const menus::MenuClassRow &row) {
    SCOPED_TRACE(row.name);
    ASSERT_EQ(reg.kind, row.extension ? zrk::Registration::Extension : zrk::Registration::Class);
    const zrk::ClassInfo &cls = *reg.cls;
    EXPECT_EQ(cls.name, row.name);
    ExpectRecordFree(cls);
    EXPECT_EQ(cls.dataSize, row.dataSize);
    EXPECT_EQ(cls.constructor != nullptr, row.constructor);
    if (row.destructorIsClose) {
        EXPECT_NE(cls.destructor, nullptr);
        EXPECT_EQ(cls.destructor, CloseFunction(cls)) << "the destructor is not the Close operation";
    } else {
        EXPECT_EQ(cls.destructor, nullptr);
    }
    if (std::string(row.name) == "MenuZRK") {
        ASSERT_EQ(cls.properties.size(), 1u);
        const zrk::PropertyInfo &handle = cls.properties[0];
        EXPECT_EQ(handle.name, "Handle");
        EXPECT_EQ(handle.type, "Integer");
        EXPECT_EQ(handle.getter, kStandardAccessor);
        EXPECT_EQ(handle.setter, kStandardAccessor);
        EXPECT_EQ(handle.offset, 0u);
    } else {
        EXPECT_TRUE(cls.properties.empty());
    }
    ASSERT_EQ(cls.methods.size(), row.methods.size());
    for (size_t i = 0; i < row.methods.size(); i++) {
        const menus::MenuRow &expected = row.methods[i];
        SCOPED_TRACE(expected.declaration);
        EXPECT_EQ(cls.methods[i].declaration, expected.declaration);
        EXPECT_EQ(cls.methods[i].function != nullptr, expected.get != menus::Get::WriteOnly);
        EXPECT_EQ(cls.methods[i].setter != nullptr, expected.set != menus::Set::NoSet);
    }
}

TEST_F(MenuRegistrationTest, RegistersTheAlertTheMenuClassesAndTwoExtensionsInOrder) {
    const std::vector<zrk::Registration> &regs = plugin->registrations;
    const std::vector<menus::MenuClassRow> &menuClasses = menus::MenuClasses();
    ASSERT_EQ(regs.size(), 1 + menuClasses.size());
    ExpectAlert(regs[0]);
    for (size_t i = 0; i < menuClasses.size(); i++) ExpectMenuClass(regs[1 + i], menuClasses[i]);
    EXPECT_EQ(host().registeredVersion, 9);
}

TEST_F(MenuRegistrationTest, TheShippedLibraryHandsOutNoSystemTable) {
    EXPECT_EQ(plugin->SystemTable(), nullptr);
}

}  // namespace
