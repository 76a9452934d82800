// Registration of the icon library and its global methods.
#include "icons.h"

namespace {

// Hands the library's two classes, its folderitem methods and its global functions to the host
// through RegisterLibrary; the global functions themselves answer nil.
REALobject NoIconFamily() { return nullptr; }

// Both icons are ignored and neither is marked, so their LastError stays as it was.
REALobject CompositeIcons(REALobject, REALobject) { return nullptr; }

const REALmethodDefinition kIconGlobals[] = {
    {FN(NoIconFamily), nullptr, "NewIconFamilyZRKFromScrap as IconFamilyZRK", 0},
    {FN(NoIconFamily), nullptr, "NewIconFamilyZRK as IconFamilyZRK", 0},
    {FN(CompositeIcons), nullptr,
     "CompositeIconsZRK(ForeGround as IconZRK, BackGround as IconZRK) as IconZRK", 0},
};

}  // namespace

void RegisterLibrary() {
    PluginRegisterClass(&gIconClass);
    PluginRegisterClass(&gIconFamilyClass);
    PluginRegisterClassExtension(&gFolderItemExtension);
    RegisterGlobals(kIconGlobals);
}
