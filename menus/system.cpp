// The library's system table, filled with the real calls.
#include "alert.h"

#include "hostinterface.h"

MenusSystem gSystem = {MessageBoxA, GlobalAlloc, GlobalFree};

void *LibrarySystemTable() { return &gSystem; }
