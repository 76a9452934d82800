// The system calls the tests must control: Wine can neither set the compressed and encrypted
// attributes nor report a compressed size other than the logical one.
#pragma once

#include <windows.h>

struct LargeStreamSystem {
    DWORD(WINAPI *getFileAttributes)(LPCSTR path);
    DWORD(WINAPI *getCompressedFileSize)(LPCSTR path, LPDWORD high);
};
