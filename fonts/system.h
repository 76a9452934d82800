// The two GDI font-resource functions, bound by name when the library registers; null where the
// system lacks them. Tests reach this table to swap in recording fakes.
#pragma once

#include <windows.h>

typedef int(WINAPI *AddFontResourceExFn)(LPCSTR fileName, DWORD flags, PVOID reserved);
typedef BOOL(WINAPI *RemoveFontResourceExFn)(LPCSTR fileName, DWORD flags, PVOID reserved);

struct FontSystemTable {
    AddFontResourceExFn AddFontResourceExProc;
    RemoveFontResourceExFn RemoveFontResourceExProc;
};
