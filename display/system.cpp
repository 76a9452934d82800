// The system table of the library, filled with the real Win32 functions.
#include "display.h"

DisplaySystem gSystem = {
    EnumDisplaySettingsA, ChangeDisplaySettingsA, GetDC,      ReleaseDC,    GetDeviceCaps,
    GetDeviceGammaRamp,   SetDeviceGammaRamp,     ShowCursor, GetTickCount,
};

void *LibrarySystemTable() { return &gSystem; }
