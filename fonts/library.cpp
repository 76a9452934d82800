// The library's registration: the system's font calls bound by name, then the font classes, the
// folderitem methods and the two globals.
#include "families.h"

#include "hostinterface.h"

void RegisterLibrary() {
    gSystem.addFontResourceExA =
        reinterpret_cast<AddFontResourceExFn>(GetLibraryFunction("Gdi32", "AddFontResourceExA"));
    gSystem.removeFontResourceExA =
        reinterpret_cast<RemoveFontResourceExFn>(GetLibraryFunction("Gdi32", "RemoveFontResourceExA"));
    RegisterFontClasses();
    RegisterFolderItemMethods();
    RegisterFontGlobals();
}
