// IconFamilyZRK: the icon family object, which has no icon service behind it on Windows.
#include "icons.h"

#include <stddef.h>

namespace {

// Describes IconFamilyZRK to the host as a class whose picture, file and scrap operations report
// failure instead of doing work. The property table exposes the fields below by offset, the method
// table binds declarations to functions, and the class record at the end ties both to the size of
// the data. An operation without a service sets lastError to -1 in its own object and answers nil
// where a result is due, so a caller learns of the failure by reading LastError afterwards.
struct IconFamilyFields {
    int32_t dither;
    int32_t handle;
    int32_t valid;
    int32_t lastError;
    int32_t release;
};

// The struct named here must be the one whose size gIconFamilyClass registers, since the data is
// found through that record and written through this type. A null self is passed over without a
// write.
void Unsupported(REALobject self) { MarkUnsupported<IconFamilyFields>(gIconFamilyClass, self); }

// Reading one of the picture properties therefore changes the object: besides the nil answer, its
// LastError becomes -1.
REALobject UnsupportedObject(REALobject self) {
    Unsupported(self);
    return nullptr;
}

// An assigned picture is borrowed and not kept, so a later read still answers nil.
void IgnorePicture(REALobject self, REALpicture) { Unsupported(self); }

// Offsets, not positions, link an entry to its field: dither comes first in the struct and last
// here. Reordering the struct is harmless as long as the offsets stay computed with offsetof.
const REALproperty kIconFamilyProperties[] = {
    StandardProperty("Handle", "Integer", offsetof(IconFamilyFields, handle)),
    StandardProperty("Valid", "Boolean", offsetof(IconFamilyFields, valid)),
    StandardProperty("LastError", "Integer", offsetof(IconFamilyFields, lastError)),
    StandardProperty("Release", "Boolean", offsetof(IconFamilyFields, release)),
    StandardProperty("Dither", "Boolean", offsetof(IconFamilyFields, dither)),
};

// Functions that ignore their arguments serve several records: the caller pops what it pushed.
const REALmethodDefinition kIconFamilyMethods[] = {
    {FN(Unsupported), nullptr, "WriteFile(f as folderitem)", 0},
    {FN(UnsupportedObject), FN(IgnorePicture), "Thumbnail32BitData as picture", 0},
    {FN(UnsupportedObject), FN(IgnorePicture), "Thumbnail8BitMask as picture", 0},
    {FN(UnsupportedObject), FN(IgnorePicture), "Huge1BitMask as picture", 0},
    {FN(UnsupportedObject), FN(IgnorePicture), "Huge1BitData as picture", 0},
    {FN(UnsupportedObject), FN(IgnorePicture), "Huge4BitData as picture", 0},
    {FN(UnsupportedObject), FN(IgnorePicture), "Huge8BitData as picture", 0},
    {FN(UnsupportedObject), FN(IgnorePicture), "Huge32BitData as picture", 0},
    {FN(UnsupportedObject), FN(IgnorePicture), "Huge8BitMask as picture", 0},
    {FN(UnsupportedObject), FN(IgnorePicture), "Large1BitMask as picture", 0},
    {FN(UnsupportedObject), FN(IgnorePicture), "Large1BitData as picture", 0},
    {FN(UnsupportedObject), FN(IgnorePicture), "Large4BitData as picture", 0},
    {FN(UnsupportedObject), FN(IgnorePicture), "Large8BitData as picture", 0},
    {FN(UnsupportedObject), FN(IgnorePicture), "Large32BitData as picture", 0},
    {FN(UnsupportedObject), FN(IgnorePicture), "Large8BitMask as picture", 0},
    {FN(UnsupportedObject), FN(IgnorePicture), "Small1BitMask as picture", 0},
    {FN(UnsupportedObject), FN(IgnorePicture), "Small1BitData as picture", 0},
    {FN(UnsupportedObject), FN(IgnorePicture), "Small4BitData as picture", 0},
    {FN(UnsupportedObject), FN(IgnorePicture), "Small8BitData as picture", 0},
    {FN(UnsupportedObject), FN(IgnorePicture), "Small32BitData as picture", 0},
    {FN(UnsupportedObject), FN(IgnorePicture), "Small8BitMask as picture", 0},
    {FN(Unsupported), nullptr, "PutOnScrap", 0},
    {FN(Nothing), nullptr, "Close", 0},
    {FN(UnsupportedObject), nullptr, "Register(creator as string, type as string) as IconZRK", 0},
    {FN(NoString), FN(Nothing), "Data as string", 0},
};

}  // namespace

// Defined outside the unnamed namespace because icons.h declares it extern: Unsupported above uses
// it before this point, and the registration in another source file takes its address.
REALclassDefinition gIconFamilyClass =
    ClassRecord("IconFamilyZRK", sizeof(IconFamilyFields), kIconFamilyProperties, kIconFamilyMethods)
        .Destructor(FN(Nothing));
