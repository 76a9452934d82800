// What the shipped DLL registers: classes, the folderitem extension and the globals, in order.
#include "testing.h"

#include <vector>

namespace {

using zrk::Accessor;
using zrk::Registration;

// Every property is a field read and written in place.
zrk::ExpectedProperty Field(const char *name, const char *type, uint32_t offset) {
    // The one standard accessor is expected for both reading and writing, so a property that
    // gained a getter or setter function of its own would need a different entry, not this helper.
    return {name, type, Accessor::Standard, Accessor::Standard, offset};
}

// The order of entries is part of the expectation: both classes, then the folderitem extension.
// Properties stand in their listed order, not by offset: IconZRK has Release at 12 before
// LastError at 8, and IconFamilyZRK ends with Dither at 0. Offsets step by four, Booleans
// included, so four fields fill the 16 given for IconZRK and five fill the 20 of IconFamilyZRK.
// The methods of IconFamilyZRK are written out singly because its parameterless getters carry two
// extra true values, which PlainMethods has no place for. Long declarations are split into
// adjacent literals that the compiler joins, so a forgotten comma would silently merge two methods
// into one.
const std::vector<zrk::ExpectedClass> kClasses = {
    {Registration::Class,
     "IconZRK",
     "",
     16,
     0,
     false,
     true,
     {Field("Handle", "Integer", 0), Field("Valid", "Boolean", 4), Field("Release", "Boolean", 12),
      Field("LastError", "Integer", 8)},
     zrk::PlainMethods({
         "DrawIcon(g as graphics,x as integer,y as integer,width as integer,height as integer)",
         "DrawIcon(g as graphics,x as integer,y as integer,width as integer,height as integer,align as "
         "integer)",
         "DrawIcon(g as graphics,x as integer,y as integer,width as integer,height as integer,align as "
         "integer,transform as integer)",
         "IconZRK(f as folderitem)",
         "IconFamily as IconFamilyZRK",
         "IsIconRefMaskEmpty as boolean",
         "GetForeground as IconZRK",
         "GetBackground as IconZRK",
         "RetainCount as integer",
         "IconZRK(type as string, creator as string)",
         "IconZRK",
         "PointInIcon(pointx as integer,pointy as integer,x as integer,y as integer,width as integer,height "
         "as integer,align as integer) as boolean",
         "RectInIcon(rectx as integer,recty as integer,rectwidth as integer,rectheight as integer,x as "
         "integer,y as integer,width as integer,height as integer,align as integer) as boolean",
         "Close",
     })},
    {Registration::Class,
     "IconFamilyZRK",
     "",
     20,
     0,
     false,
     true,
     {Field("Handle", "Integer", 4), Field("Valid", "Boolean", 8), Field("LastError", "Integer", 12),
      Field("Release", "Boolean", 16), Field("Dither", "Boolean", 0)},
     {
         {"WriteFile(f as folderitem)"},
         {"Thumbnail32BitData as picture", true, true},
         {"Thumbnail8BitMask as picture", true, true},
         {"Huge1BitMask as picture", true, true},
         {"Huge1BitData as picture", true, true},
         {"Huge4BitData as picture", true, true},
         {"Huge8BitData as picture", true, true},
         {"Huge32BitData as picture", true, true},
         {"Huge8BitMask as picture", true, true},
         {"Large1BitMask as picture", true, true},
         {"Large1BitData as picture", true, true},
         {"Large4BitData as picture", true, true},
         {"Large8BitData as picture", true, true},
         {"Large32BitData as picture", true, true},
         {"Large8BitMask as picture", true, true},
         {"Small1BitMask as picture", true, true},
         {"Small1BitData as picture", true, true},
         {"Small4BitData as picture", true, true},
         {"Small8BitData as picture", true, true},
         {"Small32BitData as picture", true, true},
         {"Small8BitMask as picture", true, true},
         {"PutOnScrap"},
         {"Close"},
         {"Register(creator as string, type as string) as IconZRK"},
         {"Data as string", true, true},
     }},
    {Registration::Extension,
     "folderitem",
     "",
     0,
     0,
     false,
     false,
     {},
     zrk::PlainMethods({
         "OpenAsIconFamilyZRK as IconFamilyZRK",
         "OpenAsIconsFamilyZRK as IconFamilyZRK",
         "IconZRK as picture",
         "IconMaskZRK(width as integer) as picture",
         "IconImageZRK(width as integer) as picture",
         "IconZRK(width as integer) as picture",
         "DrawIconZRK(g as Graphics,x as integer,y as integer)",
         "DrawWideIconZRK(g as Graphics,x as integer,y as integer,width as integer)",
         "DrawWideIconZRK(g as Graphics,x as integer,y as integer,width as integer, WindowsIconIndex as "
         "integer)",
         "RemoveCustomIconFromFileZRK as integer",
         "AddCustomIconZRK(icon as IconFamilyZRK, Compat as boolean) as integer",
         "FinderUpdateZRK as integer",
     })},
};

// These functions belong to no class, so they are kept apart from kClasses and handed over as a
// list of their own. The comma rule for adjacent literals holds here too.
const std::vector<zrk::ExpectedMethod> kGlobals = zrk::PlainMethods({
    "NewIconFamilyZRKFromScrap as IconFamilyZRK",
    "NewIconFamilyZRK as IconFamilyZRK",
    "CompositeIconsZRK(ForeGround as IconZRK, BackGround as IconZRK) as IconZRK",
});

// Googletest builds a new fixture for each test, so a test added here starts from its own
// PluginTest set-up.
class ShippedRegistrationTest : public zrk::PluginTest {
protected:
    // The name selects the plug-in, and the flag asks for the shipped build of it.
    ShippedRegistrationTest() : PluginTest("ZRKIconPlugin", /*shipped=*/true) {}
};

// The body only compares: it calls nothing that loads or registers, so the plug-in must already be
// loaded by the fixture when it starts.
TEST_F(ShippedRegistrationTest, RegistersTheClassesExtensionAndGlobalsInOrder) {
    // EXPECT rather than ASSERT lets a wrong version be reported together with any differences in
    // the registrations below.
    EXPECT_EQ(host().registeredVersion, 9);
    // The pointer is dereferenced without a check here, so it must not be null by this point.
    zrk::ExpectRegistrations(*plugin, kClasses, kGlobals);
}

}  // namespace
