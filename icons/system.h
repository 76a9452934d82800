// The drawing calls and the icon extraction, reached through a table the tests can watch and
// script: pixels cannot tell every drawing mode apart, nor show which icons were destroyed.
#pragma once

#include <windows.h>

struct IconsSystem {
    BOOL(WINAPI *drawIconEx)
    (HDC dc, int x, int y, HICON icon, int width, int height, UINT step, HBRUSH flickerFreeBrush, UINT flags);
    BOOL(WINAPI *drawIcon)(HDC dc, int x, int y, HICON icon);
    HICON(WINAPI *extractIconA)(HINSTANCE instance, LPCSTR path, UINT index);
};
