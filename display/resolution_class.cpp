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

#define RESOLUTION_PROPERTY(group, name, type, field) \
    {group, name, type, 0, kStandardAccessor, nullptr, offsetof(ResolutionFields, field), {0, 0, 0}}

const REALproperty resolutionProperties[] = {
    RESOLUTION_PROPERTY("Resolution", "DisplayNum", "Integer", displayNum),
    RESOLUTION_PROPERTY("Resolution", "ResolutionNum", "Integer", resolutionNum),
    RESOLUTION_PROPERTY("Resolution", "IsSafe", "Boolean", isSafe),
    RESOLUTION_PROPERTY("Position", "Left", "Integer", left),
    RESOLUTION_PROPERTY("Position", "Top", "Integer", top),
    RESOLUTION_PROPERTY("Position", "Width", "Integer", width),
    RESOLUTION_PROPERTY("Position", "Height", "Integer", height),
    RESOLUTION_PROPERTY("Appearance", "Depth", "Integer", depth),
    RESOLUTION_PROPERTY("Appearance", "Hz", "Integer", hz),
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
