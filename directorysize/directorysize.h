// The instance data of DirectorySizeZRK and the folder-tree walk that fills it.
#pragma once

#include "records.h"
#include "system.h"

#include <stddef.h>

struct DirectorySizeFields {
    double VisiblePhysicalDataForkSize;
    double VisibleLogicalDataForkSize;
    double VisiblePhysicalResourceForkSize;
    double VisibleLogicalResourceForkSize;
    double HiddenPhysicalDataForkSize;
    double HiddenLogicalDataForkSize;
    double HiddenPhysicalResourceForkSize;
    double HiddenLogicalResourceForkSize;
    REALfolderItem Directory;
    int32_t Cancel;  // a whole word: the scan tests it as non-zero
    int32_t YieldTicks;
    int32_t IgnoreHiddenFolderContent;
    uint32_t LastYieldTick;
    int32_t HiddenFilesCount;
    int32_t HiddenFolderCount;
    int32_t VisibleFilesCount;
    int32_t VisibleFolderCount;
};

static_assert(offsetof(DirectorySizeFields, Directory) == 64, "references follow the eight sizes");
static_assert(offsetof(DirectorySizeFields, VisibleFolderCount) == 96, "fields are naturally aligned");

// The library's system table (system.cpp).
extern DirectorySizeSystem gSystem;

// 16 ms ticks of the system millisecond counter.
uint32_t CurrentTick();

// Walks the tree under `folder` depth first, adding to the counters and logical sizes of
// `fields`. 0: done or cancelled; -1: no memory for a path; any other value: the Windows error of
// the first folder that could not be listed (or of a folder item without a path).
int32_t ScanTree(DirectorySizeFields *fields, bool recursive, REALfolderItem folder);

// The registration (directorysize.cpp), in the order library.cpp calls it.
void RegisterDirectorySizeClass();
void RegisterFolderItemMethods();
