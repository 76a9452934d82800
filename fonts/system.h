// The two GDI font-resource functions, bound by name at registration (null where missing).
#pragma once

#include <windows.h>

typedef int(WINAPI *AddFontResourceExFn)(LPCSTR fileName, DWORD flags, PVOID reserved);
typedef BOOL(WINAPI *RemoveFontResourceExFn)(LPCSTR fileName, DWORD flags, PVOID reserved);

// Tests swap recording fakes into these pointers.
struct FontsSystem {
    AddFontResourceExFn addFontResourceExA;
    RemoveFontResourceExFn removeFontResourceExA;
};
