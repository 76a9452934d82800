// The library's system table; registration binds both functions by name.
#include "families.h"

#include "hostinterface.h"

// Either stays null on a system without the function.
FontsSystem gSystem = {nullptr, nullptr};

void *LibrarySystemTable() { return &gSystem; }
