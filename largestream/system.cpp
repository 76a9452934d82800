// The library's system table, filled with the real calls.
#include "largestream.h"

LargeStreamSystem gSystem = {
    GetFileAttributesA, GetCompressedFileSizeA, CreateFileW, CreateFileWide, CreateFileA,
};

void *LibrarySystemTable() { return &gSystem; }
