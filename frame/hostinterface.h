// The host interface every plug-in is built against: reference types, the record layouts the host
// reads (pinned below), the host entry stubs and what each library supplies; then the holders and
// value helpers the frame gives every library over that interface. The emulator reads the same
// layouts from here.
#pragma once

#include <windows.h>
#include <stddef.h>
#include <stdint.h>

// Host references. Every kind of object the host hands out (instances, memory blocks, folder
// items, pictures, graphics) is one record type; strings are records of their own.
struct REALobjectStruct;
struct REALstringStruct;
typedef REALobjectStruct *REALobject;
typedef REALobject REALmemoryBlock;
typedef REALobject REALfolderItem;
typedef REALobject REALpicture;
typedef REALobject REALgraphics;
typedef REALstringStruct *REALstring;

// The words of a host string record that libraries read directly.
struct REALstringRecord {
    int32_t references;     // word 0
    unsigned char *buffer;  // word 1: length byte, text, terminating zero
    uint32_t encoding;      // word 2
    int32_t length;         // word 3: text length in bytes
};

// Text encoding values of the host's numbering.
enum : uint32_t {
    kEncodingMacRoman = 0,
    kEncodingUTF16 = 0x0100,
    kEncodingWindowsLatin1 = 0x0500,
    kEncodingASCII = 0x0600,
    kEncodingRaw = 0xFFFF,
    kEncodingUTF8 = 0x08000100,
};

// The registration records are binary formats read by the host: every width is fixed.
struct REALproperty {
    const char *group;
    const char *name;
    const char *type;
    uint32_t flags;
    const void *getter;  // kStandardAccessor or a function
    const void *setter;  // kStandardAccessor, 0 (read-only) or a function
    uint32_t offset;     // field offset inside the instance data block
    uint32_t reserved[3];
};

struct REALmethodDefinition {
    const void *function;
    const void *setter;  // non-zero makes the record a computed property
    const char *declaration;
    uint32_t flags;
};

struct REALshortMethodDefinition {
    const void *function;
    const void *setter;
    const char *declaration;
};

struct REALclassDefinition {
    uint32_t version;
    const char *name;
    const char *superName;
    uint32_t dataSize;
    uint32_t dataOffset;  // written by the host at registration, only read here
    const void *constructor;
    const void *destructor;
    const REALproperty *properties;
    uint32_t propertyCount;
    const void *methods;  // REALmethodDefinition[], or REALshortMethodDefinition[] on old hosts
    uint32_t methodCount;
    uint32_t reserved1[9];
    uint32_t flags;
    uint32_t reserved2[4];
};

static_assert(sizeof(REALclassDefinition) == 100, "ClassDefinition is 25 words");
static_assert(sizeof(REALproperty) == 40, "PropertyDefinition is 10 words");
static_assert(sizeof(REALmethodDefinition) == 16, "MethodDefinition is 4 words");
static_assert(sizeof(REALshortMethodDefinition) == 12, "ShortMethodDefinition is 3 words");
static_assert(offsetof(REALclassDefinition, dataOffset) == 16, "instance data offset is word 4");
static_assert(offsetof(REALclassDefinition, flags) == 80, "class flags at byte 80");

enum : uint32_t { kInterfaceVersion = 9 };

#define kStandardAccessor ((const void *)(uintptr_t)0xFFFFFFFFu)
// Function addresses stored in records.
#define FN(f) ((const void *)(f))

typedef void *(*HostResolver)(const char *entryName);

// ---- Host entry stubs (bound by name on first use; 0/nil/false while the host lacks them) ----
void RegisterPluginVersion(int version);
void PluginRegisterClass(REALclassDefinition *def);
void PluginRegisterClassExtension(REALclassDefinition *def);
void PluginRegisterMethod(const REALmethodDefinition *def);
double REALGetRBVersion();

REALstring REALBuildString(const void *bytes, int length);
void REALSetStringEncoding(REALstring s, uint32_t encoding);
uint32_t REALGetStringEncoding(REALstring s);
REALstring REALConvertString(REALstring s, uint32_t encoding);
uint32_t REALGetFontEncoding(const char *fontName);
void REALLockString(REALstring s);
void REALUnlockString(REALstring s);

REALobject PluginNewInstance(const char *className);
void REALLockObject(REALobject o);
void REALUnlockObject(REALobject o);

REALmemoryBlock newMemoryBlock(int size);
void *memoryBlockGetPtr(REALmemoryBlock block);
int memoryBlockGetSize(REALmemoryBlock block);
REALmemoryBlock PtrToMemoryBlock(const void *data);

REALstring REALpathFromFolderItem(REALfolderItem item);
REALfolderItem FolderItemFromPath(const char *path);

HDC REALGraphicsDC(REALgraphics g);
REALpicture newPicture(int width, int height, int depth);
REALgraphics pluginPictureGraphicsGetter(REALpicture picture);

void REALYieldToRB();
void REALenterMovies();

// ---- Each library supplies these ----
void RegisterLibrary();
void *LibrarySystemTable();  // the test DLL exports it; nullptr where a library has none

// ---- Reading host strings and instance data ----
// A nil string reads as empty text.
inline const unsigned char *StringText(REALstring s) {
    static const unsigned char empty[1] = {0};
    if (!s) return empty;
    const REALstringRecord *r = reinterpret_cast<const REALstringRecord *>(s);
    return r->buffer ? r->buffer + 1 : empty;
}
inline int32_t StringLength(REALstring s) {
    if (!s) return 0;
    const REALstringRecord *r = reinterpret_cast<const REALstringRecord *>(s);
    return r->buffer && r->length > 0 ? r->length : 0;
}

// The instance data block of `cls` inside `instance`, at the offset the host wrote.
template <class T> inline T *InstanceData(const REALclassDefinition &cls, REALobject instance) {
    return reinterpret_cast<T *>(reinterpret_cast<char *>(instance) + cls.dataOffset);
}

// Holds one host string reference and drops it on every path out.
class StringRef {
public:
    explicit StringRef(REALstring s = nullptr) : s_(s) {}
    ~StringRef() {
        if (s_) REALUnlockString(s_);
    }
    // A function may return the holder: the reference goes with it.
    StringRef(StringRef &&other) : s_(other.release()) {}
    StringRef(const StringRef &) = delete;
    StringRef &operator=(const StringRef &) = delete;
    REALstring get() const { return s_; }
    REALstring release() {
        REALstring s = s_;
        s_ = nullptr;
        return s;
    }
    void reset(REALstring s) {
        if (s_) REALUnlockString(s_);
        s_ = s;
    }
    explicit operator bool() const { return s_ != nullptr; }
    const char *text() const { return reinterpret_cast<const char *>(StringText(s_)); }
    int32_t length() const { return StringLength(s_); }

private:
    REALstring s_;
};

// Holds one host object reference and drops it on every path out.
class ObjectRef {
public:
    explicit ObjectRef(REALobject o = nullptr) : o_(o) {}
    ~ObjectRef() {
        if (o_) REALUnlockObject(o_);
    }
    ObjectRef(const ObjectRef &) = delete;
    ObjectRef &operator=(const ObjectRef &) = delete;
    REALobject get() const { return o_; }
    REALobject release() {
        REALobject o = o_;
        o_ = nullptr;
        return o;
    }
    explicit operator bool() const { return o_ != nullptr; }

private:
    REALobject o_;
};

// Drops the string reference held in a field and clears the field; a nil field stays nil.
inline void DropString(REALstring &field) {
    if (field) REALUnlockString(field);
    field = nullptr;
}

// A block of the global heap, freed on every path out by the free function of the allocator it
// came from. A library whose allocations tests must fail or watch passes the functions of its
// system table; the others take GlobalAlloc and GlobalFree.
typedef HGLOBAL(WINAPI *GlobalAllocFunction)(UINT flags, SIZE_T bytes);
typedef HGLOBAL(WINAPI *GlobalFreeFunction)(HGLOBAL memory);

class GlobalBlock {
public:
    // `bytes` zero-filled bytes; empty when the allocation fails.
    explicit GlobalBlock(SIZE_T bytes, GlobalAllocFunction globalAlloc = GlobalAlloc,
                         GlobalFreeFunction globalFree = GlobalFree)
        : p_(globalAlloc(GMEM_ZEROINIT, bytes)), free_(globalFree) {}
    // Takes over memory already taken from the global heap (nullptr: empty).
    static GlobalBlock Adopt(void *memory, GlobalFreeFunction globalFree = GlobalFree) {
        return GlobalBlock(memory, globalFree);
    }
    ~GlobalBlock() {
        if (p_) free_(p_);
    }
    // A function may return the holder: the block goes with it.
    GlobalBlock(GlobalBlock &&other) : p_(other.p_), free_(other.free_) { other.p_ = nullptr; }
    GlobalBlock(const GlobalBlock &) = delete;
    GlobalBlock &operator=(const GlobalBlock &) = delete;
    template <class T = void> T *as() const { return static_cast<T *>(p_); }
    explicit operator bool() const { return p_ != nullptr; }

private:
    GlobalBlock(void *memory, GlobalFreeFunction globalFree) : p_(memory), free_(globalFree) {}
    void *p_;
    GlobalFreeFunction free_;
};

// ---- Shared value helpers (values.cpp) ----
REALmemoryBlock MemoryBlockFromBytes(const void *bytes, int32_t length);
REALstring StringFromBytes(const void *bytes, int32_t length, uint32_t encoding);

// ---- Paths, and the checks that keep them to files (paths.cpp) ----
// The item's path as the host gives it, or nil when it has none. A path holding a NUL, or one the
// system takes for a device (see NamesDevice), names no file: it is dropped too, and
// `namesNoFile` (when given) set, for callers whose answer for a missing file differs from the
// one for no path.
StringRef PathFromFolderItem(REALfolderItem item, bool *namesNoFile = nullptr);
// The same path in the encoding of the "System" font (the unconverted one where the host cannot
// convert it): the text the 8-bit file functions take.
StringRef SystemPathFromFolderItem(REALfolderItem item, bool *namesNoFile = nullptr);
// The string's UTF-16 form in global memory, ending in zero bytes; empty where the host cannot
// convert it.
GlobalBlock WidePathFromString(REALstring s);
// Whether the system takes the path for a device rather than a file (NUL, COM1, CONOUT$,
// "\\.\pipe\x"...). Decided from the name, before anything is opened: opening a serial port
// already changes its control lines.
bool NamesDevice(const char *path);
bool NamesDevice(const WCHAR *path);
// `file` where it is a disk file (or no handle: 0, INVALID_HANDLE_VALUE); any other handle, of a
// device, pipe or console, is closed and INVALID_HANDLE_VALUE given in its place.
HANDLE KeepDiskFile(HANDLE file);

// ---- System functions by name (libraryfunctions.cpp) ----
void *GetLibraryFunction(const char *library, const char *function);
HANDLE CreateFileWide(LPCWSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                      DWORD disposition, DWORD flags, HANDLE templateFile);
