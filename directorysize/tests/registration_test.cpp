// The shipped DLL's registrations: DirectorySizeZRK with its 30 properties and 2 methods, then the
// folderitem extension, with the flags the host is handed.
#include "testing.h"

#include <cstddef>

namespace {

class DirectorySizeRegistrationTest : public zrk::PluginTest {
protected:
    DirectorySizeRegistrationTest() : PluginTest("ZRKDirectorySizePlugin", /*shipped=*/true) {}
};

enum Accessor { kNone, kStandard, kFunction };

Accessor KindOf(const void *accessor) {
    if (!accessor) return kNone;
    return accessor == kStandardAccessor ? kStandard : kFunction;
}

const struct {
    const char *name, *type;
    Accessor getter, setter;
    uint32_t offset;
} kProperties[] = {
    {"PhysicalDataForkSize", "Double", kFunction, kNone, 0},
    {"LogicalDataForkSize", "Double", kFunction, kNone, 0},
    {"PhysicalResourceForkSize", "Double", kFunction, kNone, 0},
    {"LogicalResourceForkSize", "Double", kFunction, kNone, 0},
    {"PhysicalTotalSize", "Double", kFunction, kNone, 0},
    {"LogicalTotalSize", "Double", kFunction, kNone, 0},
    {"HiddenPhysicalDataForkSize", "Double", kFunction, kFunction, 0},
    {"HiddenLogicalDataForkSize", "Double", kFunction, kFunction, 0},
    {"HiddenPhysicalResourceForkSize", "Double", kFunction, kFunction, 0},
    {"HiddenLogicalResourceForkSize", "Double", kFunction, kFunction, 0},
    {"HiddenPhysicalTotalSize", "Double", kFunction, kNone, 0},
    {"HiddenLogicalTotalSize", "Double", kFunction, kNone, 0},
    {"VisiblePhysicalDataForkSize", "Double", kFunction, kFunction, 0},
    {"VisibleLogicalDataForkSize", "Double", kFunction, kFunction, 0},
    {"VisiblePhysicalResourceForkSize", "Double", kFunction, kFunction, 0},
    {"VisibleLogicalResourceForkSize", "Double", kFunction, kFunction, 0},
    {"VisiblePhysicalTotalSize", "Double", kFunction, kNone, 0},
    {"VisibleLogicalTotalSize", "Double", kFunction, kNone, 0},
    {"Directory", "Folderitem", kStandard, kStandard, 64},
    {"FolderCount", "Integer", kFunction, kNone, 0},
    {"ItemCount", "Integer", kFunction, kNone, 0},
    {"FilesCount", "Integer", kFunction, kNone, 0},
    {"Cancel", "Boolean", kStandard, kStandard, 68},
    {"HiddenFolderCount", "Integer", kStandard, kStandard, 88},
    {"HiddenItemCount", "Integer", kFunction, kNone, 0},
    {"HiddenFilesCount", "Integer", kStandard, kStandard, 84},
    {"VisibleFolderCount", "Integer", kStandard, kStandard, 96},
    {"VisibleItemCount", "Integer", kFunction, kNone, 0},
    {"VisibleFilesCount", "Integer", kStandard, kStandard, 92},
    {"IgnoreHiddenFolderContent", "Boolean", kStandard, kStandard, 76},
};

TEST_F(DirectorySizeRegistrationTest, RegistersTheClassThenTheFolderItemExtension) {
    ASSERT_EQ(host().registeredVersion, 9);
    ASSERT_EQ(plugin->registrations.size(), 2u);

    const zrk::Registration &cls = plugin->registrations[0];
    ASSERT_EQ(cls.kind, zrk::Registration::Class);
    const zrk::ClassInfo &c = *cls.cls;
    EXPECT_EQ(c.name, "DirectorySizeZRK");
    EXPECT_EQ(c.superName, "");
    EXPECT_EQ(c.dataSize, 104u);  // 8 doubles and 9 words, padded to the doubles' alignment
    EXPECT_EQ(c.flags, 4u);
    EXPECT_EQ(c.constructor, nullptr);
    EXPECT_NE(c.destructor, nullptr);
    ASSERT_EQ(c.properties.size(), std::size(kProperties));
    for (size_t i = 0; i < std::size(kProperties); i++) {
        const auto &want = kProperties[i];
        const zrk::PropertyInfo &got = c.properties[i];
        SCOPED_TRACE(std::to_string(i + 1) + " " + want.name);
        EXPECT_EQ(got.name, want.name);
        EXPECT_EQ(got.group, "");
        EXPECT_EQ(got.type, want.type);
        EXPECT_EQ(got.flags, 6u);
        EXPECT_EQ(KindOf(got.getter), want.getter);
        EXPECT_EQ(KindOf(got.setter), want.setter);
        EXPECT_EQ(got.offset, want.offset);
    }
    ASSERT_EQ(c.methods.size(), 2u);
    EXPECT_EQ(c.methods[0].declaration, "Update(folder as folderitem, recursive as boolean, ticks as integer) as boolean");
    EXPECT_EQ(c.methods[1].declaration, "Close");
    for (const zrk::MethodInfo &m : c.methods) {
        SCOPED_TRACE(m.declaration);
        EXPECT_NE(m.function, nullptr);
        EXPECT_EQ(m.setter, nullptr);
        EXPECT_EQ(m.flags, 4u);
    }
    EXPECT_EQ(c.destructor, c.methods[1].function) << "the destructor is Close";

    const zrk::Registration &ext = plugin->registrations[1];
    ASSERT_EQ(ext.kind, zrk::Registration::Extension);
    EXPECT_EQ(ext.cls->name, "folderitem");
    EXPECT_EQ(ext.cls->dataSize, 0u);
    EXPECT_EQ(ext.cls->flags, 4u);
    EXPECT_TRUE(ext.cls->properties.empty());
    ASSERT_EQ(ext.cls->methods.size(), 1u);
    const zrk::MethodInfo &m = ext.cls->methods[0];
    EXPECT_EQ(m.declaration, "CalculateDirectorySizeZRK(recursive as boolean, ticks as integer) as DirectorySizeZRK");
    EXPECT_NE(m.function, nullptr);
    EXPECT_EQ(m.setter, nullptr);
    EXPECT_EQ(m.flags, 4u);
}

TEST_F(DirectorySizeRegistrationTest, ShippedLibraryHasNoSystemTable) {
    EXPECT_EQ(plugin->SystemTable(), nullptr);
}

}  // namespace
