// The shipped DLL's registrations, record by record, in registered order.
#include "main_test.h"

#include <algorithm>

namespace {

// Accessor kinds as the host reads them.
enum Accessor { None, Standard, Function };

struct PropertyRow {
    const char *name, *type;
    Accessor getter, setter;
    uint32_t offset;  // checked for standard accessors only
};

struct MethodRow {
    const char *declaration;
    bool setter;
};

struct ClassRow {
    zrk::Registration::Kind kind;
    const char *name, *superName;
    uint32_t dataSize;
    bool constructor, destructor;
    std::vector<PropertyRow> properties;
    std::vector<MethodRow> methods;
};

const std::vector<ClassRow> kClasses = {
    {zrk::Registration::Class, "StdoutZRK", "", 0, true, true, {}, {{"Write(data as string)", false}}},
    {zrk::Registration::Class, "StdinZRK", "", 0, true, true, {}, {{"Read(count as integer) as string", false}}},
    {zrk::Registration::Class, "StyleDataZRK", "", 84, false, true,
     {
         {"FontAvailable", "Boolean", Standard, Standard, 64},
         {"ColorAvailable", "Boolean", Standard, Standard, 56},
         {"Bold", "Boolean", Standard, Standard, 0},
         {"Italic", "Boolean", Standard, Standard, 8},
         {"Underline", "Boolean", Standard, Standard, 16},
         {"Outline", "Boolean", Standard, Standard, 24},
         {"Shadow", "Boolean", Standard, Standard, 32},
         {"Condense", "Boolean", Standard, Standard, 40},
         {"Extend", "Boolean", Standard, Standard, 48},
         {"TextOffset", "Integer", Standard, Standard, 4},
         {"TextHeight", "Integer", Standard, Standard, 12},
         {"FontID", "Integer", Standard, Function, 20},
         {"FontName", "String", Standard, Function, 28},
         {"TextSize", "Integer", Standard, Standard, 36},
         {"TextColor", "Color", Standard, Function, 44},
         {"Red", "Integer", Standard, Function, 52},
         {"Green", "Integer", Standard, Function, 60},
         {"Blue", "Integer", Standard, Function, 68},
         {"Text", "String", Standard, Function, 72},
         {"Style", "Integer", Standard, Standard, 80},
         {"TextLength", "Integer", Standard, None, 76},
     },
     {}},
    {zrk::Registration::Class, "StyleDataListZRK", "", 8, false, true,
     {{"Count", "Integer", Standard, Standard, 0}},
     {{"Style(index as integer) as StyleDataZRK", false}}},
    {zrk::Registration::Class, "TimeZoneZRK", "", 32, true, false,
     {
         {"GmtDeltaTotalseconds", "Integer", Standard, None, 0},
         {"GmtDeltaSeconds", "Integer", Standard, None, 4},
         {"GmtDeltaMinutes", "Integer", Standard, None, 8},
         {"GmtDeltaHours", "Integer", Standard, None, 12},
         {"Latitude", "Double", Function, None, 0},
         {"Longitude", "Double", Function, None, 0},
     },
     {}},
    {zrk::Registration::Class, "KeyCodesZRK", "", 8, true, true,
     {
         {"Name", "String", Function, None, 0},
         {"State", "Integer", Standard, Standard, 4},
         {"LastError", "Integer", Standard, Standard, 0},
     },
     {
         {"Update", false},
         {"AsciiToKeyCode(ascii as integer) as integer", false},
         {"KeyCodeToAscii(keycode as integer) as integer", false},
         {"KeyCodeToAsciiWithSecondKeyCode(keycode as integer) as integer", false},
         {"TestForKeyDown(keycode as integer) as boolean", false},
         {"TestForAsciiKeyDown(ascii as integer) as boolean", false},
     }},
    {zrk::Registration::Extension, "folderitem", "", 0, false, false, {},
     {
         {"VolumeSizeKBZRK as Integer", false},
         {"VolumeSizeZRK as Double", false},
         {"VolumeFreeSizeKBZRK as Integer", false},
         {"VolumeFreeSizeZRK as Double", false},
         {"FSSpecZRK as memoryblock", false},
         {"FSRefZRK as memoryblock", false},
         {"FSRefNameZRK(byref name as string) as memoryblock", false},
         {"FlushVolumeZRK as integer", false},
         {"IsFileDataForkOpenReadWriteZRK as boolean", false},
         {"IsFileResourceForkOpenReadWriteZRK as boolean", false},
     }},
    {zrk::Registration::Extension, "object", "", 0, false, false, {},
     {{"ReferenceCountZRK as Integer", false}, {"MemoryAddressZRK as Integer", false}}},
    {zrk::Registration::Class, "StringMemoryBlockZRK", "MemoryBlock", 4, false, true,
     {{"StorageString", "String", Function, None, 0}},
     {}},
};

const std::vector<std::string> kGlobals = {
    "DecompileMacStyleDataZRK(text as string, styles as string) as StyleDataListZRK",
    "DecompileWinStyleDataZRK(text as string, styles as string) as StyleDataListZRK",
    "GetHash32ZRK(s as string) as integer",
    "NewInstanceZRK(ClassName as string) as object",
    "GetEncodingOfStringZRK(s as string) as integer",
    "SetEncodingOfStringZRK(s as string, encoding as integer)",
    "StringFromOSTypeZRK(int as integer) as string",
    "OSTypeFromStringZRK(str as string) as integer",
    "StringToMemoryBlockZRK(s as string) as memoryblock",
    "StringToMemoryBlockByReferenceZRK(s as string) as memoryblock",
    "MemoryBlockToStringZRK(s as memoryblock) as string",
    "MemoryBlockToStringWithLengthZRK(s as memoryblock,len as integer) as string",
    "CloneStringZRK(s as string) as string",
    "CloneMemoryBlockZRK(s as memoryblock) as memoryblock",
    "CloneMemoryBlockWithLengthZRK(s as memoryblock,len as integer) as memoryblock",
    "ReturnErrPtrZRK as Integer",
    "ReturnOutPtrZRK as Integer",
    "ReturnInPtrZRK as Integer",
    "BitwiseXORStringBytesZRK(s as string, v as integer) as string",
    "DelayZRK(time as double)",
    "DelayZRK(time as double, mode as integer)",
    "SetSoundVolumeZRK(percent as double)",
    "GetSoundVolumeZRK as double",
    "SetSoundMuteZRK(mute as boolean)",
    "GetSoundMuteZRK as boolean",
    "ShowCursorZRK",
    "HideCursorZRK",
    "ObscureCursorZRK",
    "FlashMenuBarZRK",
    "SystemFontZRK as string",
    "GetDoubleClickIntervalZRK as integer",
    "NewFolderItemFSSpecZRK(fsspec as memoryblock) as FolderItem",
    "NewFolderItemFSRefZRK(fsref as memoryblock) as FolderItem",
    "NewFolderItemFSRefNameZRK(fsref as memoryblock,name as string) as FolderItem",
    "GetObjectMemoryAddressZRK(o as object) as integer",
    "GetStringMemoryAddressZRK(s as string) as integer",
    "GetObjectLockCountZRK(o as object) as integer",
    "GetStringLockCountZRK(s as string) as integer",
    "NewStringMemoryBlockZRK(data as string) as StringMemoryBlockZRK",
};

Accessor KindOf(const void *accessor) {
    if (!accessor) return None;
    return accessor == kStandardAccessor ? Standard : Function;
}

class ShippedRegistrationTest : public MainTest {
protected:
    ShippedRegistrationTest() : MainTest(/*shipped=*/true) {}
};

TEST_F(ShippedRegistrationTest, RegistersEverythingInOrder) {
    EXPECT_EQ(9, host().registeredVersion);
    EXPECT_EQ(1, host().enterMoviesCount);
    const auto &asked = host().AskedEntries();
    auto position = [&](const char *entry) { return std::find(asked.begin(), asked.end(), entry) - asked.begin(); };
    EXPECT_LT(position("REALenterMovies"), position("PluginRegisterClass")) << "movies entered before registering";
    const auto &regs = plugin->registrations;
    ASSERT_EQ(9u, kClasses.size());
    ASSERT_EQ(39u, kGlobals.size());
    ASSERT_EQ(kClasses.size() + kGlobals.size(), regs.size());
    for (size_t i = 0; i < kClasses.size(); i++) {
        const ClassRow &row = kClasses[i];
        SCOPED_TRACE(row.name);
        ASSERT_EQ(row.kind, regs[i].kind);
        const zrk::ClassInfo &c = *regs[i].cls;
        EXPECT_EQ(row.name, c.name);
        EXPECT_EQ(row.superName, c.superName);
        EXPECT_EQ(row.dataSize, c.dataSize);
        EXPECT_EQ(0u, c.flags);
        EXPECT_EQ(row.constructor, c.constructor != nullptr);
        EXPECT_EQ(row.destructor, c.destructor != nullptr);
        ASSERT_EQ(row.properties.size(), c.properties.size());
        for (size_t p = 0; p < row.properties.size(); p++) {
            const PropertyRow &want = row.properties[p];
            const zrk::PropertyInfo &got = c.properties[p];
            SCOPED_TRACE(want.name);
            EXPECT_EQ(want.name, got.name);
            EXPECT_EQ(want.type, got.type);
            EXPECT_EQ("", got.group);
            EXPECT_EQ(0u, got.flags);
            EXPECT_EQ(want.getter, KindOf(got.getter));
            EXPECT_EQ(want.setter, KindOf(got.setter));
            if (want.getter == Standard || want.setter == Standard) EXPECT_EQ(want.offset, got.offset);
            else EXPECT_EQ(0u, got.offset);
        }
        ASSERT_EQ(row.methods.size(), c.methods.size());
        for (size_t m = 0; m < row.methods.size(); m++) {
            SCOPED_TRACE(row.methods[m].declaration);
            EXPECT_EQ(row.methods[m].declaration, c.methods[m].declaration);
            EXPECT_EQ(row.methods[m].setter, c.methods[m].setter != nullptr);
            EXPECT_NE(nullptr, c.methods[m].function);
            EXPECT_EQ(0u, c.methods[m].flags);
        }
    }
    for (size_t g = 0; g < kGlobals.size(); g++) {
        const zrk::Registration &reg = regs[kClasses.size() + g];
        SCOPED_TRACE(kGlobals[g]);
        ASSERT_EQ(zrk::Registration::Global, reg.kind);
        EXPECT_EQ(kGlobals[g], reg.global.declaration);
        EXPECT_NE(nullptr, reg.global.function);
        EXPECT_EQ(nullptr, reg.global.setter);
        EXPECT_EQ(0u, reg.global.flags);
    }
}

}  // namespace
