// The host emulator: a stand-in for the REALbasic host that loads plug-in DLLs, keeps their
// registrations, makes host objects and strings, calls registered functions and counts references.
// Host is the facade; its parts: model.h (what was registered), call.h (calls with word arrays),
// recordstore.h (the live records and their data), entries.cpp (what plug-ins reach through the
// resolver), registrations.cpp (loading and reading the records), access.cpp (properties).
#pragma once

#include "call.h"
#include "model.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace zrk {

class RecordStore;
struct Record;

class Host {
public:
    static constexpr double kDefaultVersion = 2006.0;
    explicit Host(double version = kDefaultVersion);  // becomes the current host
    ~Host();
    Host(const Host &) = delete;
    Host &operator=(const Host &) = delete;
    static Host &Current();
    static Host *Active();  // the current host, nullptr when there is none

    // ---- Resolver ----
    void *Resolve(const char *name);  // what a plug-in asking for the entry `name` is handed
    void SetVersion(double v) { version_ = v; }
    double Version() const { return version_; }
    void RemoveEntry(const std::string &name) { removed_.insert(name); }
    void RestoreEntry(const std::string &name) { removed_.erase(name); }
    const std::vector<std::string> &AskedEntries() const { return asked_; }
    // The entries a plug-in asked for that this host does not offer (not those a test removed),
    // each once, in the order first asked: a plug-in built for the real host may want more.
    const std::vector<std::string> &UnofferedEntries() const { return unoffered_; }
    int registeredVersion = 0;  // what RegisterPluginVersion received (0: never called)

    // ---- Loading ----
    // The file `dllPath` names loaded (a relative name against the current folder, never searched
    // for), then REALPluginMain; nullptr when that cannot be done, with Error() saying why in one
    // form ("cannot load X.dll: ...").
    Plugin *Load(const std::string &dllPath);
    void Unload(Plugin *p);  // FreeLibrary; its classes are forgotten
    const std::string &Error() const { return error_; }
    const std::vector<std::unique_ptr<Plugin>> &Plugins() const { return plugins_; }

    // ---- Registry ----
    const ClassInfo *FindClass(const std::string &name) const;  // plug-in or host class
    const ClassInfo *FindExtension(const std::string &hostClass) const;
    // A class method or computed property of `cls` (or its superclasses), by exact declaration.
    const MethodInfo *FindMethod(const std::string &cls, const std::string &declaration) const;
    // A method of a class extension of `hostClass`, by exact declaration.
    const MethodInfo *FindExtensionMethod(const std::string &hostClass, const std::string &declaration) const;
    const MethodInfo *FindGlobal(const std::string &declaration) const;
    const PropertyInfo *FindProperty(const std::string &cls, const std::string &name) const;
    const ClassInfo *ClassOf(REALobject o) const;  // nullptr for unknown references

    // ---- Making host values (each carries one reference the test owns) ----
    REALobject NewInstance(const std::string &className);  // what PluginNewInstance does
    REALobject NewInstance(const ClassInfo *cls);          // the same, the class already found
    REALstring NewString(const std::string &bytes, uint32_t encoding = kEncodingUTF8);
    // Appends `length` bytes to `s` in its own buffer, which grows with room to spare, and tags it
    // `encoding`: what `s = s + t` may do when the variable holds the only reference. False, and
    // nothing changed, when anyone else holds the record (its count is not 1), `s` is not a live
    // string of the host's own buffer, the buffer is guarded, or memory runs out. A plug-in that
    // kept a pointer into the old buffer without a reference may find it moved.
    bool AppendToString(REALstring s, const void *bytes, size_t length, uint32_t encoding);
    REALstring NewString(const char *bytes, size_t n, uint32_t encoding);  // n below 2^31
    REALmemoryBlock NewMemoryBlock(int size);                              // zero-filled
    REALmemoryBlock NewMemoryBlock(const std::string &bytes);
    REALmemoryBlock BlockOver(const void *data);            // size -1, data not owned
    REALfolderItem NewFolderItem(const std::string &path);  // Windows path, byte for byte
    REALfolderItem NewFolderItemWithoutPath();              // REALpathFromFolderItem gives nil
    // The encoding REALpathFromFolderItem tags paths with; a host may hand them in another than
    // the system's own.
    uint32_t pathEncoding = kEncodingWindowsLatin1;
    REALpicture NewPicture(int width, int height);  // 32-bit DIB section, zero-filled
    REALgraphics GraphicsOf(REALpicture picture);   // new reference

    // ---- Reading host values ----
    static std::string Text(REALstring s);  // "" for nil
    static uint32_t Encoding(REALstring s);
    int32_t RefCount(const void *ref) const;  // -1 for a dead or unknown reference
    bool IsLive(const void *ref) const;
    bool IsString(const void *ref) const;  // a live string
    std::string PathOf(REALfolderItem item) const;
    void *BlockData(REALmemoryBlock b) const;
    int BlockSize(REALmemoryBlock b) const;
    // What a block may do with n bytes at offset from its data. One that records its size reaches
    // that far. One of unknown size reaches into the live record (its own bytes, string buffer or
    // block data) that held its data when it was first used over it, while that record lives
    // (Freed after). It reads a string's closing zero but does not write it (Outside), nor a
    // record's head (a string's whole record, an object's header: HostWords). Over memory in no
    // record it reads what the system lets be read and writes nothing (NoRecord).
    enum class Reach { Yes, Outside, Freed, HostWords, NoRecord };
    Reach BlockReach(REALmemoryBlock b, size_t offset, size_t n, bool write) const;
    bool BlockReaches(REALmemoryBlock b, size_t offset, size_t n, bool write) const;  // Reach::Yes
    std::string BlockBytes(REALmemoryBlock b) const;                                  // "" for size <= 0
    uint32_t Pixel(REALpicture picture, int x, int y) const;                          // 0x00RRGGBB
    const uint32_t *PixelBits(REALpicture picture, int *width = nullptr, int *height = nullptr) const;
    HDC DCOf(REALgraphics g) const;

    // A reference a plug-in handed to the caller (`part` of `member`: "the result", "a byref
    // argument"): `ref` when it is nil or a live string (`string`) or live object; otherwise nil,
    // the broken rule recorded ("member: part is an object, not a string"), and a live reference
    // of the other sort, the caller's all the same, released.
    void *Handed(void *ref, bool string, const std::string &member, const char *part);

    // ---- Reference counting, as a host does ----
    void Lock(const void *ref);
    void Release(const void *ref);  // string or object; nil is ignored

    // ---- Leak accounting ----
    uint64_t Mark() const;
    // The references made after `mark` that are still alive, one line each; "" when none.
    std::string LiveSince(uint64_t mark) const;
    size_t LiveCount() const;

    // ---- Calling registered functions (the words laid out by call.h) ----
    // R: void, bool (low byte), int32_t/uint32_t, double, int64_t, or any pointer type.
    template <class R, class... A> R Call(const void *fn, A... args) { return CallFunction<R>(fn, args...); }
    // A class method (or computed-property getter) found by `FindMethod` on the object's class.
    template <class R, class... A> R CallMethod(REALobject self, const std::string &decl, A... args) {
        return Call<R>(MethodFunction(ClassOf(self), decl), self, args...);
    }
    // A class-extension method of the host class of `self` ("folderitem", "window", ...).
    template <class R, class... A>
    R CallExtension(const std::string &hostClass, REALobject self, const std::string &decl, A... args) {
        const MethodInfo *m = FindExtensionMethod(hostClass, decl);
        return Call<R>(Need(m, hostClass + "." + decl), self, args...);
    }
    template <class R, class... A> R CallGlobal(const std::string &decl, A... args) {
        return Call<R>(Need(FindGlobal(decl), decl), args...);
    }
    // Computed-property setter: the instance, any declared parameters, then the value.
    template <class... A> void SetComputed(REALobject self, const std::string &decl, A... args) {
        const MethodInfo *m = FindMethodOrNull(ClassOf(self), decl);
        Call<void>(Need(m ? m->setter : nullptr, decl + " (setter)"), self, args...);
    }

    // ---- Properties (PropertyDefinitions), through function or standard accessor ----
    // Reference results (String, Folderitem) carry one reference the caller releases; a field or
    // getter that gives anything but a live string (String) or object (the others) gives nil, and
    // the broken rule is recorded.
    int32_t GetInt(REALobject o, const std::string &prop);  // Integer, Color
    bool GetBool(REALobject o, const std::string &prop);
    double GetDouble(REALobject o, const std::string &prop);
    REALstring GetString(REALobject o, const std::string &prop);
    REALobject GetObject(REALobject o, const std::string &prop);  // Folderitem
    void SetInt(REALobject o, const std::string &prop, int32_t v);
    void SetBool(REALobject o, const std::string &prop, bool v);
    void SetDouble(REALobject o, const std::string &prop, double v);
    void SetString(REALobject o, const std::string &prop, REALstring v);  // borrowed
    void SetObject(REALobject o, const std::string &prop, REALobject v);  // borrowed
    bool HasSetter(REALobject o, const std::string &prop);
    // The same with the property as registered, found once by the caller.
    int32_t GetInt(REALobject o, const PropertyInfo &p);
    bool GetBool(REALobject o, const PropertyInfo &p);
    double GetDouble(REALobject o, const PropertyInfo &p);
    REALstring GetString(REALobject o, const PropertyInfo &p);
    REALobject GetObject(REALobject o, const PropertyInfo &p);
    void SetInt(REALobject o, const PropertyInfo &p, int32_t v);
    void SetBool(REALobject o, const PropertyInfo &p, bool v);
    void SetDouble(REALobject o, const PropertyInfo &p, double v);
    void SetString(REALobject o, const PropertyInfo &p, REALstring v);
    void SetObject(REALobject o, const PropertyInfo &p, REALobject v);

    // ---- Yields and other host events ----
    std::function<void()> onYield;  // called by REALYieldToRB
    // ---- Watching references (zrkhost run --trace) ----
    // Told of every reference made (+1), locked (+1) or released (-1) while it is set.
    std::function<void(const void *ref, int delta)> onReference;
    // What a live reference is, as LiveSince names it ("string "abc"", "object ProbeZRK").
    std::string Describe(const void *ref) const;
    int yieldCount = 0;
    int enterMoviesCount = 0;

    // ---- Fault injection: the nth later call (1 = next) of an allocating entry fails ----
    // The entries FailCall can make fail, by their exact names.
    static const std::vector<std::string> &FailingEntries();
    void FailCall(const std::string &entry, int nth = 1);
    void ClearFaults() { faults_.clear(); }
    // The calls of `entry` left until the one that fails (1: the next); 0 when none is set to.
    int CallsBeforeFault(const std::string &entry) const;
    // Guarded mode: every string buffer and memory block data handed out afterwards ends flush
    // against a no-access page.
    void SetGuarded(bool on);
    // What the guard page at `address` follows ("3 bytes past the end of the data of a memory
    // block of 16 bytes"); "" when `address` is not on a guard page.
    std::string GuardHit(const void *address) const;

    // Violations noticed while the plug-ins called in (bad references, forbidden entries).
    std::vector<std::string> violations;

    // ---- Records a plug-in broke (integrity.cpp) ----
    // A record whose head words (a string's buffer address and length, an object's reference
    // count, class, a block's data address and size) a call overwrote: the call ("TwiceZRK(n as
    // Integer) as Integer", "the destructor of CounterZRK") and which words of what record
    // ("the data address and size of a memory block record"). The host put the words back.
    struct BrokenRecord {
        std::string call, what;
    };
    std::vector<BrokenRecord> brokenRecords;
    // Checks every live record after the call of `fn`; each broken one is noted and put back.
    // CallWords runs it for the current host after every call it makes.
    void CheckRecords(const void *fn);
    static void AfterCall(const void *fn);
    // Strings are checked only once a plug-in may know them: made while a plug-in call is in
    // progress, or handed to one (Expose: an argument, a field; or passed to a host entry). The
    // strings a script makes and keeps to itself then cost the check nothing.
    void WatchHandedStringsOnly();
    void Expose(const void *ref);
    // The registered function at `fn` as a script author knows it; its module and offset when no
    // class or global registered it.
    std::string NameOf(const void *fn) const;

private:
    // The host entries a plug-in reaches through the resolver (entries.cpp).
    friend struct Entries;

    // Registration (registrations.cpp)
    void Register(REALclassDefinition *def, bool extension);
    void RegisterGlobal(const REALmethodDefinition *def);
    std::string ReadClass(REALclassDefinition *def, bool extension, ClassInfo &info) const;
    std::string PlaceClass(ClassInfo &info) const;
    bool ShortMethods() const;
    void Keep(std::unique_ptr<ClassInfo> info);
    void RegistrationFailed(const std::string &what);

    // Making and freeing records (host.cpp)
    Record *Find(const void *ref) const;
    Record *FindKind(const void *ref, RefKind kind) const;
    REALstring MakeString(const void *bytes, int length, uint32_t encoding);
    REALobject MakeObject(const ClassInfo *cls);
    REALmemoryBlock MakeBlock(int size, const void *external);
    REALfolderItem MakeFolderItem(const char *path);
    REALpicture MakePicture(int width, int height);
    REALgraphics MakeGraphics(REALpicture picture);
    void Destroy(Record *r);
    void Over(Record &block, const void *data) const;
    static Reach Within(const Record &r, const char *at, size_t n, bool write);
    void NoteBroken(Record &r, const void *fn);
    void StoreReferences(Record *r);
    int RefOffset() const;

    bool ShouldFail(const char *entry);
    void Violation(const std::string &what);
    const void *MethodFunction(const ClassInfo *cls, const std::string &decl) const;
    const MethodInfo *FindMethodOrNull(const ClassInfo *cls, const std::string &decl) const;
    const void *Need(const void *fn, const std::string &what) const;
    const void *Need(const MethodInfo *m, const std::string &what) const {
        return Need(m ? m->function : nullptr, what);
    }
    const PropertyInfo *NeedProperty(REALobject o, const std::string &prop);
    char *FieldOf(REALobject o, const PropertyInfo &p);
    char *SetterField(REALobject o, const PropertyInfo &p);
    bool LiveAs(const void *ref, bool string) const;         // a live string, or a live object
    std::string Misfit(const void *ref, bool string) const;  // what it is instead

    double version_;
    std::set<std::string> removed_;
    std::vector<std::string> asked_;
    std::vector<std::string> unoffered_;
    std::string error_;
    std::vector<std::unique_ptr<Plugin>> plugins_, retiredPlugins_;
    std::vector<std::unique_ptr<ClassInfo>> classes_;
    std::map<std::string, int> faults_;  // entry -> calls left before it fails
    std::unique_ptr<RecordStore> records_;
    Plugin *loading_ = nullptr;
    Host *previous_ = nullptr;
};

// Directory of the running executable, with a trailing backslash.
std::string ExeDir();
bool IsFolder(const std::string &path);
// Every *.dll in `folder`, by name.
std::vector<std::string> DllsIn(std::string folder);
// Where zrkhost finds the plug-ins when none is named (with a trailing backslash): the Plugins
// folder beside the executable when there is one, else the executable's own folder.
std::string DefaultPluginFolder();
// The test build of a plug-in (next to the test executable) and its shipped build (dist/).
std::string TestPluginPath(
    const std::string &library);  // "ZRKRamStreamPlugin" -> ...\ZRKRamStreamPlugin_test.dll
std::string ShippedPluginPath(const std::string &library);  // ...\dist\ZRKRamStreamPlugin.dll

}  // namespace zrk
