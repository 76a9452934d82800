// The script class ResolutionZRK: one display mode handed to a script, and switching to it.
#include "display.h"

namespace {

void Construct(REALobject self) {
    if (resolutionLibraryPresent) ResolutionFieldsOf(self)->attached = 0;
}

void Destruct(REALobject self) {
    if (!resolutionLibraryPresent) return;
    ResolutionFields *f = ResolutionFieldsOf(self);
    if (!f->attached || !f->controller) return;
    ResolutionController *controller = f->controller;
    f->attached = 0;
    f->controller = nullptr;
    delete controller;  // drops its lock on the display, which may go with it
}

bool Switch(REALobject self) {
    if (!resolutionLibraryPresent || !self) return false;
    ResolutionFields *f = ResolutionFieldsOf(self);
    if (!f->attached || !f->controller) return false;
    return f->controller->Switch();
}

const REALproperty resolutionProperties[] = {
    READ_ONLY_PROPERTY(ResolutionFields, "Resolution", "DisplayNum", "Integer", displayNum),
    READ_ONLY_PROPERTY(ResolutionFields, "Resolution", "ResolutionNum", "Integer", resolutionNum),
    READ_ONLY_PROPERTY(ResolutionFields, "Resolution", "IsSafe", "Boolean", isSafe),
    READ_ONLY_PROPERTY(ResolutionFields, "Position", "Left", "Integer", left),
    READ_ONLY_PROPERTY(ResolutionFields, "Position", "Top", "Integer", top),
    READ_ONLY_PROPERTY(ResolutionFields, "Position", "Width", "Integer", width),
    READ_ONLY_PROPERTY(ResolutionFields, "Position", "Height", "Integer", height),
    READ_ONLY_PROPERTY(ResolutionFields, "Appearance", "Depth", "Integer", depth),
    READ_ONLY_PROPERTY(ResolutionFields, "Appearance", "Hz", "Integer", hz),
};

const REALmethodDefinition resolutionMethods[] = {
    {FN(Switch), nullptr, "Switch As Boolean", 0},
};

REALclassDefinition resolutionClass = {
    kInterfaceVersion, "ResolutionZRK", nullptr, sizeof(ResolutionFields), 0, FN(Construct), FN(Destruct),
    resolutionProperties, sizeof(resolutionProperties) / sizeof(resolutionProperties[0]),
    resolutionMethods, sizeof(resolutionMethods) / sizeof(resolutionMethods[0]), {}, 0, {},
};

}  // namespace

ResolutionFields *ResolutionFieldsOf(REALobject instance) {
    return InstanceData<ResolutionFields>(resolutionClass, instance);
}

void RegisterResolutionClass() { PluginRegisterClass(&resolutionClass); }
