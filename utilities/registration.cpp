// The library's registration with the host: its classes, class extensions and global methods.
#include "utilities.h"

namespace {

const REALmethodDefinition kUtilitiesGlobals[] = {
    {FN(DecompileMacStyleData), nullptr,
     "DecompileMacStyleDataZRK(text as string, styles as string) as StyleDataListZRK", 0},
    {FN(DecompileWinStyleData), nullptr,
     "DecompileWinStyleDataZRK(text as string, styles as string) as StyleDataListZRK", 0},
    {FN(GetHash32), nullptr, "GetHash32ZRK(s as string) as integer", 0},
    {FN(NewInstance), nullptr, "NewInstanceZRK(ClassName as string) as object", 0},
    {FN(GetEncodingOfString), nullptr, "GetEncodingOfStringZRK(s as string) as integer", 0},
    {FN(SetEncodingOfString), nullptr, "SetEncodingOfStringZRK(s as string, encoding as integer)", 0},
    {FN(StringFromOSType), nullptr, "StringFromOSTypeZRK(int as integer) as string", 0},
    {FN(OSTypeFromString), nullptr, "OSTypeFromStringZRK(str as string) as integer", 0},
    {FN(StringToMemoryBlock), nullptr, "StringToMemoryBlockZRK(s as string) as memoryblock", 0},
    {FN(StringToMemoryBlockByReference), nullptr,
     "StringToMemoryBlockByReferenceZRK(s as string) as memoryblock", 0},
    {FN(MemoryBlockToString), nullptr, "MemoryBlockToStringZRK(s as memoryblock) as string", 0},
    {FN(MemoryBlockToStringWithLength), nullptr,
     "MemoryBlockToStringWithLengthZRK(s as memoryblock,len as integer) as string", 0},
    {FN(CloneString), nullptr, "CloneStringZRK(s as string) as string", 0},
    {FN(CloneMemoryBlock), nullptr, "CloneMemoryBlockZRK(s as memoryblock) as memoryblock", 0},
    {FN(CloneMemoryBlockWithLength), nullptr,
     "CloneMemoryBlockWithLengthZRK(s as memoryblock,len as integer) as memoryblock", 0},
    {FN(ReturnErrPtr), nullptr, "ReturnErrPtrZRK as Integer", 0},
    {FN(ReturnOutPtr), nullptr, "ReturnOutPtrZRK as Integer", 0},
    {FN(ReturnInPtr), nullptr, "ReturnInPtrZRK as Integer", 0},
    {FN(BitwiseXORStringBytes), nullptr, "BitwiseXORStringBytesZRK(s as string, v as integer) as string", 0},
    {FN(Delay), nullptr, "DelayZRK(time as double)", 0},
    {FN(DelayWithMode), nullptr, "DelayZRK(time as double, mode as integer)", 0},
    {FN(SetSoundVolume), nullptr, "SetSoundVolumeZRK(percent as double)", 0},
    {FN(GetSoundVolume), nullptr, "GetSoundVolumeZRK as double", 0},
    {FN(SetSoundMute), nullptr, "SetSoundMuteZRK(mute as boolean)", 0},
    {FN(GetSoundMute), nullptr, "GetSoundMuteZRK as boolean", 0},
    {FN(ShowCursorOnce), nullptr, "ShowCursorZRK", 0},
    {FN(HideCursorOnce), nullptr, "HideCursorZRK", 0},
    {FN(ObscureCursor), nullptr, "ObscureCursorZRK", 0},
    {FN(FlashMenuBar), nullptr, "FlashMenuBarZRK", 0},
    {FN(SystemFont), nullptr, "SystemFontZRK as string", 0},
    {FN(GetDoubleClickInterval), nullptr, "GetDoubleClickIntervalZRK as integer", 0},
    {FN(NewFolderItemFSSpec), nullptr, "NewFolderItemFSSpecZRK(fsspec as memoryblock) as FolderItem", 0},
    {FN(NewFolderItemFSRef), nullptr, "NewFolderItemFSRefZRK(fsref as memoryblock) as FolderItem", 0},
    {FN(NewFolderItemFSRefName), nullptr,
     "NewFolderItemFSRefNameZRK(fsref as memoryblock,name as string) as FolderItem", 0},
    {FN(ObjectAddress), nullptr, "GetObjectMemoryAddressZRK(o as object) as integer", 0},
    {FN(StringAddress), nullptr, "GetStringMemoryAddressZRK(s as string) as integer", 0},
    {FN(ObjectLockCount), nullptr, "GetObjectLockCountZRK(o as object) as integer", 0},
    {FN(StringLockCount), nullptr, "GetStringLockCountZRK(s as string) as integer", 0},
    {FN(NewStringMemoryBlock), nullptr, "NewStringMemoryBlockZRK(data as string) as StringMemoryBlockZRK", 0},
};

}  // namespace

void RegisterLibrary() {
    REALenterMovies();
    PluginRegisterClass(&gStdoutClass);
    PluginRegisterClass(&gStdinClass);
    PluginRegisterClass(&gStyleDataClass);
    PluginRegisterClass(&gStyleDataListClass);
    PluginRegisterClass(&gTimeZoneClass);
    PluginRegisterClass(&gKeyCodesClass);
    PluginRegisterClassExtension(&gFolderItemExtension);
    PluginRegisterClassExtension(&gObjectExtension);
    PluginRegisterClass(&gStringMemoryBlockClass);
    RegisterGlobals(kUtilitiesGlobals);
}
