// The calls of the standard alert that tests must control: the message box itself, and the
// allocation of its text so that a failure can be shown.
#pragma once

#include <windows.h>

struct MenuSystemTable {
    int(WINAPI *messageBox)(HWND owner, LPCSTR text, LPCSTR title, UINT style);
    HGLOBAL(WINAPI *globalAlloc)(UINT flags, SIZE_T bytes);
};
