// The system calls the tests must control: Wine can neither set the compressed and encrypted
// attributes nor report a compressed size other than the logical one, and it shows no open's
// flags to the file or pipe opened; the read buffers' allocations are counted.
#pragma once

#include "hostinterface.h"

struct LargeStreamSystem {
    decltype(&GetFileAttributesA) getFileAttributesA;
    // GetCompressedFileSizeA, bound by name at the first call.
    decltype(&GetCompressedFileSizeA) getCompressedFileSizeA;
    decltype(&CreateFileW) createFileW;
    // The frame's CreateFileWide: 0 when the wide open function cannot be had.
    decltype(&CreateFileWide) createFileWide;
    decltype(&CreateFileA) createFileA;
    decltype(&GlobalAlloc) globalAlloc;
    decltype(&GlobalFree) globalFree;
};
