// A plug-in that hands the host what it must check before it writes or reads it. ZRK_HOSTILE 1:
// a class record in read-only memory; 2: a class name, 4: a declaration, on a no-access page of
// the plug-in's own image; 3: a class chain whose data blocks pass 4 GiB. Without ZRK_HOSTILE it registers soundly
// and misbehaves when called: REALBuildString with bytes that cannot be read, a String result
// or byref slot that is an object, an object result that is a string, a String field holding a
// wild value, a class record whose data offset it changes after registering.
#include "hostinterface.h"

namespace {

int32_t Zero() { return 0; }

const REALmethodDefinition kBefore = {FN(Zero), nullptr, "BeforeHostileZRK as Integer", 0};

#if ZRK_HOSTILE == 1

// const: the record lands in the image's read-only data.
const REALclassDefinition kReadOnlyClass = {
    kInterfaceVersion, "ReadOnlyZRK", nullptr, 4, 0, nullptr, nullptr, nullptr, 0, nullptr, 0, {}, 0, {}};

void RegisterHostile() { PluginRegisterClass(const_cast<REALclassDefinition *>(&kReadOnlyClass)); }

#elif ZRK_HOSTILE == 2 || ZRK_HOSTILE == 4

char gPages[3 * 4096];

// `text` on a page inside the plug-in's own image that nobody may read.
const char *OnLockedPage(const char *text) {
    char *page = reinterpret_cast<char *>((uintptr_t(gPages) + 4095) & ~uintptr_t(4095));
    lstrcpyA(page, text);
    DWORD old;
    VirtualProtect(page, 4096, PAGE_NOACCESS, &old);
    return page;
}

#if ZRK_HOSTILE == 2
REALclassDefinition gHiddenClass = {kInterfaceVersion, nullptr, nullptr, 4, 0,  nullptr, nullptr,
                                    nullptr,           0,       nullptr, 0, {}, 0,       {}};

void RegisterHostile() {
    gHiddenClass.name = OnLockedPage("HiddenZRK");
    PluginRegisterClass(&gHiddenClass);
}
#else
REALmethodDefinition gLocked = {FN(Zero), nullptr, nullptr, 0};

void RegisterHostile() {
    gLocked.declaration = OnLockedPage("LockedZRK as Integer");
    PluginRegisterMethod(&gLocked);
}
#endif

#elif ZRK_HOSTILE == 3

// 4096 classes of 1 MiB each, every one the superclass of the next: the last one's data ends at
// 80 bytes past 4 GiB, which a 32-bit size wraps to 80.
const uint32_t kChainLength = 4096;
const uint32_t kBlock = 1u << 20;
REALclassDefinition gChain[kChainLength];
char gNames[kChainLength][16];
const REALproperty kValue[] = {{nullptr, "Value", "Integer", 0, kStandardAccessor, kStandardAccessor, 0, {}}};

void RegisterHostile() {
    for (uint32_t i = 0; i < kChainLength; i++) {
        wsprintfA(gNames[i], "ChainZRK%04u", i);
        REALclassDefinition &c = gChain[i];
        c.version = kInterfaceVersion;
        c.name = gNames[i];
        c.superName = i ? gNames[i - 1] : nullptr;
        c.dataSize = kBlock;
        if (i == kChainLength - 1) {
            c.properties = kValue;
            c.propertyCount = 1;
        }
        PluginRegisterClass(&c);
    }
}

#else

struct Fields {
    REALstring text;
};

REALclassDefinition gHostileClass;

void Spoil(REALobject self) {
    // Not a reference the host ever handed out.
    InstanceData<Fields>(gHostileClass, self)->text = reinterpret_cast<REALstring>(uintptr_t(0x10));
}

const REALproperty kHostileProperties[] = {
    {nullptr, "Text", "String", 0, kStandardAccessor, kStandardAccessor, offsetof(Fields, text), {}},
};

REALstring UnreadableString() {
    static void *page = VirtualAlloc(nullptr, 4096, MEM_RESERVE | MEM_COMMIT, PAGE_NOACCESS);
    return REALBuildString(page, 8);
}

REALstring ObjectAsString() { return reinterpret_cast<REALstring>(PluginNewInstance("HostileZRK")); }

REALobject StringAsObject() { return reinterpret_cast<REALobject>(REALBuildString("x", 1)); }

// The slot's string is dropped, as a replacement must, and an object put in its place.
void ObjectInSlot(REALstring *slot) {
    REALUnlockString(*slot);
    *slot = reinterpret_cast<REALstring>(PluginNewInstance("HostileZRK"));
}

const REALproperty kMovedProperties[] = {
    {nullptr, "Count", "Integer", 0, kStandardAccessor, kStandardAccessor, 0, {}},
};
REALclassDefinition gMovedClass = {kInterfaceVersion, "MovedZRK", nullptr, 4, 0,  nullptr, nullptr,
                                   kMovedProperties,  1,          nullptr, 0, {}, 0,       {}};

// The record's data offset, after the host wrote it, changed to one no instance has.
void MoveData() { gMovedClass.dataOffset = 0x40000000; }

const REALmethodDefinition kGlobals[] = {
    {FN(UnreadableString), nullptr, "UnreadableStringZRK as String", 0},
    {FN(ObjectAsString), nullptr, "ObjectAsStringZRK as String", 0},
    {FN(MoveData), nullptr, "MoveDataZRK", 0},
    {FN(StringAsObject), nullptr, "StringAsObjectZRK as HostileZRK", 0},
    {FN(ObjectInSlot), nullptr, "ObjectInSlotZRK(byref s as String)", 0},
};

void RegisterHostile() {
    gHostileClass = {kInterfaceVersion,
                     "HostileZRK",
                     nullptr,
                     sizeof(Fields),
                     0,
                     FN(Spoil),
                     nullptr,
                     kHostileProperties,
                     1,
                     nullptr,
                     0,
                     {},
                     0,
                     {}};
    PluginRegisterClass(&gHostileClass);
    PluginRegisterClass(&gMovedClass);
    for (const REALmethodDefinition &m : kGlobals) PluginRegisterMethod(&m);
}

#endif

}  // namespace

void RegisterLibrary() {
    PluginRegisterMethod(&kBefore);
    RegisterHostile();
}

void *LibrarySystemTable() { return nullptr; }
