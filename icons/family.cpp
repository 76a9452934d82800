// IconFamilyZRK: the icon family object, which has no icon service behind it on Windows.
#include "icons.h"

#include <stddef.h>

namespace {

struct IconFamilyFields {
    int32_t dither;
    int32_t handle;
    int32_t valid;
    int32_t lastError;
    int32_t release;
};

void Unsupported(REALobject self) {
    icons::MarkUnsupported<IconFamilyFields>(icons::iconFamilyClass, self);
}

REALobject NoObject(REALobject self) {
    Unsupported(self);
    return nullptr;
}

// An assigned picture is borrowed and not kept, so a later read still answers nil.
void IgnorePicture(REALobject self, REALpicture) { Unsupported(self); }

REALstring NoData(REALobject) { return nullptr; }

void IgnoreData(REALobject, REALstring) {}

void Ignore(REALobject) {}

const REALproperty iconFamilyProperties[] = {
    {nullptr, "Handle", "Integer", 0, kStandardAccessor, kStandardAccessor, offsetof(IconFamilyFields, handle), {}},
    {nullptr, "Valid", "Boolean", 0, kStandardAccessor, kStandardAccessor, offsetof(IconFamilyFields, valid), {}},
    {nullptr, "LastError", "Integer", 0, kStandardAccessor, kStandardAccessor, offsetof(IconFamilyFields, lastError), {}},
    {nullptr, "Release", "Boolean", 0, kStandardAccessor, kStandardAccessor, offsetof(IconFamilyFields, release), {}},
    {nullptr, "Dither", "Boolean", 0, kStandardAccessor, kStandardAccessor, offsetof(IconFamilyFields, dither), {}},
};

#define PICTURE_PROPERTY(name) {FN(NoObject), FN(IgnorePicture), name " as picture", 0}

// Functions that ignore their arguments serve several records: the caller pops what it pushed.
const REALmethodDefinition iconFamilyMethods[] = {
    {FN(Unsupported), nullptr, "WriteFile(f as folderitem)", 0},
    PICTURE_PROPERTY("Thumbnail32BitData"),
    PICTURE_PROPERTY("Thumbnail8BitMask"),
    PICTURE_PROPERTY("Huge1BitMask"),
    PICTURE_PROPERTY("Huge1BitData"),
    PICTURE_PROPERTY("Huge4BitData"),
    PICTURE_PROPERTY("Huge8BitData"),
    PICTURE_PROPERTY("Huge32BitData"),
    PICTURE_PROPERTY("Huge8BitMask"),
    PICTURE_PROPERTY("Large1BitMask"),
    PICTURE_PROPERTY("Large1BitData"),
    PICTURE_PROPERTY("Large4BitData"),
    PICTURE_PROPERTY("Large8BitData"),
    PICTURE_PROPERTY("Large32BitData"),
    PICTURE_PROPERTY("Large8BitMask"),
    PICTURE_PROPERTY("Small1BitMask"),
    PICTURE_PROPERTY("Small1BitData"),
    PICTURE_PROPERTY("Small4BitData"),
    PICTURE_PROPERTY("Small8BitData"),
    PICTURE_PROPERTY("Small32BitData"),
    PICTURE_PROPERTY("Small8BitMask"),
    {FN(Unsupported), nullptr, "PutOnScrap", 0},
    {FN(Ignore), nullptr, "Close", 0},
    {FN(NoObject), nullptr, "Register(creator as string, type as string) as IconZRK", 0},
    {FN(NoData), FN(IgnoreData), "Data as string", 0},
};

#undef PICTURE_PROPERTY

}  // namespace

REALclassDefinition icons::iconFamilyClass = {
    kInterfaceVersion, "IconFamilyZRK", nullptr, sizeof(IconFamilyFields), 0, nullptr, FN(Ignore),
    iconFamilyProperties, sizeof(iconFamilyProperties) / sizeof(iconFamilyProperties[0]),
    iconFamilyMethods, sizeof(iconFamilyMethods) / sizeof(iconFamilyMethods[0]), {}, 0, {},
};
