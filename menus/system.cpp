// The library's system table, filled with the real calls.
#include "alert.h"

#include "rb.h"

MenusSystem gSystem = {MessageBoxA, GlobalAlloc, GlobalFree};

void *LibrarySystemTable() { return &gSystem; }
