// The library's system table, filled with the real global-memory calls.
#include "buffer.h"

RamStreamSystem gSystem = {GlobalAlloc, GlobalReAlloc, GlobalFree, GlobalSize};

void *LibrarySystemTable() { return &gSystem; }
