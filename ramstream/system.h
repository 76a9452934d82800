// The global memory calls behind the stream buffers, gathered so that tests can make them fail.
#pragma once

#include <windows.h>

struct RamStreamSystem {
    HGLOBAL(WINAPI *globalAlloc)(UINT flags, SIZE_T bytes);
    HGLOBAL(WINAPI *globalReAlloc)(HGLOBAL block, SIZE_T bytes, UINT flags);
    HGLOBAL(WINAPI *globalFree)(HGLOBAL block);
    SIZE_T(WINAPI *globalSize)(HGLOBAL block);
};
