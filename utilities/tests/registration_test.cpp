// The shipped DLL's registrations, record by record, in registered order.
#include "fixture.h"

#include <algorithm>

namespace {

using zrk::Accessor;

const std::vector<zrk::ExpectedClass> kClasses = {
    {zrk::Registration::Class, "StdoutZRK", "", 0, 0, true, true, {}, {{"Write(data as string)"}}},
    {zrk::Registration::Class, "StdinZRK", "", 0, 0, true, true, {}, {{"Read(count as integer) as string"}}},
    {zrk::Registration::Class,
     "StyleDataZRK",
     "",
     84,
     0,
     false,
     true,
     {
         {"FontAvailable", "Boolean", Accessor::Standard, Accessor::Standard, 64},
         {"ColorAvailable", "Boolean", Accessor::Standard, Accessor::Standard, 56},
         {"Bold", "Boolean", Accessor::Standard, Accessor::Standard, 0},
         {"Italic", "Boolean", Accessor::Standard, Accessor::Standard, 8},
         {"Underline", "Boolean", Accessor::Standard, Accessor::Standard, 16},
         {"Outline", "Boolean", Accessor::Standard, Accessor::Standard, 24},
         {"Shadow", "Boolean", Accessor::Standard, Accessor::Standard, 32},
         {"Condense", "Boolean", Accessor::Standard, Accessor::Standard, 40},
         {"Extend", "Boolean", Accessor::Standard, Accessor::Standard, 48},
         {"TextOffset", "Integer", Accessor::Standard, Accessor::Standard, 4},
         {"TextHeight", "Integer", Accessor::Standard, Accessor::Standard, 12},
         {"FontID", "Integer", Accessor::Standard, Accessor::Function, 20},
         {"FontName", "String", Accessor::Standard, Accessor::Function, 28},
         {"TextSize", "Integer", Accessor::Standard, Accessor::Standard, 36},
         {"TextColor", "Color", Accessor::Standard, Accessor::Function, 44},
         {"Red", "Integer", Accessor::Standard, Accessor::Function, 52},
         {"Green", "Integer", Accessor::Standard, Accessor::Function, 60},
         {"Blue", "Integer", Accessor::Standard, Accessor::Function, 68},
         {"Text", "String", Accessor::Standard, Accessor::Function, 72},
         {"Style", "Integer", Accessor::Standard, Accessor::Standard, 80},
         {"TextLength", "Integer", Accessor::Standard, Accessor::None, 76},
     },
     {}},
    {zrk::Registration::Class,
     "StyleDataListZRK",
     "",
     8,
     0,
     false,
     true,
     {{"Count", "Integer", Accessor::Standard, Accessor::Standard, 0}},
     {{"Style(index as integer) as StyleDataZRK"}}},
    {zrk::Registration::Class,
     "TimeZoneZRK",
     "",
     32,
     0,
     true,
     false,
     {
         {"GmtDeltaTotalseconds", "Integer", Accessor::Standard, Accessor::None, 0},
         {"GmtDeltaSeconds", "Integer", Accessor::Standard, Accessor::None, 4},
         {"GmtDeltaMinutes", "Integer", Accessor::Standard, Accessor::None, 8},
         {"GmtDeltaHours", "Integer", Accessor::Standard, Accessor::None, 12},
         {"Latitude", "Double", Accessor::Function, Accessor::None, 0},
         {"Longitude", "Double", Accessor::Function, Accessor::None, 0},
     },
     {}},
    {zrk::Registration::Class,
     "KeyCodesZRK",
     "",
     8,
     0,
     true,
     true,
     {
         {"Name", "String", Accessor::Function, Accessor::None, 0},
         {"State", "Integer", Accessor::Standard, Accessor::Standard, 4},
         {"LastError", "Integer", Accessor::Standard, Accessor::Standard, 0},
     },
     {
         {"Update"},
         {"AsciiToKeyCode(ascii as integer) as integer"},
         {"KeyCodeToAscii(keycode as integer) as integer"},
         {"KeyCodeToAsciiWithSecondKeyCode(keycode as integer) as integer"},
         {"TestForKeyDown(keycode as integer) as boolean"},
         {"TestForAsciiKeyDown(ascii as integer) as boolean"},
     }},
    {zrk::Registration::Extension,
     "folderitem",
     "",
     0,
     0,
     false,
     false,
     {},
     {
         {"VolumeSizeKBZRK as Integer"},
         {"VolumeSizeZRK as Double"},
         {"VolumeFreeSizeKBZRK as Integer"},
         {"VolumeFreeSizeZRK as Double"},
         {"FSSpecZRK as memoryblock"},
         {"FSRefZRK as memoryblock"},
         {"FSRefNameZRK(byref name as string) as memoryblock"},
         {"FlushVolumeZRK as integer"},
         {"IsFileDataForkOpenReadWriteZRK as boolean"},
         {"IsFileResourceForkOpenReadWriteZRK as boolean"},
     }},
    {zrk::Registration::Extension,
     "object",
     "",
     0,
     0,
     false,
     false,
     {},
     {{"ReferenceCountZRK as Integer"}, {"MemoryAddressZRK as Integer"}}},
    {zrk::Registration::Class,
     "StringMemoryBlockZRK",
     "MemoryBlock",
     4,
     0,
     false,
     true,
     {{"StorageString", "String", Accessor::Function, Accessor::None, 0}},
     {}},
};

const std::vector<zrk::ExpectedMethod> kGlobals = zrk::PlainMethods({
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
});

class ShippedRegistrationTest : public MainTest {
protected:
    ShippedRegistrationTest() : MainTest(/*shipped=*/true) {}
};

TEST_F(ShippedRegistrationTest, RegistersEverythingInOrder) {
    EXPECT_EQ(9, host().registeredVersion);
    EXPECT_EQ(1, host().enterMoviesCount);
    const auto &asked = host().AskedEntries();
    auto position = [&](const char *entry) {
        return std::find(asked.begin(), asked.end(), entry) - asked.begin();
    };
    EXPECT_LT(position("REALenterMovies"), position("PluginRegisterClass"))
        << "movies entered before registering";
    ASSERT_EQ(9u, kClasses.size());
    ASSERT_EQ(39u, kGlobals.size());
    zrk::ExpectRegistrations(*plugin, kClasses, kGlobals);
}

}  // namespace
