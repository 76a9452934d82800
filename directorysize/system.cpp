// The library's system table, filled with the real calls.
#include "directorysize.h"

DirectorySizeSystem gSystem = {GetTickCount, FindFirstFileW, FindNextFileW, GlobalAlloc};

void *LibrarySystemTable() { return &gSystem; }
