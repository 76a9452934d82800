// The style-run classes: StyleDataZRK with the setters that keep its fields in step, and the
// list of runs StyleDataListZRK.
#include "utilities.h"

#include <cstddef>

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

const REALproperty kStyleDataProperties[] = {
    StandardProperty("FontAvailable", "Boolean", offsetof(StyleData, fontAvailable)),
    StandardProperty("ColorAvailable", "Boolean", offsetof(StyleData, colorAvailable)),
    StandardProperty("Bold", "Boolean", offsetof(StyleData, bold)),
    StandardProperty("Italic", "Boolean", offsetof(StyleData, italic)),
    StandardProperty("Underline", "Boolean", offsetof(StyleData, underline)),
    StandardProperty("Outline", "Boolean", offsetof(StyleData, outline)),
    StandardProperty("Shadow", "Boolean", offsetof(StyleData, shadow)),
    StandardProperty("Condense", "Boolean", offsetof(StyleData, condense)),
    StandardProperty("Extend", "Boolean", offsetof(StyleData, extend)),
    StandardProperty("TextOffset", "Integer", offsetof(StyleData, textOffset)),
    StandardProperty("TextHeight", "Integer", offsetof(StyleData, textHeight)),
    StandardProperty("FontID", "Integer", offsetof(StyleData, fontID), FN(SetFontID)),
    StandardProperty("FontName", "String", offsetof(StyleData, fontName), FN(SetFontName)),
    StandardProperty("TextSize", "Integer", offsetof(StyleData, textSize)),
    StandardProperty("TextColor", "Color", offsetof(StyleData, textColor), FN(SetTextColor)),
    StandardProperty("Red", "Integer", offsetof(StyleData, red), FN(SetRed)),
    StandardProperty("Green", "Integer", offsetof(StyleData, green), FN(SetGreen)),
    StandardProperty("Blue", "Integer", offsetof(StyleData, blue), FN(SetBlue)),
    StandardProperty("Text", "String", offsetof(StyleData, text), FN(SetText)),
    StandardProperty("Style", "Integer", offsetof(StyleData, style)),
    ReadOnlyProperty("TextLength", "Integer", offsetof(StyleData, textLength)),
};

}  // namespace

REALclassDefinition gStyleDataClass =
    ClassRecord("StyleDataZRK", sizeof(StyleData), kStyleDataProperties, nullptr)
        .Destructor(FN(StyleDataDestructor));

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

const REALproperty kStyleDataListProperties[] = {
    StandardProperty("Count", "Integer", offsetof(StyleDataListData, count)),
};

const REALmethodDefinition kStyleDataListMethods[] = {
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

REALclassDefinition gStyleDataListClass = ClassRecord("StyleDataListZRK", sizeof(StyleDataListData),
                                                      kStyleDataListProperties, kStyleDataListMethods)
                                              .Destructor(FN(StyleDataListDestructor));
