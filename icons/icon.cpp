// IconZRK: the icon object, which has no icon service behind it on Windows.
#include "icons.h"

#include <stddef.h>

namespace {

// Describes IconZRK to the host as a class that can be created but has no icon to draw or query.
// Its tables bind declarations to small functions, and the class record at the end joins them to
// the fields below. Drawing, the object getters and the two queries set lastError to -1 in their
// own object before giving a neutral result, so LastError tells a failed call from a real answer.
struct IconFields {
    int32_t handle;
    int32_t valid;
    int32_t lastError;
    int32_t release;
};

// Serves the three DrawIcon overloads directly and is the first step of the functions below. The
// struct must match the size given in gIconClass.
void Unsupported(REALobject self) { MarkUnsupported<IconFields>(gIconClass, self); }

REALobject NoIcon(REALobject self) {
    Unsupported(self);
    return nullptr;
}

// False could equally be a real answer; only LastError, now -1, shows that no mask was examined.
bool IsIconRefMaskEmpty(REALobject self) {
    Unsupported(self);
    return false;
}

// The 0 is a fixed result, not a count kept anywhere in IconFields.
int32_t RetainCount(REALobject self) {
    Unsupported(self);
    return 0;
}

// Release is listed before LastError although the struct holds them the other way round, at
// offsets 12 and 8; offsetof keeps each name on its own field.
const REALproperty kIconProperties[] = {
    StandardProperty("Handle", "Integer", offsetof(IconFields, handle)),
    StandardProperty("Valid", "Boolean", offsetof(IconFields, valid)),
    StandardProperty("Release", "Boolean", offsetof(IconFields, release)),
    StandardProperty("LastError", "Integer", offsetof(IconFields, lastError)),
};

// Functions that ignore their arguments serve several overloads: the caller pops what it pushed.
// The constructors, Close and the destructor do Nothing: the object holds nothing to set up or
// release.
const REALmethodDefinition kIconMethods[] = {
    {FN(Unsupported), nullptr,
     "DrawIcon(g as graphics,x as integer,y as integer,width as integer,height as integer)", 0},
    {FN(Unsupported), nullptr,
     "DrawIcon(g as graphics,x as integer,y as integer,width as integer,height as integer,align as integer)",
     0},
    {FN(Unsupported), nullptr,
     "DrawIcon(g as graphics,x as integer,y as integer,width as integer,height as integer,align as "
     "integer,transform as integer)",
     0},
    {FN(Nothing), nullptr, "IconZRK(f as folderitem)", 0},
    {FN(NoIcon), nullptr, "IconFamily as IconFamilyZRK", 0},
    {FN(IsIconRefMaskEmpty), nullptr, "IsIconRefMaskEmpty as boolean", 0},
    {FN(NoIcon), nullptr, "GetForeground as IconZRK", 0},
    {FN(NoIcon), nullptr, "GetBackground as IconZRK", 0},
    {FN(RetainCount), nullptr, "RetainCount as integer", 0},
    {FN(Nothing), nullptr, "IconZRK(type as string, creator as string)", 0},
    {FN(Nothing), nullptr, "IconZRK", 0},
    {FN(AlwaysFalse), nullptr,
     "PointInIcon(pointx as integer,pointy as integer,x as integer,y as integer,width as integer,height as "
     "integer,align as integer) as boolean",
     0},
    {FN(AlwaysFalse), nullptr,
     "RectInIcon(rectx as integer,recty as integer,rectwidth as integer,rectheight as integer,x as integer,y "
     "as integer,width as integer,height as integer,align as integer) as boolean",
     0},
    {FN(Nothing), nullptr, "Close", 0},
};

}  // namespace

// The size must cover every field whose offset appears in kIconProperties, so it is taken from the
// same struct.
REALclassDefinition gIconClass =
    ClassRecord("IconZRK", sizeof(IconFields), kIconProperties, kIconMethods).Destructor(FN(Nothing));
