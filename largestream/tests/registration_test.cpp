// The shipped DLL registers exactly the classes, properties and methods scripts rely on.
#include "fixture.h"

#include <vector>

namespace {

class ShippedRegistrationTest : public zrk::PluginTest {
protected:
    ShippedRegistrationTest() : PluginTest("ZRKLargeStreamPlugin", /*shipped=*/true) {}
};

struct ExpectedProperty { const char *name, *type; bool setter; };

const ExpectedProperty kProperties[] = {
    {"CanWrite", "Boolean", false}, {"NoCache", "Boolean", true}, {"LittleEndian", "Boolean", true},
    {"EOF", "Boolean", false},      {"Length", "Double", true},   {"Position", "Double", true},
};

const char *const kStreamMethods[] = {
    "Flush", "Close", "ReadBlock(count as integer) as memoryblock", "WriteBlock(data as memoryblock,count as integer)",
    "Read(count as integer) as string", "Write(data as string)", "ReadByte as Integer", "WriteByte(data as Integer)",
    "ReadLong as Integer", "WriteLong(data as Integer)", "ReadShort as Integer", "WriteShort(data as Integer)",
    "ReadPString as string", "WritePString(data as string)", "Allocate(count as double, flags as integer) as double",
};

const char *const kFolderItemMethods[] = {
    "PhysicalFileDataLengthZRK as double",
    "LogicalFileDataLengthZRK as double",
    "PhysicalFileResLengthZRK as double",
    "LogicalFileResLengthZRK as double",
    "PhysicalFileTotalLengthZRK as double",
    "LogicalFileTotalLengthZRK as double",
    "OpenAsLargeBinaryStreamZRK(write as Boolean) as LargeBinaryStreamZRK",
    "CreateLargeBinaryStreamZRK(MacType as string, MacCreator as string) as LargeBinaryStreamZRK",
    "IsCompressedFileZRK as boolean",
    "IsEncryptedFileZRK as boolean",
    "CompressedFileLengthZRK as double",
    "OpenAsResStreamZRK(write as Boolean) as ResStreamZRK",
    "CreateResStreamZRK(MacType as string, MacCreator as string) as ResStreamZRK",
    "DeleteResourceForkZRK",
    "DeleteDataForkZRK",
};

void ExpectClass(const zrk::Registration &reg, zrk::Registration::Kind kind, const char *name, const char *superName,
                 uint32_t dataSize) {
    EXPECT_EQ(kind, reg.kind);
    ASSERT_NE(nullptr, reg.cls);
    EXPECT_EQ(name, reg.cls->name);
    EXPECT_EQ(superName, reg.cls->superName);
    EXPECT_EQ(dataSize, reg.cls->dataSize);
    EXPECT_EQ(4u, reg.cls->flags);
}

void ExpectMethods(const zrk::ClassInfo &cls, const std::vector<const char *> &expected, uint32_t flags = 4) {
    ASSERT_EQ(expected.size(), cls.methods.size());
    for (size_t i = 0; i < expected.size(); i++) {
        SCOPED_TRACE(expected[i]);
        EXPECT_EQ(expected[i], cls.methods[i].declaration);
        EXPECT_NE(nullptr, cls.methods[i].function);
        EXPECT_EQ(nullptr, cls.methods[i].setter);
        EXPECT_EQ(flags, cls.methods[i].flags);
    }
}

TEST_F(ShippedRegistrationTest, RegistersTheStreamClassesThenTheFolderItemMethods) {
    EXPECT_EQ(9, host().registeredVersion);
    const auto &regs = plugin->registrations;
    ASSERT_EQ(3u, regs.size());

    ASSERT_NO_FATAL_FAILURE(ExpectClass(regs[0], zrk::Registration::Class, "LargeBinaryStreamZRK", "", 16));
    const zrk::ClassInfo &stream = *regs[0].cls;
    EXPECT_NE(nullptr, stream.constructor);
    EXPECT_NE(nullptr, stream.destructor);
    ASSERT_EQ(std::size(kProperties), stream.properties.size());
    for (size_t i = 0; i < std::size(kProperties); i++) {
        const zrk::PropertyInfo &p = stream.properties[i];
        SCOPED_TRACE(kProperties[i].name);
        EXPECT_EQ(kProperties[i].name, p.name);
        EXPECT_EQ(kProperties[i].type, p.type);
        EXPECT_EQ("", p.group);
        EXPECT_EQ(6u, p.flags);
        EXPECT_NE(nullptr, p.getter);
        EXPECT_NE(kStandardAccessor, p.getter);
        EXPECT_NE(kStandardAccessor, p.setter);
        EXPECT_EQ(kProperties[i].setter, p.setter != nullptr);
        EXPECT_EQ(0u, p.offset);
    }
    ExpectMethods(stream, std::vector<const char *>(std::begin(kStreamMethods), std::end(kStreamMethods)));

    ASSERT_NO_FATAL_FAILURE(ExpectClass(regs[1], zrk::Registration::Class, "ResStreamZRK", "LargeBinaryStreamZRK", 0));
    const zrk::ClassInfo &res = *regs[1].cls;
    EXPECT_EQ(nullptr, res.constructor);
    EXPECT_EQ(nullptr, res.destructor);
    EXPECT_TRUE(res.properties.empty());
    EXPECT_TRUE(res.methods.empty());

    ASSERT_NO_FATAL_FAILURE(ExpectClass(regs[2], zrk::Registration::Extension, "folderitem", "", 0));
    const zrk::ClassInfo &item = *regs[2].cls;
    EXPECT_TRUE(item.properties.empty());
    ExpectMethods(item, std::vector<const char *>(std::begin(kFolderItemMethods), std::end(kFolderItemMethods)));
}

// The shipped DLL has no system table for tests to reach.
TEST_F(ShippedRegistrationTest, ExportsNoSystemTable) { EXPECT_EQ(nullptr, plugin->SystemTable()); }

// Hosts older than 5.9 read 12-byte method records without flags; ResStreamZRK has none to read.
class OldHostRegistrationTest : public zrk::PluginTest {
protected:
    OldHostRegistrationTest() : PluginTest("ZRKLargeStreamPlugin", /*shipped=*/true, 5.8) {}
};

TEST_F(OldHostRegistrationTest, GetsTheSameMethodsInShortRecords) {
    const auto &regs = plugin->registrations;
    ASSERT_EQ(3u, regs.size());
    for (size_t i : {size_t(0), size_t(2)}) {
        SCOPED_TRACE(regs[i].cls->name);
        EXPECT_TRUE(regs[i].cls->shortMethods);
    }
    ExpectMethods(*regs[0].cls, std::vector<const char *>(std::begin(kStreamMethods), std::end(kStreamMethods)), 0);
    EXPECT_TRUE(regs[1].cls->methods.empty());
    ExpectMethods(*regs[2].cls, std::vector<const char *>(std::begin(kFolderItemMethods), std::end(kFolderItemMethods)), 0);
}

}  // namespace
