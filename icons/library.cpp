// Registration of the icon library and its global methods.
#include "icons.h"

namespace {

REALobject NoIconFamily() { return nullptr; }

REALobject CompositeIcons(REALobject, REALobject) { return nullptr; }

REALmethodDefinition globalMethods[] = {
    {FN(NoIconFamily), nullptr, "NewIconFamilyZRKFromScrap as IconFamilyZRK", 0},
    {FN(NoIconFamily), nullptr, "NewIconFamilyZRK as IconFamilyZRK", 0},
    {FN(CompositeIcons), nullptr, "CompositeIconsZRK(ForeGround as IconZRK, BackGround as IconZRK) as IconZRK", 0},
};

}  // namespace

void RegisterLibrary() {
    PluginRegisterClass(&icons::iconClass);
    PluginRegisterClass(&icons::iconFamilyClass);
    PluginRegisterClassExtension(&icons::folderItemExtension);
    for (const REALmethodDefinition &m : globalMethods) PluginRegisterMethod(&m);
}
