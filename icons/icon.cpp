// IconZRK: the icon object, which has no icon service behind it on Windows.
#include "icons.h"

#include <stddef.h>

namespace {

struct IconFields {
    int32_t handle;
    int32_t valid;
    int32_t lastError;
    int32_t release;
};

void Unsupported(REALobject self) { icons::MarkUnsupported<IconFields>(icons::iconClass, self); }

REALobject NoIcon(REALobject self) {
    Unsupported(self);
    return nullptr;
}

bool IsIconRefMaskEmpty(REALobject self) {
    Unsupported(self);
    return false;
}

int32_t RetainCount(REALobject self) {
    Unsupported(self);
    return 0;
}

bool NotInIcon(REALobject) { return false; }

// Constructors, Close and the destructor: the object holds nothing to set up or release.
void Ignore(REALobject) {}

const REALproperty iconProperties[] = {
    {nullptr, "Handle", "Integer", 0, kStandardAccessor, kStandardAccessor, offsetof(IconFields, handle), {}},
    {nullptr, "Valid", "Boolean", 0, kStandardAccessor, kStandardAccessor, offsetof(IconFields, valid), {}},
    {nullptr, "Release", "Boolean", 0, kStandardAccessor, kStandardAccessor, offsetof(IconFields, release), {}},
    {nullptr, "LastError", "Integer", 0, kStandardAccessor, kStandardAccessor, offsetof(IconFields, lastError), {}},
};

// Functions that ignore their arguments serve several overloads: the caller pops what it pushed.
const REALmethodDefinition iconMethods[] = {
    {FN(Unsupported), nullptr, "DrawIcon(g as graphics,x as integer,y as integer,width as integer,height as integer)", 0},
    {FN(Unsupported), nullptr, "DrawIcon(g as graphics,x as integer,y as integer,width as integer,height as integer,align as integer)", 0},
    {FN(Unsupported), nullptr, "DrawIcon(g as graphics,x as integer,y as integer,width as integer,height as integer,align as integer,transform as integer)", 0},
    {FN(Ignore), nullptr, "IconZRK(f as folderitem)", 0},
    {FN(NoIcon), nullptr, "IconFamily as IconFamilyZRK", 0},
    {FN(IsIconRefMaskEmpty), nullptr, "IsIconRefMaskEmpty as boolean", 0},
    {FN(NoIcon), nullptr, "GetForeground as IconZRK", 0},
    {FN(NoIcon), nullptr, "GetBackground as IconZRK", 0},
    {FN(RetainCount), nullptr, "RetainCount as integer", 0},
    {FN(Ignore), nullptr, "IconZRK(type as string, creator as string)", 0},
    {FN(Ignore), nullptr, "IconZRK", 0},
    {FN(NotInIcon), nullptr, "PointInIcon(pointx as integer,pointy as integer,x as integer,y as integer,width as integer,height as integer,align as integer) as boolean", 0},
    {FN(NotInIcon), nullptr, "RectInIcon(rectx as integer,recty as integer,rectwidth as integer,rectheight as integer,x as integer,y as integer,width as integer,height as integer,align as integer) as boolean", 0},
    {FN(Ignore), nullptr, "Close", 0},
};

}  // namespace

REALclassDefinition icons::iconClass = {
    kInterfaceVersion, "IconZRK", nullptr, sizeof(IconFields), 0, nullptr, FN(Ignore),
    iconProperties, sizeof(iconProperties) / sizeof(iconProperties[0]),
    iconMethods, sizeof(iconMethods) / sizeof(iconMethods[0]), {}, 0, {},
};
