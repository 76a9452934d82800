// The system calls the tests must control: Wine can neither set the compressed and encrypted
// attributes nor report a compressed size other than the logical one, and it shows no open's
// flags to the file or pipe opened.
#pragma once

#include <windows.h>

struct LargeStreamSystem {
    DWORD(WINAPI *getFileAttributesA)(LPCSTR path);
    DWORD(WINAPI *getCompressedFileSizeA)(LPCSTR path, LPDWORD high);
    HANDLE(WINAPI *createFileW)
    (LPCWSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security, DWORD disposition, DWORD flags,
     HANDLE templateFile);
    // The frame's CreateFileWide: 0 when the wide open function cannot be had.
    HANDLE (*createFileWide)
    (LPCWSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security, DWORD disposition, DWORD flags,
     HANDLE templateFile);
    HANDLE(WINAPI *createFileA)
    (LPCSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security, DWORD disposition, DWORD flags,
     HANDLE templateFile);
};
