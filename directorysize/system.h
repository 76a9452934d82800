// The system calls the tests must control: Wine keeps no way to fail a listing on demand, to
// exhaust the heap or to move the millisecond counter, nor to answer the wide listing as Windows
// 98 and ME do ("not implemented").
#pragma once

#include <windows.h>

struct DirectorySizeSystem {
    DWORD(WINAPI *getTickCount)();
    HANDLE(WINAPI *findFirstFileW)(LPCWSTR pattern, LPWIN32_FIND_DATAW entry);
    BOOL(WINAPI *findNextFileW)(HANDLE find, LPWIN32_FIND_DATAW entry);
    HANDLE(WINAPI *findFirstFileA)(LPCSTR pattern, LPWIN32_FIND_DATAA entry);
    BOOL(WINAPI *findNextFileA)(HANDLE find, LPWIN32_FIND_DATAA entry);
    HGLOBAL(WINAPI *globalAlloc)(UINT flags, SIZE_T bytes);
};
