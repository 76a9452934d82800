// A small plug-in for the frame's tests: a class with every kind of record, a subclass without
// data, an extension and globals that reach the shared helpers.
#include "records.h"

#include <cstring>

namespace {

struct SampleFields {
    int32_t count;
    REALstring name;
    int32_t twice;
    int32_t value;
};

extern REALclassDefinition sampleClass;

SampleFields *Fields(REALobject self) { return InstanceData<SampleFields>(sampleClass, self); }

void SampleConstructor(REALobject self) { Fields(self)->count = 7; }
void SampleDestructor(REALobject self) {
    if (Fields(self)->name) REALUnlockString(Fields(self)->name);
    Fields(self)->name = nullptr;
}
int32_t GetTwice(REALobject self) { return Fields(self)->twice * 2; }
void SetTwice(REALobject self, int32_t, int32_t v) { Fields(self)->twice = v; }
double GetRatio(REALobject self) { return Fields(self)->count / 4.0; }
double Add(REALobject, int32_t a, double b) { return a + b; }
bool Negate(REALobject, bool b) { return !b; }
int32_t GetValue(REALobject self) { return Fields(self)->value; }
void SetValue(REALobject self, int32_t v) { Fields(self)->value = v; }
REALstring Echo(REALobject, REALstring s) {
    return StringFromBytes(StringText(s), StringLength(s), kEncodingRaw);
}
int32_t Offset(REALobject) { return int32_t(sampleClass.dataOffset); }

const REALproperty sampleProperties[] = {
    StandardProperty("Count", "Integer", offsetof(SampleFields, count)),
    StandardProperty("Name", "String", offsetof(SampleFields, name)),
    ComputedProperty("Twice", "Integer", FN(GetTwice), FN(SetTwice)),
    ComputedProperty("Ratio", "Double", FN(GetRatio)),
};

const REALmethodDefinition sampleMethods[] = {
    {FN(Add), nullptr, "Add(a as Integer, b as Double) as Double", 0},
    {FN(Negate), nullptr, "Negate(b as Boolean) as Boolean", 0},
    {FN(GetValue), FN(SetValue), "Value as Integer", 0},
    {nullptr, FN(SetValue), "Sink as Integer", 0},
    {FN(Echo), nullptr, "Echo(s as String) as String", 4},
    {FN(Offset), nullptr, "DataOffset as Integer", 0},
};

REALclassDefinition sampleClass =
    ClassRecord("SampleZRK", sizeof(SampleFields), sampleProperties, sampleMethods)
        .Constructor(FN(SampleConstructor))
        .Destructor(FN(SampleDestructor));

REALclassDefinition subClass = ClassRecord("SubSampleZRK", 0, nullptr, nullptr).Super("SampleZRK").Flags(4);

REALstring PathOf(REALfolderItem item) { return SystemPathFromFolderItem(item).release(); }

const REALmethodDefinition folderMethods[] = {
    {FN(PathOf), nullptr, "SamplePathZRK as String", 0},
};
REALclassDefinition folderExtension = ExtensionRecord("folderitem", folderMethods);

// Never past the string's own bytes.
int32_t Cut(REALstring s, int32_t n) { return n > StringLength(s) ? StringLength(s) : n; }
REALmemoryBlock BlockFrom(REALstring s, int32_t n) {
    return MemoryBlockFromBytes(s ? StringText(s) : nullptr, Cut(s, n));
}
REALstring StringFrom(REALstring s, int32_t n, int32_t encoding) {
    return StringFromBytes(s ? StringText(s) : nullptr, Cut(s, n), uint32_t(encoding));
}
REALmemoryBlock Wide(REALstring s) {
    GlobalBlock w = WidePathFromString(s);
    if (!w) return nullptr;
    return MemoryBlockFromBytes(w.as(), int32_t(GlobalSize(w.as())));
}
int32_t Function(REALstring lib, REALstring fn) {
    return int32_t(uintptr_t(GetLibraryFunction(reinterpret_cast<const char *>(StringText(lib)),
                                                reinterpret_cast<const char *>(StringText(fn)))));
}
bool Create(REALstring path) {
    GlobalBlock w = WidePathFromString(path);
    if (!w) return false;
    HANDLE h = CreateFileWide(w.as<WCHAR>(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (!h || h == INVALID_HANDLE_VALUE) return false;
    CloseHandle(h);
    return true;
}
REALobject Make(REALstring cls) { return PluginNewInstance(reinterpret_cast<const char *>(StringText(cls))); }

const REALmethodDefinition globals[] = {
    {FN(BlockFrom), nullptr, "SampleBlockZRK(s as String, n as Integer) as MemoryBlock", 0},
    {FN(StringFrom), nullptr, "SampleStringZRK(s as String, n as Integer, e as Integer) as String", 0},
    {FN(Wide), nullptr, "SampleWideZRK(s as String) as MemoryBlock", 0},
    {FN(Function), nullptr, "SampleFunctionZRK(lib as String, name as String) as Integer", 0},
    {FN(Create), nullptr, "SampleCreateZRK(path as String) as Boolean", 0},
    {FN(Make), nullptr, "SampleNewZRK(name as String) as Object", 0},
};

int32_t tableMarker = 0x5A524B31;

}  // namespace

void RegisterLibrary() {
    PluginRegisterClass(&sampleClass);
    PluginRegisterClass(&subClass);
    PluginRegisterClassExtension(&folderExtension);
    RegisterGlobals(globals);
}

void *LibrarySystemTable() { return &tableMarker; }
