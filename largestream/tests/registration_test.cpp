// The shipped DLL registers exactly the classes, properties and methods scripts rely on.
#include "fixture.h"

#include <vector>

namespace {

class ShippedRegistrationTest : public zrk::PluginTest {
protected:
    ShippedRegistrationTest() : PluginTest("ZRKLargeStreamPlugin", /*shipped=*/true) {}
};

using zrk::Accessor;

// Classes carry flags 4, properties 6 and methods `methodFlags`: 4 in the 16-byte records, 0 in
// the 12-byte records of hosts older than 5.9, which have no flags to read.
std::vector<zrk::ExpectedClass> ExpectedClasses(uint32_t methodFlags) {
    const Accessor F = Accessor::Function, N = Accessor::None;
    return {
        {zrk::Registration::Class,
         "LargeBinaryStreamZRK",
         "",
         16,
         4,
         true,
         true,
         {
             {"CanWrite", "Boolean", F, N, 0, 6},
             {"NoCache", "Boolean", F, F, 0, 6},
             {"LittleEndian", "Boolean", F, F, 0, 6},
             {"EOF", "Boolean", F, N, 0, 6},
             {"Length", "Double", F, F, 0, 6},
             {"Position", "Double", F, F, 0, 6},
         },
         zrk::PlainMethods(
             {"Flush", "Close", "ReadBlock(count as integer) as memoryblock",
              "WriteBlock(data as memoryblock,count as integer)", "Read(count as integer) as string",
              "Write(data as string)", "ReadByte as Integer", "WriteByte(data as Integer)",
              "ReadLong as Integer", "WriteLong(data as Integer)", "ReadShort as Integer",
              "WriteShort(data as Integer)", "ReadPString as string", "WritePString(data as string)",
              "Allocate(count as double, flags as integer) as double"},
             methodFlags)},
        {zrk::Registration::Class, "ResStreamZRK", "LargeBinaryStreamZRK", 0, 4, false, false, {}, {}},
        {zrk::Registration::Extension,
         "folderitem",
         "",
         0,
         4,
         false,
         false,
         {},
         zrk::PlainMethods(
             {"PhysicalFileDataLengthZRK as double", "LogicalFileDataLengthZRK as double",
              "PhysicalFileResLengthZRK as double", "LogicalFileResLengthZRK as double",
              "PhysicalFileTotalLengthZRK as double", "LogicalFileTotalLengthZRK as double",
              "OpenAsLargeBinaryStreamZRK(write as Boolean) as LargeBinaryStreamZRK",
              "CreateLargeBinaryStreamZRK(MacType as string, MacCreator as string) as LargeBinaryStreamZRK",
              "IsCompressedFileZRK as boolean", "IsEncryptedFileZRK as boolean",
              "CompressedFileLengthZRK as double", "OpenAsResStreamZRK(write as Boolean) as ResStreamZRK",
              "CreateResStreamZRK(MacType as string, MacCreator as string) as ResStreamZRK",
              "DeleteResourceForkZRK", "DeleteDataForkZRK"},
             methodFlags)},
    };
}

TEST_F(ShippedRegistrationTest, RegistersTheStreamClassesThenTheFolderItemMethods) {
    EXPECT_EQ(9, host().registeredVersion);
    zrk::ExpectRegistrations(*plugin, ExpectedClasses(4), {});
}

// The shipped DLL has no system table for tests to reach.
TEST_F(ShippedRegistrationTest, ExportsNoSystemTable) { EXPECT_EQ(nullptr, plugin->SystemTable()); }

// Hosts older than 5.9 read 12-byte method records without flags; ResStreamZRK has none to read.
class OldHostRegistrationTest : public zrk::PluginTest {
protected:
    OldHostRegistrationTest() : PluginTest("ZRKLargeStreamPlugin", /*shipped=*/true, 5.8) {}
};

TEST_F(OldHostRegistrationTest, GetsTheSameMethodsInShortRecords) {
    zrk::ExpectRegistrations(*plugin, ExpectedClasses(0), {}, /*shortMethods=*/true);
}

}  // namespace
