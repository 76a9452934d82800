// The style-run classes: StyleDataZRK with the setters that keep its fields in step, and the
// list of runs StyleDataListZRK.
#include "utilities.h"

#include <cstddef>

namespace zrkmain {

namespace {

StyleData *Fields(REALobject instance) { return InstanceData<StyleData>(gStyleDataClass, instance); }

void StyleDataDestructor(REALobject instance) {
    StyleData *d = Fields(instance);
    DropString(d->fontName);
    DropString(d->text);
}

void SetFontID(REALobject instance, int32_t, int32_t v) {
    StyleData *d = Fields(instance);
    d->fontID = v;
    DropString(d->fontName);
}

void SetFontName(REALobject instance, int32_t, REALstring s) {
    StyleData *d = Fields(instance);
    DropString(d->fontName);
    d->fontID = 0;
    if (!s) return;
    REALLockString(s);
    d->fontAvailable = true;
    d->fontName = s;
}

void SetTextColor(REALobject instance, int32_t, uint32_t c) {
    StyleData *d = Fields(instance);
    d->textColor = c;
    d->red = int32_t(((c >> 16) & 0xFFu) * 257u);
    d->green = int32_t(((c >> 8) & 0xFFu) * 257u);
    d->blue = int32_t((c & 0xFFu) * 257u);
    d->colorAvailable = true;
}

// Components outside 0 to 65535 are kept as given; the colour takes each one's high byte with
// sign-keeping shifts, so out-of-range bits spill into the neighbouring fields as they always did.
void SetComponent(REALobject instance, int32_t StyleData::*component, int32_t v) {
    StyleData *d = Fields(instance);
    d->*component = v;
    d->textColor = (uint32_t(d->red >> 8) << 16) | (uint32_t(d->green) & ~0xFFu) | uint32_t(d->blue >> 8);
    d->colorAvailable = true;
}
void SetRed(REALobject instance, int32_t, int32_t v) { SetComponent(instance, &StyleData::red, v); }
void SetGreen(REALobject instance, int32_t, int32_t v) { SetComponent(instance, &StyleData::green, v); }
void SetBlue(REALobject instance, int32_t, int32_t v) { SetComponent(instance, &StyleData::blue, v); }

void SetText(REALobject instance, int32_t, REALstring s) {
    StyleData *d = Fields(instance);
    DropString(d->text);
    if (s) REALLockString(s);
    d->text = s;
    d->textLength = StringLength(s);
}

#define STYLE_FIELD(name, type, field, setter) \
    {nullptr, name, type, 0, kStandardAccessor, setter, uint32_t(offsetof(StyleData, field)), {}}

REALproperty gStyleDataProperties[] = {
    STYLE_FIELD("FontAvailable", "Boolean", fontAvailable, kStandardAccessor),
    STYLE_FIELD("ColorAvailable", "Boolean", colorAvailable, kStandardAccessor),
    STYLE_FIELD("Bold", "Boolean", bold, kStandardAccessor),
    STYLE_FIELD("Italic", "Boolean", italic, kStandardAccessor),
    STYLE_FIELD("Underline", "Boolean", underline, kStandardAccessor),
    STYLE_FIELD("Outline", "Boolean", outline, kStandardAccessor),
    STYLE_FIELD("Shadow", "Boolean", shadow, kStandardAccessor),
    STYLE_FIELD("Condense", "Boolean", condense, kStandardAccessor),
    STYLE_FIELD("Extend", "Boolean", extend, kStandardAccessor),
    STYLE_FIELD("TextOffset", "Integer", textOffset, kStandardAccessor),
    STYLE_FIELD("TextHeight", "Integer", textHeight, kStandardAccessor),
    STYLE_FIELD("FontID", "Integer", fontID, FN(SetFontID)),
    STYLE_FIELD("FontName", "String", fontName, FN(SetFontName)),
    STYLE_FIELD("TextSize", "Integer", textSize, kStandardAccessor),
    STYLE_FIELD("TextColor", "Color", textColor, FN(SetTextColor)),
    STYLE_FIELD("Red", "Integer", red, FN(SetRed)),
    STYLE_FIELD("Green", "Integer", green, FN(SetGreen)),
    STYLE_FIELD("Blue", "Integer", blue, FN(SetBlue)),
    STYLE_FIELD("Text", "String", text, FN(SetText)),
    STYLE_FIELD("Style", "Integer", style, kStandardAccessor),
    STYLE_FIELD("TextLength", "Integer", textLength, nullptr),
};

}  // namespace

REALclassDefinition gStyleDataClass = {
    kInterfaceVersion, "StyleDataZRK", nullptr, sizeof(StyleData), 0, nullptr, FN(StyleDataDestructor),
    gStyleDataProperties, sizeof gStyleDataProperties / sizeof gStyleDataProperties[0], nullptr, 0, {}, 0, {},
};

namespace {

struct StyleDataListData {
    int32_t count;
    RunNode *runs;
};

StyleDataListData *ListFields(REALobject instance) {
    return InstanceData<StyleDataListData>(gStyleDataListClass, instance);
}

void StyleDataListDestructor(REALobject instance) {
    StyleDataListData *d = ListFields(instance);
    FreeRunList(d->runs);
    d->runs = nullptr;
    d->count = 0;
}

// Walks the nodes that are there: a script may have written Count.
REALobject StyleAt(REALobject instance, int32_t index) {
    if (index < 1) return nullptr;
    RunNode *node = ListFields(instance)->runs;
    for (int32_t i = 1; node && i < index; i++) node = node->next;
    if (!node) return nullptr;
    REALLockObject(node->run);
    return node->run;
}

REALproperty gStyleDataListProperties[] = {
    {nullptr, "Count", "Integer", 0, kStandardAccessor, kStandardAccessor,
     uint32_t(offsetof(StyleDataListData, count)), {}},
};

REALmethodDefinition gStyleDataListMethods[] = {
    {FN(StyleAt), nullptr, "Style(index as integer) as StyleDataZRK", 0},
};

}  // namespace

void FreeRunList(RunNode *runs) {
    while (runs) {
        RunNode *next = runs->next;
        if (runs->run) REALUnlockObject(runs->run);
        GlobalFree(runs);
        runs = next;
    }
}

REALobject NewStyleDataList(RunNode *runs, int32_t count) {
    REALobject list = count > 0 ? PluginNewInstance("StyleDataListZRK") : nullptr;
    if (!list) {
        FreeRunList(runs);
        return nullptr;
    }
    StyleDataListData *d = ListFields(list);
    d->runs = runs;
    d->count = count;
    return list;
}

REALclassDefinition gStyleDataListClass = {
    kInterfaceVersion, "StyleDataListZRK", nullptr, sizeof(StyleDataListData), 0, nullptr,
    FN(StyleDataListDestructor), gStyleDataListProperties, 1, gStyleDataListMethods, 1, {}, 0, {},
};

}  // namespace zrkmain
