// A plug-in for the tests of what a sweep's findings write as scripts. One global per type notes
// what it was handed in a log that EchoLogZRK hands out, so that the values a sweep passes can be
// compared with those its scripts make; and a class whose instances make a string of their own
// has a method that leaks a string only when the host fails to make its second one.
#include "hostinterface.h"
#include "records.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

std::string gLog;

void Note(const char *format, ...) __attribute__((format(printf, 1, 2)));
void Note(const char *format, ...) {
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    gLog += line;
    gLog += "\n";
}

// FNV-1a: long texts are noted by their length and hash.
uint32_t Hash(const unsigned char *bytes, size_t n) {
    uint32_t h = 2166136261u;
    for (size_t i = 0; i < n; i++) h = (h ^ bytes[i]) * 16777619u;
    return h;
}

void Integer(int32_t v) { Note("integer %ld", long(v)); }
void Colour(uint32_t v) { Note("color %08lX", (unsigned long)v); }
void Boolean(uint32_t v) { Note("boolean %lu", (unsigned long)(v & 0xFF)); }
void Real(double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    Note("double %016llX", (unsigned long long)bits);
}
void Text(REALstring s) {
    if (!s) return Note("string nil");
    Note("string encoding %08lX, %ld bytes, hash %08lX", (unsigned long)REALGetStringEncoding(s),
         long(StringLength(s)), (unsigned long)Hash(StringText(s), size_t(StringLength(s))));
}
void Block(REALmemoryBlock b) {
    if (!b) return Note("block nil");
    int size = memoryBlockGetSize(b);
    const unsigned char *data = static_cast<const unsigned char *>(memoryBlockGetPtr(b));
    Note("block of %d bytes, hash %08lX", size,
         (unsigned long)(size > 0 && data ? Hash(data, size_t(size)) : 0));
}
void Folder(REALfolderItem f) {
    if (!f) return Note("folderitem nil");
    StringRef path(REALpathFromFolderItem(f));
    Note("folderitem %s", path ? path.text() : "without a path");
}
void Surface(REALgraphics g, const char *kind) {
    HDC dc = g ? REALGraphicsDC(g) : nullptr;
    BITMAP bitmap = {};
    HGDIOBJ bits = dc ? GetCurrentObject(dc, OBJ_BITMAP) : nullptr;
    if (!bits || !GetObjectA(bits, sizeof bitmap, &bitmap)) return Note("%s without a surface", kind);
    Note("%s %ldx%ld", kind, long(bitmap.bmWidth), long(bitmap.bmHeight));
}
void Drawing(REALgraphics g) {
    if (!g) return Note("graphics nil");
    Surface(g, "graphics");
}
void Image(REALpicture p) {
    if (!p) return Note("picture nil");
    ObjectRef g(pluginPictureGraphicsGetter(p));
    Surface(g.get(), "picture");
}

REALstring Log() {
    REALstring s = REALBuildString(gLog.data(), int(gLog.size()));
    gLog.clear();
    return s;
}

struct HolderFields {
    REALstring label;
};

extern REALclassDefinition holderClass;

HolderFields *Holder(REALobject o) { return InstanceData<HolderFields>(holderClass, o); }
void Construct(REALobject o) { Holder(o)->label = REALBuildString("label", 5); }
void Destruct(REALobject o) {
    if (Holder(o)->label) REALUnlockString(Holder(o)->label);
}
REALobject MakeHolder() { return PluginNewInstance("HolderZRK"); }

// The fault: when the second string cannot be made, the first is handed out with a reference too
// many.
REALstring Pair(REALobject) {
    REALstring first = REALBuildString("first", 5), second = REALBuildString("second", 6);
    if (!second) {
        if (first) REALLockString(first);
        return first;
    }
    if (first) REALUnlockString(first);
    return second;
}

const REALmethodDefinition holderMethods[] = {
    {FN(Pair), nullptr, "Pair as String", 0},
};

REALclassDefinition holderClass = ClassRecord("HolderZRK", sizeof(HolderFields), nullptr, holderMethods)
                                      .Constructor(FN(Construct))
                                      .Destructor(FN(Destruct));

const REALmethodDefinition globals[] = {
    {FN(Integer), nullptr, "EchoZRK(v as Integer)", 0},
    {FN(Colour), nullptr, "EchoZRK(v as Color)", 0},
    {FN(Boolean), nullptr, "EchoZRK(v as Boolean)", 0},
    {FN(Real), nullptr, "EchoZRK(v as Double)", 0},
    {FN(Text), nullptr, "EchoZRK(v as String)", 0},
    {FN(Block), nullptr, "EchoZRK(v as MemoryBlock)", 0},
    {FN(Folder), nullptr, "EchoZRK(v as FolderItem)", 0},
    {FN(Image), nullptr, "EchoZRK(v as Picture)", 0},
    {FN(Drawing), nullptr, "EchoZRK(v as Graphics)", 0},
    {FN(Log), nullptr, "EchoLogZRK as String", 0},
    {FN(MakeHolder), nullptr, "MakeHolderZRK as HolderZRK", 0},
};

}  // namespace

void RegisterLibrary() {
    PluginRegisterClass(&holderClass);
    for (const REALmethodDefinition &m : globals) PluginRegisterMethod(&m);
}

void *LibrarySystemTable() { return nullptr; }
