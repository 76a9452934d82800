// The script class ResolutionZRK: one display mode handed to a script, and switching to it.
#include "display.h"

namespace {

// An instance starts detached, and only PublishFields of a ResolutionController sets attached to
// 1. Until then Switch returns false and Destruct has nothing to delete.
void Construct(REALobject self) { ResolutionFieldsOf(self)->attached = 0; }

// The instance owns its controller. Both fields are cleared before the delete, so nothing can
// reach the controller through this instance once its destruction has begun.
void Destruct(REALobject self) {
    ResolutionFields *f = ResolutionFieldsOf(self);
    if (!f->attached || !f->controller) return;
    ResolutionController *controller = f->controller;
    f->attached = 0;
    f->controller = nullptr;
    delete controller;  // drops its lock on the display, which may go with it
}

// True does not prove that exactly this mode is set: the controller also returns true after a
// fallback, and for a current-mode resolution (index -1) whatever the driver answers.
bool Switch(REALobject self) {
    if (!self) return false;
    ResolutionFields *f = ResolutionFieldsOf(self);
    if (!f->attached || !f->controller) return false;
    return f->controller->Switch();
}

// Properties are read by offset from the stored fields, so a script sees what PublishFields last
// wrote, including -1 for ResolutionNum.
const REALproperty kResolutionProperties[] = {
    InGroup("Resolution", ReadOnlyProperty("DisplayNum", "Integer", offsetof(ResolutionFields, displayNum))),
    InGroup("Resolution",
            ReadOnlyProperty("ResolutionNum", "Integer", offsetof(ResolutionFields, resolutionNum))),
    InGroup("Resolution", ReadOnlyProperty("IsSafe", "Boolean", offsetof(ResolutionFields, isSafe))),
    InGroup("Position", ReadOnlyProperty("Left", "Integer", offsetof(ResolutionFields, left))),
    InGroup("Position", ReadOnlyProperty("Top", "Integer", offsetof(ResolutionFields, top))),
    InGroup("Position", ReadOnlyProperty("Width", "Integer", offsetof(ResolutionFields, width))),
    InGroup("Position", ReadOnlyProperty("Height", "Integer", offsetof(ResolutionFields, height))),
    InGroup("Appearance", ReadOnlyProperty("Depth", "Integer", offsetof(ResolutionFields, depth))),
    InGroup("Appearance", ReadOnlyProperty("Hz", "Integer", offsetof(ResolutionFields, hz))),
};

const REALmethodDefinition kResolutionMethods[] = {
    {FN(Switch), nullptr, "Switch As Boolean", 0},
};

REALclassDefinition gResolutionClass =
    ClassRecord("ResolutionZRK", sizeof(ResolutionFields), kResolutionProperties, kResolutionMethods)
        .Constructor(FN(Construct))
        .Destructor(FN(Destruct));

}  // namespace

// Does not check for null, so callers test the instance first, as Switch does.
ResolutionFields *ResolutionFieldsOf(REALobject instance) {
    return InstanceData<ResolutionFields>(gResolutionClass, instance);
}

void RegisterResolutionClass() { PluginRegisterClass(&gResolutionClass); }
