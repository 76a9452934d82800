// The shipped DLL's registrations: DirectorySizeZRK with its 30 properties and 2 methods, then the
// folderitem extension, with the flags the host is handed.
#include "testing.h"

namespace {

// Checks what the shipped library hands the host when it registers: one table for the class, one
// for the extension, each compared entry by entry, then a check on the destructor pointer and one
// on the system table. Accessors marked Standard carry a position inside the instance data: the
// eight doubles fill bytes 0 to 63, so the first word, Directory, sits at 64 and the last,
// VisibleFolderCount, at 96. Moving a field in the instance data therefore means changing the
// table here too.
class DirectorySizeRegistrationTest : public zrk::PluginTest {
protected:
    DirectorySizeRegistrationTest() : PluginTest("ZRKDirectorySizePlugin", /*shipped=*/true) {}
};

using zrk::Accessor;

// Property records carry flags 6, methods and classes 4.
const zrk::ExpectedClass kDirectorySize = {
    zrk::Registration::Class,
    "DirectorySizeZRK",
    "",
    104,  // 8 doubles and 9 words, padded to the doubles' alignment
    4,
    false,
    true,
    {
        {"PhysicalDataForkSize", "Double", Accessor::Function, Accessor::None, 0, 6},
        {"LogicalDataForkSize", "Double", Accessor::Function, Accessor::None, 0, 6},
        {"PhysicalResourceForkSize", "Double", Accessor::Function, Accessor::None, 0, 6},
        {"LogicalResourceForkSize", "Double", Accessor::Function, Accessor::None, 0, 6},
        {"PhysicalTotalSize", "Double", Accessor::Function, Accessor::None, 0, 6},
        {"LogicalTotalSize", "Double", Accessor::Function, Accessor::None, 0, 6},
        {"HiddenPhysicalDataForkSize", "Double", Accessor::Function, Accessor::Function, 0, 6},
        {"HiddenLogicalDataForkSize", "Double", Accessor::Function, Accessor::Function, 0, 6},
        {"HiddenPhysicalResourceForkSize", "Double", Accessor::Function, Accessor::Function, 0, 6},
        {"HiddenLogicalResourceForkSize", "Double", Accessor::Function, Accessor::Function, 0, 6},
        {"HiddenPhysicalTotalSize", "Double", Accessor::Function, Accessor::None, 0, 6},
        {"HiddenLogicalTotalSize", "Double", Accessor::Function, Accessor::None, 0, 6},
        {"VisiblePhysicalDataForkSize", "Double", Accessor::Function, Accessor::Function, 0, 6},
        {"VisibleLogicalDataForkSize", "Double", Accessor::Function, Accessor::Function, 0, 6},
        {"VisiblePhysicalResourceForkSize", "Double", Accessor::Function, Accessor::Function, 0, 6},
        {"VisibleLogicalResourceForkSize", "Double", Accessor::Function, Accessor::Function, 0, 6},
        {"VisiblePhysicalTotalSize", "Double", Accessor::Function, Accessor::None, 0, 6},
        {"VisibleLogicalTotalSize", "Double", Accessor::Function, Accessor::None, 0, 6},
        {"Directory", "Folderitem", Accessor::Standard, Accessor::Standard, 64, 6},
        {"FolderCount", "Integer", Accessor::Function, Accessor::None, 0, 6},
        {"ItemCount", "Integer", Accessor::Function, Accessor::None, 0, 6},
        {"FilesCount", "Integer", Accessor::Function, Accessor::None, 0, 6},
        {"Cancel", "Boolean", Accessor::Standard, Accessor::Standard, 68, 6},
        {"HiddenFolderCount", "Integer", Accessor::Standard, Accessor::Standard, 88, 6},
        {"HiddenItemCount", "Integer", Accessor::Function, Accessor::None, 0, 6},
        {"HiddenFilesCount", "Integer", Accessor::Standard, Accessor::Standard, 84, 6},
        {"VisibleFolderCount", "Integer", Accessor::Standard, Accessor::Standard, 96, 6},
        {"VisibleItemCount", "Integer", Accessor::Function, Accessor::None, 0, 6},
        {"VisibleFilesCount", "Integer", Accessor::Standard, Accessor::Standard, 92, 6},
        {"IgnoreHiddenFolderContent", "Boolean", Accessor::Standard, Accessor::Standard, 76, 6},
    },
    zrk::PlainMethods(
        {"Update(folder as folderitem, recursive as boolean, ticks as integer) as boolean", "Close"}, 4),
};

// The extension has no instance data and no properties, so its size is 0 and its property list
// empty; the one method is all it adds to folderitem.
const zrk::ExpectedClass kFolderItem = {
    zrk::Registration::Extension,
    "folderitem",
    "",
    0,
    4,
    false,
    false,
    {},
    zrk::PlainMethods(
        {"CalculateDirectorySizeZRK(recursive as boolean, ticks as integer) as DirectorySizeZRK"}, 4),
};

// The expected list is ordered, so registering the extension ahead of the class fails here.
TEST_F(DirectorySizeRegistrationTest, RegistersTheClassThenTheFolderItemExtension) {
    ASSERT_EQ(host().registeredVersion, 9);
    // A fatal failure inside the helper only returns from the helper. The wrapper ends the test as
    // well, so the indexing below does not run on registrations that failed the comparison.
    ASSERT_NO_FATAL_FAILURE(zrk::ExpectRegistrations(*plugin, {kDirectorySize, kFolderItem}, {}));
    const zrk::ClassInfo &c = *plugin->registrations[0].cls;
    // Index 1 follows the order of the method table: Update is 0, Close is 1. One function serves
    // both roles, so it can be entered by an explicit Close and again when the object is
    // destroyed.
    EXPECT_EQ(c.destructor, c.methods[1].function) << "the destructor is Close";
}

// The other tests swap system calls through a table the library gives them; the shipped build must
// answer null instead.
TEST_F(DirectorySizeRegistrationTest, ShippedLibraryHasNoSystemTable) {
    EXPECT_EQ(plugin->SystemTable(), nullptr);
}

}  // namespace
