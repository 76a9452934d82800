// The system table of the library, filled with the real Win32 functions.
#include "system.h"

#include "rb.h"

DisplaySystemTable displaySystem = {
    EnumDisplaySettingsA, ChangeDisplaySettingsA, GetDC, ReleaseDC, GetDeviceCaps,
    GetDeviceGammaRamp, SetDeviceGammaRamp, ShowCursor, GetTickCount,
};

void *LibrarySystemTable() { return &displaySystem; }
