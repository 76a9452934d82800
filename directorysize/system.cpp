// The library's system table, filled with the real calls.
#include "directorysize.h"

DirectorySizeSystem gSystem = {
    GetTickCount, FindFirstFileW, FindNextFileW, FindFirstFileA, FindNextFileA, GlobalAlloc,
};

void *LibrarySystemTable() { return &gSystem; }
