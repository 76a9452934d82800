// Font file activation through folderitem methods, and the library's registration order.
#include "rb.h"

#include "families.h"
#include "system.h"

namespace {

// Bound at registration; either stays null on a system without the function.
FontSystemTable gSystem = {nullptr, nullptr};

// 0: the system took the request, 1: it refused, -1: no function or no path. Both functions
// share one signature (BOOL is an int), read here as a count.
int32_t ChangeFontFile(REALfolderItem item, uint32_t onlyLocal, AddFontResourceExFn change) {
    if (!change) return -1;
    StringRef path(SystemPathFromFolderItem(item));
    if (!path) return -1;
    // Only the low byte of a Boolean argument carries the value.
    DWORD flags = (onlyLocal & 0xFFu) ? FR_PRIVATE : 0;
    return change(path.text(), flags, nullptr) > 0 ? 0 : 1;
}

int32_t FontActivate(REALfolderItem item, uint32_t onlyLocal) {
    return ChangeFontFile(item, onlyLocal, gSystem.AddFontResourceExProc);
}

// The system matches the flags too: a removal must repeat the OnlyLocal of the activation.
int32_t FontDeactivate(REALfolderItem item, uint32_t onlyLocal) {
    return ChangeFontFile(item, onlyLocal, gSystem.RemoveFontResourceExProc);
}

const REALmethodDefinition folderItemMethods[] = {
    {FN(FontActivate), nullptr, "FontActivateZRK(OnlyLocal as boolean) as integer", 0},
    {FN(FontDeactivate), nullptr, "FontDeactivateZRK(OnlyLocal as boolean) as integer", 0},
};

REALclassDefinition folderItemExtension = {
    kInterfaceVersion, "folderitem", nullptr, 0, 0, nullptr, nullptr, nullptr, 0,
    folderItemMethods, sizeof(folderItemMethods) / sizeof(folderItemMethods[0]), {}, 0, {}};

}  // namespace

void RegisterLibrary() {
    gSystem.AddFontResourceExProc =
        reinterpret_cast<AddFontResourceExFn>(GetLibraryFunction("Gdi32", "AddFontResourceExA"));
    gSystem.RemoveFontResourceExProc =
        reinterpret_cast<RemoveFontResourceExFn>(GetLibraryFunction("Gdi32", "RemoveFontResourceExA"));
    RegisterFontClasses();
    PluginRegisterClassExtension(&folderItemExtension);
    RegisterFontGlobals();
}

void *LibrarySystemTable() { return &gSystem; }
