// Font families, their iterators and fonts: registered with no font service behind them.
#include "records.h"

#include "families.h"

#include <stddef.h>

namespace {

// ---- FontZRK ----

// Nothing writes these: a font keeps the zero-filled block the host made. Booleans take a word
// each, read by its first byte.
struct FontFields {
    // The size of this struct is the data size registered for FontZRK, and the property table
    // reaches each field by its offset. With nothing written, Size and Style read 0 and File is
    // nil.
    int32_t size;
    REALfolderItem file;
    uint32_t bold, italic, underline, outline, shadow, condense, extend;
    REALstring format;
    int32_t style;
};

// offsetof keeps the rows right when fields are moved. The type named in a row must still fit its
// field, since nothing here checks the text against the C++ type.
const REALproperty kFontProperties[] = {
    ReadOnlyProperty("Size", "Integer", offsetof(FontFields, size)),
    ReadOnlyProperty("File", "Folderitem", offsetof(FontFields, file)),
    ReadOnlyProperty("Bold", "Boolean", offsetof(FontFields, bold)),
    ReadOnlyProperty("Italic", "Boolean", offsetof(FontFields, italic)),
    ReadOnlyProperty("Underline", "Boolean", offsetof(FontFields, underline)),
    ReadOnlyProperty("Outline", "Boolean", offsetof(FontFields, outline)),
    ReadOnlyProperty("Shadow", "Boolean", offsetof(FontFields, shadow)),
    ReadOnlyProperty("Condense", "Boolean", offsetof(FontFields, condense)),
    ReadOnlyProperty("Extend", "Boolean", offsetof(FontFields, extend)),
    ReadOnlyProperty("Format", "String", offsetof(FontFields, format)),
    ReadOnlyProperty("Style", "Integer", offsetof(FontFields, style)),
};

// The handler must fit the declared result. Throughout these tables Zero goes with integer,
// Nothing with no result, NoObject with a class and NoString with string.
const REALmethodDefinition kFontMethods[] = {
    {FN(Zero), nullptr, "GenerationCount as integer", 0},
};

// ---- FontFamilyFontIteratorZRK ----

const REALmethodDefinition kFontIteratorMethods[] = {
    {FN(Nothing), nullptr, "Close", 0},
    {FN(Nothing), nullptr, "Reset", 0},
    {FN(NoObject), nullptr, "NextFont as FontZRK", 0},
};

// ---- FontFamilyZRK ----

const REALmethodDefinition kFamilyMethods[] = {
    {FN(Nothing), nullptr, "Close", 0},
    {FN(NoObject), nullptr, "Fonts as FontFamilyFontIteratorZRK", 0},
    {FN(NoString), nullptr, "Name as string", 0},
    {FN(Zero), nullptr, "Encoding as integer", 0},
    {FN(Zero), nullptr, "GenerationCount as integer", 0},
};

// ---- FontFamilyIteratorZRK ----

const REALmethodDefinition kFamilyIteratorMethods[] = {
    {FN(Nothing), nullptr, "Close", 0},
    {FN(Nothing), nullptr, "Reset", 0},
    {FN(NoObject), nullptr, "NextFontFamily as FontFamilyZRK", 0},
};

// ---- Classes, in registration order ----

REALclassDefinition gFontClasses[] = {
    ClassRecord("FontZRK", sizeof(FontFields), kFontProperties, kFontMethods),
    ClassRecord("FontFamilyFontIteratorZRK", 0, nullptr, kFontIteratorMethods).Destructor(FN(Nothing)),
    ClassRecord("FontFamilyZRK", 0, nullptr, kFamilyMethods).Destructor(FN(Nothing)),
    ClassRecord("FontFamilyIteratorZRK", 0, nullptr, kFamilyIteratorMethods)
        .Constructor(FN(Nothing))
        .Destructor(FN(Nothing)),
};

// ---- Global methods ----

int32_t FontGenerationCount() { return 0; }

// No family is ever found, whatever the name.
REALobject GetFontFamily(REALstring) { return nullptr; }

// The result type is matched by its text, so "FontFamilyZRK" must stay spelled as the class is
// registered in gFontClasses.
const REALmethodDefinition kFontGlobals[] = {
    {FN(FontGenerationCount), nullptr, "FontGenerationCountZRK as integer", 0},
    {FN(GetFontFamily), nullptr, "GetFontFamilyZRK(name as string) as FontFamilyZRK", 0},
};

}  // namespace

void RegisterFontClasses() {
    // By reference, so that the host is handed the address of the static record and not of a loop
    // copy that ends with each pass. In the array's order, a class is registered before the one
    // whose method returns it: FontZRK comes before its iterator.
    for (REALclassDefinition &cls : gFontClasses) PluginRegisterClass(&cls);
}

// Kept apart from the classes because RegisterLibrary registers the folderitem methods in between.
// By then the class that GetFontFamilyZRK names as its result has been registered.
void RegisterFontGlobals() { RegisterGlobals(kFontGlobals); }
