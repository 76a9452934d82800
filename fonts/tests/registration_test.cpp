// The shipped ZRKFontPlugin DLL: what it registers, in order, record by record.
#include "testing.h"

#include "font_records.h"

#include <string>

namespace {

class FontRegistrationTest : public zrk::PluginTest {
protected:
    FontRegistrationTest() : PluginTest("ZRKFontPlugin", /*shipped=*/true) {}
};

const zrk::MethodInfo *MethodNamed(const zrk::ClassInfo &cls, const std::string &declaration) {
    for (const zrk::MethodInfo &m : cls.methods)
        if (m.declaration == declaration) return &m;
    return nullptr;
}

void ExpectClass(const zrk::Registration &reg, const fonts::ClassRow &row) {
    SCOPED_TRACE(row.name);
    ASSERT_EQ(reg.kind, zrk::Registration::Class);
    const zrk::ClassInfo &cls = *reg.cls;
    EXPECT_EQ(cls.name, row.name);
    EXPECT_EQ(cls.superName, "");
    EXPECT_EQ(cls.dataSize, row.dataSize);
    EXPECT_EQ(cls.flags, 0u);
    EXPECT_EQ(cls.constructor != nullptr, row.constructor);
    ASSERT_EQ(cls.properties.size(), row.properties.size());
    for (size_t i = 0; i < row.properties.size(); i++) {
        const zrk::PropertyInfo &p = cls.properties[i];
        SCOPED_TRACE(row.properties[i].name);
        EXPECT_EQ(p.group, "");
        EXPECT_EQ(p.name, row.properties[i].name);
        EXPECT_EQ(p.type, row.properties[i].type);
        EXPECT_EQ(p.flags, 0u);
        EXPECT_EQ(p.getter, kStandardAccessor);
        EXPECT_EQ(p.setter, nullptr);
        EXPECT_EQ(p.offset, row.properties[i].offset);
    }
    ASSERT_EQ(cls.methods.size(), row.methods.size());
    for (size_t i = 0; i < row.methods.size(); i++) {
        SCOPED_TRACE(row.methods[i].declaration);
        EXPECT_EQ(cls.methods[i].declaration, row.methods[i].declaration);
        EXPECT_NE(cls.methods[i].function, nullptr);
        EXPECT_EQ(cls.methods[i].setter, nullptr);
        EXPECT_EQ(cls.methods[i].flags, 0u);
    }
    const zrk::MethodInfo *close = MethodNamed(cls, "Close");
    if (row.destructorIsClose) {
        ASSERT_NE(close, nullptr);
        EXPECT_EQ(cls.destructor, close->function) << "the destructor is not the Close operation";
    } else {
        EXPECT_EQ(cls.destructor, nullptr);
    }
}

TEST_F(FontRegistrationTest, RegistersFourClassesTheFolderItemMethodsAndTwoGlobalsInOrder) {
    const std::vector<zrk::Registration> &regs = plugin->registrations;
    const std::vector<fonts::ClassRow> &classes = fonts::FontClasses();
    ASSERT_EQ(regs.size(), classes.size() + 3);
    for (size_t i = 0; i < classes.size(); i++) ExpectClass(regs[i], classes[i]);

    const zrk::Registration &extension = regs[classes.size()];
    ASSERT_EQ(extension.kind, zrk::Registration::Extension);
    const zrk::ClassInfo &folderItem = *extension.cls;
    EXPECT_EQ(folderItem.name, "folderitem");
    EXPECT_EQ(folderItem.superName, "");
    EXPECT_EQ(folderItem.dataSize, 0u);
    EXPECT_EQ(folderItem.flags, 0u);
    EXPECT_EQ(folderItem.constructor, nullptr);
    EXPECT_EQ(folderItem.destructor, nullptr);
    EXPECT_TRUE(folderItem.properties.empty());
    const char *extensionMethods[] = {fonts::kActivate, fonts::kDeactivate};
    ASSERT_EQ(folderItem.methods.size(), 2u);
    for (size_t i = 0; i < 2; i++) {
        SCOPED_TRACE(extensionMethods[i]);
        EXPECT_EQ(folderItem.methods[i].declaration, extensionMethods[i]);
        EXPECT_NE(folderItem.methods[i].function, nullptr);
        EXPECT_EQ(folderItem.methods[i].setter, nullptr);
        EXPECT_EQ(folderItem.methods[i].flags, 0u);
    }
    EXPECT_NE(folderItem.methods[0].function, folderItem.methods[1].function);

    const char *globals[] = {fonts::kGenerationCount, fonts::kGetFontFamily};
    for (size_t i = 0; i < 2; i++) {
        SCOPED_TRACE(globals[i]);
        const zrk::Registration &global = regs[classes.size() + 1 + i];
        ASSERT_EQ(global.kind, zrk::Registration::Global);
        EXPECT_EQ(global.global.declaration, globals[i]);
        EXPECT_NE(global.global.function, nullptr);
        EXPECT_EQ(global.global.setter, nullptr);
        EXPECT_EQ(global.global.flags, 0u);
    }
    EXPECT_EQ(host().registeredVersion, 9);
}

TEST_F(FontRegistrationTest, TheShippedLibraryHandsOutNoSystemTable) {
    EXPECT_EQ(plugin->SystemTable(), nullptr);
}

}  // namespace
