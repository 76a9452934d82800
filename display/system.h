// The display, gamma, cursor and clock calls of the library, reached through one table so that
// tests can play a scripted display in place of the real device.
#pragma once

#include <windows.h>

struct DisplaySystem {
    BOOL(WINAPI *enumDisplaySettingsA)(LPCSTR deviceName, DWORD modeNumber, DEVMODEA *mode);
    LONG(WINAPI *changeDisplaySettingsA)(DEVMODEA *mode, DWORD flags);
    HDC(WINAPI *getDC)(HWND window);
    int(WINAPI *releaseDC)(HWND window, HDC dc);
    int(WINAPI *getDeviceCaps)(HDC dc, int index);
    BOOL(WINAPI *getDeviceGammaRamp)(HDC dc, LPVOID ramp);
    BOOL(WINAPI *setDeviceGammaRamp)(HDC dc, LPVOID ramp);
    int(WINAPI *showCursor)(BOOL show);
    DWORD(WINAPI *getTickCount)();
};
