// Font file activation through folderitem methods.
#include "records.h"

#include "families.h"
#include "system.h"

namespace {

// 0: the system took the request, 1: it refused, -1: no function or no path. A path that names
// no file, or names a device, is refused as a missing file would be, without the system: GDI
// opens what it is handed, and the open alone changes a serial port's control lines. Both
// functions share one signature (BOOL is an int), read here as a count.
int32_t ChangeFontFile(REALfolderItem item, uint32_t onlyLocal, AddFontResourceExFn change) {
    if (!change) return -1;
    bool namesNoFile = false;
    StringRef path(SystemPathFromFolderItem(item, &namesNoFile));
    if (!path) return namesNoFile ? 1 : -1;
    // Only the low byte of a Boolean argument carries the value.
    DWORD flags = (onlyLocal & 0xFFu) ? FR_PRIVATE : 0;
    return change(path.text(), flags, nullptr) > 0 ? 0 : 1;
}

int32_t FontActivate(REALfolderItem item, uint32_t onlyLocal) {
    return ChangeFontFile(item, onlyLocal, gSystem.addFontResourceExA);
}

// The system matches the flags too: a removal must repeat the OnlyLocal of the activation.
int32_t FontDeactivate(REALfolderItem item, uint32_t onlyLocal) {
    return ChangeFontFile(item, onlyLocal, gSystem.removeFontResourceExA);
}

const REALmethodDefinition kFolderItemMethods[] = {
    {FN(FontActivate), nullptr, "FontActivateZRK(OnlyLocal as boolean) as integer", 0},
    {FN(FontDeactivate), nullptr, "FontDeactivateZRK(OnlyLocal as boolean) as integer", 0},
};

REALclassDefinition gFolderItemExtension = ExtensionRecord("folderitem", kFolderItemMethods);

}  // namespace

void RegisterFolderItemMethods() { PluginRegisterClassExtension(&gFolderItemExtension); }
