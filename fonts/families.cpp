// Font families, their iterators and fonts: registered with no font service behind them.
#include "rb.h"

#include "families.h"

#include <stddef.h>

namespace {

// Arguments after the instance are never looked at; the caller pops them (cdecl), so these serve
// every parameter list.
void Nothing(REALobject) {}
int32_t Zero(REALobject) { return 0; }
REALobject NoObject(REALobject) { return nullptr; }
REALstring NoString(REALobject) { return nullptr; }

// ---- FontZRK ----

// Nothing writes these: a font keeps the zero-filled block the host made. Booleans take a word
// each, read by its first byte.
struct FontFields {
    int32_t size;
    REALfolderItem file;
    uint32_t bold, italic, underline, outline, shadow, condense, extend;
    REALstring format;
    int32_t style;
};

#define FONT_FIELD(name, type, field) \
    {nullptr, name, type, 0, kStandardAccessor, nullptr, offsetof(FontFields, field), {}}

const REALproperty fontProperties[] = {
    FONT_FIELD("Size", "Integer", size),
    FONT_FIELD("File", "Folderitem", file),
    FONT_FIELD("Bold", "Boolean", bold),
    FONT_FIELD("Italic", "Boolean", italic),
    FONT_FIELD("Underline", "Boolean", underline),
    FONT_FIELD("Outline", "Boolean", outline),
    FONT_FIELD("Shadow", "Boolean", shadow),
    FONT_FIELD("Condense", "Boolean", condense),
    FONT_FIELD("Extend", "Boolean", extend),
    FONT_FIELD("Format", "String", format),
    FONT_FIELD("Style", "Integer", style),
};

#undef FONT_FIELD

const REALmethodDefinition fontMethods[] = {
    {FN(Zero), nullptr, "GenerationCount as integer", 0},
};

// ---- FontFamilyFontIteratorZRK ----

const REALmethodDefinition fontIteratorMethods[] = {
    {FN(Nothing), nullptr, "Close", 0},
    {FN(Nothing), nullptr, "Reset", 0},
    {FN(NoObject), nullptr, "NextFont as FontZRK", 0},
};

// ---- FontFamilyZRK ----

const REALmethodDefinition familyMethods[] = {
    {FN(Nothing), nullptr, "Close", 0},
    {FN(NoObject), nullptr, "Fonts as FontFamilyFontIteratorZRK", 0},
    {FN(NoString), nullptr, "Name as string", 0},
    {FN(Zero), nullptr, "Encoding as integer", 0},
    {FN(Zero), nullptr, "GenerationCount as integer", 0},
};

// ---- FontFamilyIteratorZRK ----

const REALmethodDefinition familyIteratorMethods[] = {
    {FN(Nothing), nullptr, "Close", 0},
    {FN(Nothing), nullptr, "Reset", 0},
    {FN(NoObject), nullptr, "NextFontFamily as FontFamilyZRK", 0},
};

// ---- Classes, in registration order ----

#define COUNT(table) (sizeof(table) / sizeof((table)[0]))

REALclassDefinition fontClasses[] = {
    {kInterfaceVersion, "FontZRK", nullptr, sizeof(FontFields), 0, nullptr, nullptr,
     fontProperties, COUNT(fontProperties), fontMethods, COUNT(fontMethods), {}, 0, {}},
    {kInterfaceVersion, "FontFamilyFontIteratorZRK", nullptr, 0, 0, nullptr, FN(Nothing),
     nullptr, 0, fontIteratorMethods, COUNT(fontIteratorMethods), {}, 0, {}},
    {kInterfaceVersion, "FontFamilyZRK", nullptr, 0, 0, nullptr, FN(Nothing),
     nullptr, 0, familyMethods, COUNT(familyMethods), {}, 0, {}},
    {kInterfaceVersion, "FontFamilyIteratorZRK", nullptr, 0, 0, FN(Nothing), FN(Nothing),
     nullptr, 0, familyIteratorMethods, COUNT(familyIteratorMethods), {}, 0, {}},
};

// ---- Global methods ----

int32_t FontGenerationCount() { return 0; }

// No family is ever found, whatever the name.
REALobject GetFontFamily(REALstring) { return nullptr; }

const REALmethodDefinition fontGlobals[] = {
    {FN(FontGenerationCount), nullptr, "FontGenerationCountZRK as integer", 0},
    {FN(GetFontFamily), nullptr, "GetFontFamilyZRK(name as string) as FontFamilyZRK", 0},
};

}  // namespace

void RegisterFontClasses() {
    for (REALclassDefinition &cls : fontClasses) PluginRegisterClass(&cls);
}

void RegisterFontGlobals() {
    for (const REALmethodDefinition &method : fontGlobals) PluginRegisterMethod(&method);
}
