// What the areas of ZRKMainPlugin share: the system table, the class records and runs of global
// methods the registration takes, the style-run record and the run list.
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

// Takes over the run list: the list object owns its nodes and their references from then on.
struct RunNode {
    RunNode *next;
    REALobject run;
};
REALobject NewStyleDataList(RunNode *runs, int32_t count);
void FreeRunList(RunNode *runs);

// The global methods: one function for each run of the registration order (library.cpp),
// defined by each area after the functions its tables name.
// styledecode.cpp
void RegisterStyleDecodeGlobals();
// strings.cpp
void RegisterHashGlobals();
void RegisterEncodingGlobals();
void RegisterCloneStringGlobals();
void RegisterXorGlobals();
// blocks.cpp
void RegisterConversionGlobals();
void RegisterCloneBlockGlobals();
void RegisterStringMemoryBlockGlobals();
// objects.cpp
void RegisterNewInstanceGlobals();
void RegisterRoutineGlobals();
void RegisterAddressGlobals();
// timing.cpp
void RegisterDelayGlobals();
void RegisterCursorAndLookGlobals();
// sound.cpp
void RegisterSoundGlobals();
// volumes.cpp
void RegisterFileSpecGlobals();

// The low 32 bits of x truncated toward zero to a 64-bit integer. NaN, the infinities and
// magnitudes of 2^63 or more have no such integer; they give 0, the low word of the value the
// processor's own conversion produces for them.
inline uint32_t LowWordOfTruncated(double x) {
    if (!(x > -9223372036854775808.0 && x < 9223372036854775808.0)) return 0;
    return uint32_t(uint64_t(int64_t(x)));
}
