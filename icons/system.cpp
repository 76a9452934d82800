// The library's system table, filled with the real drawing and extraction calls.
#include "icons.h"

IconsSystem gSystem = {DrawIconEx, DrawIcon, ExtractIconA};

void *LibrarySystemTable() { return &gSystem; }
