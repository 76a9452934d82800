// A plug-in that exists for the runner's tests: overloads (and their ties), byref parameters,
// every value type, computed properties with and without parameters, a constructor with
// arguments, known faults (a leaked object, a leaked string, a crash, a read past the end of a
// block, host records overwritten), blocks over its own memory and the host version it was told.
#include "hostinterface.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The data of one ProbeZRK object, sized for the host by the sizeof in gProbeClass. The property
// table hands out the offsets of count, label, flag and tint, so the host reads and writes those
// fields itself; ratio and name go through the functions below. label and name each own one
// reference to their string.
struct ProbeFields {
    int32_t count;
    REALstring label;
    double ratio;
    uint8_t flag;
    uint8_t pad[3];
    uint32_t tint;
    REALstring name;
};

// Declared ahead because Fields needs the class definition, while that definition needs tables
// naming functions that call Fields.
REALclassDefinition &ProbeClass();
ProbeFields *Fields(REALobject o) { return InstanceData<ProbeFields>(ProbeClass(), o); }

// The length comes from strlen, so the text must be zero-terminated and stops at its first zero
// byte.
REALstring Text(const char *s) { return REALBuildString(s, int(std::strlen(s))); }

// Drops the references that SetName, Construct or the host's Label accessor left in the fields.
// Either string may be null when it was never set.
void Destroy(REALobject o) {
    if (Fields(o)->label) REALUnlockString(Fields(o)->label);
    if (Fields(o)->name) REALUnlockString(Fields(o)->name);
}

double GetRatio(REALobject o) { return Fields(o)->ratio; }
// The unnamed argument belongs to setters listed in the property table; SetName and SetItem,
// listed as methods, have none.
void SetRatio(REALobject o, uint32_t, double v) { Fields(o)->ratio = v; }

// Each Pick overload answers with its own parameter type, and the simple ones add the value
// received, so a script's output shows both the choice and the conversion: Pick(3) through this
// one gives "Integer 3".
REALstring PickInteger(REALobject, int32_t v) {
    char t[32];
    std::snprintf(t, sizeof t, "Integer %ld", long(v));
    return Text(t);
}
REALstring PickDouble(REALobject, double v) {
    char t[48];
    std::snprintf(t, sizeof t, "Double %g", v);
    return Text(t);
}
REALstring PickString(REALobject, REALstring s) {
    std::string t =
        "String " + std::string(reinterpret_cast<const char *>(StringText(s)), size_t(StringLength(s)));
    return Text(t.c_str());
}
REALstring PickProbe(REALobject, REALobject p) { return Text(p ? "ProbeZRK" : "ProbeZRK Nil"); }
REALstring PickTwo(REALobject, int32_t a, REALstring) { return Text(a ? "Integer, String" : "0, String"); }
// The sum is made unsigned because signed overflow is undefined in C++; 2147483647 + 1 wraps to
// -2147483648.
int32_t Add(REALobject, int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); }
uint8_t Both(REALobject, uint8_t a, uint8_t b) { return a && b; }
// Sets bits 16 to 23 and leaves the rest: 0x001234 becomes 0xFF1234.
uint32_t Redder(REALobject, uint32_t c) { return c | 0xFF0000; }
// Overloads declared Double first: the Integer one must still win for an Integer.
REALstring NearDouble(REALobject, double) { return Text("Double"); }
REALstring NearInteger(REALobject, int32_t) { return Text("Integer"); }
REALstring NearColor(REALobject, uint32_t) { return Text("Color"); }
double Half(REALobject, double d) { return d / 2; }

// Doubles the text in place: the old string is dropped, the new one handed to the caller.
void Twice(REALobject, REALstring *s) {
    // The bytes are copied before the unlock, which may free the string they lie in.
    std::string t(reinterpret_cast<const char *>(StringText(*s)), size_t(StringLength(*s)));
    REALUnlockString(*s);
    t += t;
    *s = Text(t.c_str());
}
// Adds the object's own count, so the result depends on both the object and the variable: count 5
// and n = 2 leave 7 in n.
void Bump(REALobject o, int32_t *n) { *n += Fields(o)->count; }
// The text repeated in place, and a probe given a new count: byref references before a value.
void Repeat(REALobject, REALstring *s, int32_t times) {
    // r stays empty when times is zero or negative, so the caller then gets an empty text.
    std::string t(reinterpret_cast<const char *>(StringText(*s)), size_t(StringLength(*s))), r;
    for (int32_t i = 0; i < times; i++) r += t;
    REALUnlockString(*s);
    *s = Text(r.c_str());
}
// Changes the object the variable refers to, not the reference, so no lock or unlock is due. Nil
// is left alone.
void Recount(REALobject, REALobject *p, int32_t count) {
    if (*p) Fields(*p)->count = count;
}
void Hello(REALobject o) { Fields(o)->count++; }

// The caller gets a reference of its own, and the field keeps the one it has.
REALstring GetName(REALobject o) {
    if (Fields(o)->name) REALLockString(Fields(o)->name);
    return Fields(o)->name;
}
void SetName(REALobject o, REALstring s) {
    // The new string is locked before the old one is unlocked: if both are the same string and the
    // field holds its last reference, the other order would free it before it is stored.
    if (s) REALLockString(s);
    if (Fields(o)->name) REALUnlockString(Fields(o)->name);
    Fields(o)->name = s;
}
REALstring GetItem(REALobject o, int32_t index) {
    char t[48];
    std::snprintf(t, sizeof t, "item %ld of %ld", long(index), long(Fields(o)->count));
    return Text(t);
}
// Keeps the index and ignores the text, so after Item(7) = "x" Count reads 7 and Item(2) reads
// "item 2 of 7".
void SetItem(REALobject o, int32_t index, REALstring) { Fields(o)->count = index; }
void ConstructEmpty(REALobject o) { Fields(o)->count = -1; }
void Construct(REALobject o, int32_t count, REALstring label) {
    Fields(o)->count = count;
    // The argument is the caller's, so the field takes its own reference, which Destroy drops.
    if (label) REALLockString(label);
    Fields(o)->label = label;
}

// A standard accessor works on the field at the given offset; Ratio names functions instead and
// leaves the offset 0. Fixed shares Count's field but has no setter, so it is read-only and
// follows every change of Count.
const REALproperty kProbeProperties[] = {
    {nullptr, "Count", "Integer", 0, kStandardAccessor, kStandardAccessor, offsetof(ProbeFields, count), {}},
    {nullptr, "Label", "String", 0, kStandardAccessor, kStandardAccessor, offsetof(ProbeFields, label), {}},
    {nullptr, "Ratio", "Double", 0, FN(GetRatio), FN(SetRatio), 0, {}},
    {nullptr, "Flag", "Boolean", 0, kStandardAccessor, kStandardAccessor, offsetof(ProbeFields, flag), {}},
    {nullptr, "Tint", "Color", 0, kStandardAccessor, kStandardAccessor, offsetof(ProbeFields, tint), {}},
    {nullptr, "Fixed", "Integer", 0, kStandardAccessor, nullptr, offsetof(ProbeFields, count), {}},
};

// The declaration text tells the host what to pass, so it must agree with the C++ parameters after
// the object. Rows with a second function are computed properties, getter first. Near has an exact
// match for an Integer; Either offers only Double and Color, so an Integer matches neither
// exactly.
const REALmethodDefinition kProbeMethods[] = {
    {FN(Construct), nullptr, "ProbeZRK(count as integer, label as string)", 0},
    {FN(ConstructEmpty), nullptr, "ProbeZRK", 0},
    {FN(PickInteger), nullptr, "Pick(v as integer) as string", 0},
    {FN(PickDouble), nullptr, "Pick(v as double) as string", 0},
    {FN(PickString), nullptr, "Pick(v as string) as string", 0},
    {FN(PickProbe), nullptr, "Pick(v as ProbeZRK) as string", 0},
    {FN(PickTwo), nullptr, "Pick(a as integer, b as string) as string", 0},
    {FN(NearDouble), nullptr, "Near(v as double) as string", 0},
    {FN(NearInteger), nullptr, "Near(v as integer) as string", 0},
    {FN(NearColor), nullptr, "Near(v as color) as string", 0},
    {FN(NearDouble), nullptr, "Either(v as double) as string", 0},
    {FN(NearColor), nullptr, "Either(v as color) as string", 0},
    {FN(Add), nullptr, "Add(a as Integer, b as Integer) as Integer", 0},
    {FN(Both), nullptr, "Both(a as boolean, b as boolean) as boolean", 0},
    {FN(Redder), nullptr, "Redder(c as color) as color", 0},
    {FN(Half), nullptr, "Half(d as double) as double", 0},
    {FN(Twice), nullptr, "Twice(byref s as string)", 0},
    {FN(Bump), nullptr, "Bump(byref n as integer)", 0},
    {FN(Repeat), nullptr, "Repeat(byref s as string, times as integer)", 0},
    {FN(Recount), nullptr, "Recount(byref p as ProbeZRK, count as integer)", 0},
    {FN(Hello), nullptr, "Hello", 0},
    {FN(GetName), FN(SetName), "Name as string", 0},
    {FN(GetItem), FN(SetItem), "Item(index as integer) as string", 0},
};

REALclassDefinition gProbeClass = {kInterfaceVersion,
                                   "ProbeZRK",
                                   nullptr,
                                   sizeof(ProbeFields),
                                   0,
                                   nullptr,
                                   FN(Destroy),
                                   kProbeProperties,
                                   sizeof kProbeProperties / sizeof *kProbeProperties,
                                   kProbeMethods,
                                   sizeof kProbeMethods / sizeof *kProbeMethods,
                                   {},
                                   0,
                                   {}};
REALclassDefinition &ProbeClass() { return gProbeClass; }

REALobject MakeProbe(int32_t count) {
    REALobject o = PluginNewInstance("ProbeZRK");
    if (o) Fields(o)->count = count;
    return o;
}
// Known faults, for the runner to report.
REALobject LeakProbe() {
    REALobject o = PluginNewInstance("ProbeZRK");
    // This second reference is never given back, so one remains when the script has dropped its
    // own.
    if (o) REALLockObject(o);
    return o;
}
void KeepString(REALstring s) { REALLockString(s); }
// volatile keeps the compiler from dropping a store whose result nothing reads.
void Crash(int32_t n) { *reinterpret_cast<volatile int32_t *>(uintptr_t(n)) = 1; }
int32_t ByteAfter(REALmemoryBlock b) {
    const volatile unsigned char *data = static_cast<const unsigned char *>(memoryBlockGetPtr(b));
    // Indexes run from 0 to size - 1, so this is the first byte past the block; -1 means the block
    // has no data pointer.
    return data ? data[memoryBlockGetSize(b)] : -1;
}
double HostVersion() { return REALGetRBVersion(); }
int32_t PathLength(REALfolderItem f) {
    StringRef path(REALpathFromFolderItem(f));
    return path.length();
}

// Blocks over the plug-in's own memory, which a script may read but never write.
const char kTable[16] = "probe table";
// Writable memory, unlike kTable, so a refused write here is the host's decision and not a memory
// fault.
char gScratch[16] = "probe scratch";
// Only an address is passed, no length, which is why the script test sees a Size of -1.
REALmemoryBlock Table() { return PtrToMemoryBlock(kTable); }
REALmemoryBlock Scratch() { return PtrToMemoryBlock(gScratch); }
// Faults in the host's records: 20 words written over a block's, the buffer address of a
// string's, and the mark of a ScribblerZRK's own record by its destructor.
void Scribble(REALmemoryBlock b) {
    // Starts at the record itself, not at the block's data, and covers 80 bytes.
    if (b) std::memset(b, 0x41, 20 * 4);
}
void ScribbleString(REALstring s) {
    if (s) std::memset(reinterpret_cast<char *>(s) + offsetof(REALstringRecord, buffer), 0x41, 4);
}
// Runs when the last reference goes, outside a plug-in call, so the host reports it at the next
// call: the script test still prints 1 before the error.
void ScribbleOwnMark(REALobject o) { std::memset(reinterpret_cast<char *>(o) + 4, 0x41, 4); }

// Global functions belong to no object, so their C++ forms lack the leading REALobject.
const REALmethodDefinition kGlobals[] = {
    {FN(MakeProbe), nullptr, "MakeProbeZRK(count as integer) as ProbeZRK", 0},
    {FN(LeakProbe), nullptr, "LeakProbeZRK as ProbeZRK", 0},
    {FN(KeepString), nullptr, "KeepStringZRK(s as string)", 0},
    {FN(Crash), nullptr, "CrashZRK(address as integer)", 0},
    {FN(ByteAfter), nullptr, "ByteAfterZRK(b as memoryblock) as integer", 0},
    {FN(HostVersion), nullptr, "HostVersionZRK as double", 0},
    {FN(Table), nullptr, "ProbeTableZRK as memoryblock", 0},
    {FN(Scratch), nullptr, "ProbeScratchZRK as memoryblock", 0},
    {FN(Scribble), nullptr, "ScribbleZRK(b as memoryblock)", 0},
    {FN(ScribbleString), nullptr, "ScribbleStringZRK(s as string)", 0},
};

REALclassDefinition gScribblerClass = {kInterfaceVersion,
                                       "ScribblerZRK",
                                       nullptr,
                                       0,
                                       0,
                                       nullptr,
                                       FN(ScribbleOwnMark),
                                       nullptr,
                                       0,
                                       nullptr,
                                       0,
                                       {},
                                       0,
                                       {}};

// An extension method receives the extended object, here the folderitem, as its first argument.
const REALmethodDefinition kFolderMethods[] = {
    {FN(PathLength), nullptr, "ProbePathLengthZRK as integer", 0},
};
REALclassDefinition gFolderExtension = {kInterfaceVersion,
                                        "folderitem",
                                        nullptr,
                                        0,
                                        0,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        0,
                                        kFolderMethods,
                                        1,
                                        {},
                                        0,
                                        {}};

}  // namespace

void RegisterLibrary() {
    PluginRegisterClass(&gProbeClass);
    PluginRegisterClass(&gScribblerClass);
    PluginRegisterClassExtension(&gFolderExtension);
    // The loop takes references because the address of a row is registered; a copy would be gone
    // after its turn.
    for (const REALmethodDefinition &m : kGlobals) PluginRegisterMethod(&m);
}

void *LibrarySystemTable() { return nullptr; }
