// What the areas of ZRKMainPlugin hand to its registration: class records and global methods.
#pragma once

#include "records.h"
#include "system.h"

// The library's system table (system.cpp).
extern UtilitiesSystem gSystem;

// Classes and class extensions, each defined next to its functions.
extern REALclassDefinition gStdoutClass;
extern REALclassDefinition gStdinClass;
extern REALclassDefinition gStyleDataClass;
extern REALclassDefinition gStyleDataListClass;
extern REALclassDefinition gTimeZoneClass;
extern REALclassDefinition gKeyCodesClass;
extern REALclassDefinition gFolderItemExtension;
extern REALclassDefinition gObjectExtension;
extern REALclassDefinition gStringMemoryBlockClass;

// Style runs. The fields of a StyleDataZRK, in their order in the instance data block.
struct StyleData {
    bool bold;
    int32_t textOffset;
    bool italic;
    int32_t textHeight;
    bool underline;
    int32_t fontID;
    bool outline;
    REALstring fontName;
    bool shadow;
    int32_t textSize;
    bool condense;
    uint32_t textColor;
    bool extend;
    int32_t red;
    bool colorAvailable;
    int32_t green;
    bool fontAvailable;
    int32_t blue;
    REALstring text;
    int32_t textLength;
    int32_t style;
};
REALobject DecompileMacStyleData(REALstring text, REALstring styles);
REALobject DecompileWinStyleData(REALstring text, REALstring styles);
// Takes over the run list: the list object owns its nodes and their references from then on.
struct RunNode {
    RunNode *next;
    REALobject run;
};
REALobject NewStyleDataList(RunNode *runs, int32_t count);
void FreeRunList(RunNode *runs);

// Strings.
int32_t GetHash32(REALstring s);
int32_t GetEncodingOfString(REALstring s);
void SetEncodingOfString(REALstring s, int32_t encoding);
REALstring StringFromOSType(int32_t code);
int32_t OSTypeFromString(REALstring s);
REALstring CloneString(REALstring s);
REALstring BitwiseXORStringBytes(REALstring s, int32_t v);

// Memory blocks.
REALmemoryBlock StringToMemoryBlock(REALstring s);
REALmemoryBlock StringToMemoryBlockByReference(REALstring s);
REALstring MemoryBlockToString(REALmemoryBlock block);
REALstring MemoryBlockToStringWithLength(REALmemoryBlock block, int32_t length);
REALmemoryBlock CloneMemoryBlock(REALmemoryBlock block);
REALmemoryBlock CloneMemoryBlockWithLength(REALmemoryBlock block, int32_t length);
REALobject NewStringMemoryBlock(REALstring data);

// Host records: instances, addresses, reference counts, fixed routines.
REALobject NewInstance(REALstring className);
int32_t ObjectAddress(REALobject o);
int32_t StringAddress(REALstring s);
int32_t ObjectLockCount(REALobject o);
int32_t StringLockCount(REALstring s);
int32_t ReturnErrPtr();
int32_t ReturnOutPtr();
int32_t ReturnInPtr();

// Sound volume and mute.
void SetSoundVolume(double percent);
double GetSoundVolume();
void SetSoundMute(bool mute);
bool GetSoundMute();

// Waiting, cursor and the system's look.
void Delay(double time);
void DelayWithMode(double time, int32_t mode);
void ShowCursorOnce();
void HideCursorOnce();
void ObscureCursor();
void FlashMenuBar();
REALstring SystemFont();
int32_t GetDoubleClickInterval();

// Folder items from QuickTime file specifications and Mac file references.
REALfolderItem NewFolderItemFSSpec(REALmemoryBlock fsspec);
REALfolderItem NewFolderItemFSRef(REALmemoryBlock fsref);
REALfolderItem NewFolderItemFSRefName(REALmemoryBlock fsref, REALstring name);

// The low 32 bits of x truncated toward zero to a 64-bit integer. NaN, the infinities and
// magnitudes of 2^63 or more have no such integer; they give 0, the low word of the value the
// processor's own conversion produces for them.
inline uint32_t LowWordOfTruncated(double x) {
    if (!(x > -9223372036854775808.0 && x < 9223372036854775808.0)) return 0;
    return uint32_t(uint64_t(int64_t(x)));
}
