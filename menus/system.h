// The standard alert's calls that tests control: the message box and its text buffer.
#pragma once

#include <windows.h>

struct MenusSystem {
    int(WINAPI *messageBoxA)(HWND owner, LPCSTR text, LPCSTR title, UINT style);
    HGLOBAL(WINAPI *globalAlloc)(UINT flags, SIZE_T bytes);
    HGLOBAL(WINAPI *globalFree)(HGLOBAL memory);
};
