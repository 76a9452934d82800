// What the areas of ZRKMainPlugin hand to its registration: class records and global methods.
#pragma once

#include "rb.h"

namespace zrkmain {

// Classes and class extensions, each defined next to its functions.
extern REALclassDefinition gStyleDataClass;
extern REALclassDefinition gStyleDataListClass;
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

}  // namespace zrkmain
