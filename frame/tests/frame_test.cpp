// The frame through a small plug-in: entry, registration by host version, entry stubs, helpers.
#include "testing.h"

#include <cmath>
#include <string>
#include <vector>

using zrk::Host;
using zrk::MethodInfo;
using zrk::Registration;

namespace {

class FrameTest : public zrk::PluginTest {
protected:
    FrameTest() : PluginTest("ZRKSamplePlugin") {}
    // Fresh library and host for scenarios set up before loading.
    zrk::Plugin *LoadFresh(Host &h) { return h.Load(zrk::TestPluginPath("ZRKSamplePlugin")); }
};

TEST_F(FrameTest, RegistersInOrderAndAnnouncesVersion9) {
    EXPECT_EQ(host().registeredVersion, 9);
    ASSERT_EQ(plugin->registrations.size(), 9u);
    EXPECT_EQ(plugin->registrations[0].cls->name, "SampleZRK");
    EXPECT_EQ(plugin->registrations[1].cls->name, "SubSampleZRK");
    EXPECT_EQ(plugin->registrations[1].cls->superName, "SampleZRK");
    EXPECT_EQ(plugin->registrations[2].kind, Registration::Extension);
    EXPECT_EQ(plugin->registrations[3].global.declaration,
              "SampleBlockZRK(s as String, n as Integer) as MemoryBlock");
    for (const std::string &e : host().AskedEntries()) {
        EXPECT_NE(e, "PluginRegisterModule");
        EXPECT_NE(e, "PluginRegisterControl");
    }
}

// Which method-record form each host version receives.
TEST(FrameVersions, OldHostsGetShortRecordsEqualToTheFirstThreeWords) {
    struct Row {
        double version;
        bool shortForm;
    } rows[] = {{2006.0, false}, {5.9, false}, {6.0, false}, {5.8, true}, {0.0, true}, {5.89999, true}};
    for (const Row &row : rows) {
        SCOPED_TRACE("host version " + std::to_string(row.version));
        Host h(row.version);
        zrk::Plugin *p = h.Load(zrk::TestPluginPath("ZRKSamplePlugin"));
        ASSERT_NE(p, nullptr) << h.Error();
        ASSERT_TRUE(p->errors.empty()) << p->errors.front();
        const zrk::ClassInfo *cls = p->registrations[0].cls;
        ASSERT_EQ(cls->methods.size(), 6u);
        const uint32_t *shortTable = static_cast<const uint32_t *>(cls->methodTable);
        const uint32_t *full = static_cast<const uint32_t *>(cls->methods[0].record);
        if (row.shortForm) {
            // A new table: 12-byte records with function, setter and declaration of each method.
            for (size_t i = 0; i < 6; i++) {
                const MethodInfo &m = cls->methods[i];
                EXPECT_EQ(shortTable + 3 * i, m.record);
                EXPECT_EQ(uintptr_t(shortTable[3 * i]), uintptr_t(m.function));
            }
            EXPECT_EQ(cls->methods[4].declaration, "Echo(s as String) as String");
            EXPECT_EQ(cls->methods[4].flags, 0u);
            EXPECT_EQ(cls->methods[3].function, nullptr);  // write-only computed property kept
            EXPECT_NE(cls->methods[3].setter, nullptr);
            EXPECT_EQ(p->registrations[1].cls->methods.size(), 0u);
        } else {
            EXPECT_EQ(full, shortTable);
            EXPECT_EQ(cls->methods[4].flags, 4u);
        }
        // Methods still work in either form.
        REALobject o = h.NewInstance("SampleZRK");
        EXPECT_DOUBLE_EQ(h.CallMethod<double>(o, "Add(a as Integer, b as Double) as Double", 2, 0.5), 2.5);
        h.Release(o);
    }
}

TEST(FrameVersions, HostWithoutVersionEntryIsTreatedAsOld) {
    Host h;
    h.RemoveEntry("REALGetRBVersion");
    zrk::Plugin *p = h.Load(zrk::TestPluginPath("ZRKSamplePlugin"));
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(p->errors.empty()) << p->errors.front();
    const zrk::ClassInfo *cls = p->registrations[0].cls;
    ASSERT_TRUE(cls->shortMethods);
    ASSERT_EQ(cls->methods.size(), 6u);
    EXPECT_EQ(cls->methods[1].declaration, "Negate(b as Boolean) as Boolean");
    EXPECT_EQ(cls->methods[5].declaration, "DataOffset as Integer");
    REALobject o = h.NewInstance("SampleZRK");
    EXPECT_FALSE(h.CallMethod<bool>(o, "Negate(b as Boolean) as Boolean", true));
    h.Release(o);
}

TEST(FrameEntries, MissingRegistrationEntriesDropOnlyTheirRecords) {
    struct Row {
        const char *entry;
        size_t classes, extensions, globals;
    } rows[] = {
        {"RegisterPluginVersion", 2, 1, 6},
        {"PluginRegisterClass", 0, 1, 6},
        {"PluginRegisterClassExtension", 2, 0, 6},
        {"PluginRegisterMethod", 2, 1, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.entry);
        Host h;
        h.RemoveEntry(row.entry);
        zrk::Plugin *p = h.Load(zrk::TestPluginPath("ZRKSamplePlugin"));
        ASSERT_NE(p, nullptr);
        size_t counts[3] = {};
        for (const Registration &r : p->registrations) counts[r.kind]++;
        EXPECT_EQ(counts[Registration::Class], row.classes);
        EXPECT_EQ(counts[Registration::Extension], row.extensions);
        EXPECT_EQ(counts[Registration::Global], row.globals);
    }
}

TEST_F(FrameTest, StubOfAMissingEntryAnswersNilAndBindsLater) {
    Reload();  // fresh stubs, nothing bound yet
    REALobject o = host().NewInstance("SampleZRK");
    REALstring s = host().NewString("abc");
    host().RemoveEntry("REALBuildString");
    EXPECT_EQ(host().CallMethod<REALstring>(o, "Echo(s as String) as String", s), nullptr);
    host().RestoreEntry("REALBuildString");
    REALstring echo = host().CallMethod<REALstring>(o, "Echo(s as String) as String", s);
    EXPECT_EQ(Host::Text(echo), "abc");
    EXPECT_EQ(Host::Encoding(echo), uint32_t(kEncodingRaw));
    host().Release(echo);
    host().Release(s);
    host().Release(o);
}

TEST_F(FrameTest, InstanceDataAndCallingForms) {
    REALobject o = host().NewInstance("SampleZRK");
    EXPECT_EQ(host().GetInt(o, "Count"), 7);  // the constructor ran on a zero-filled block
    host().SetInt(o, "Twice", 21);            // PropertyDefinition setter: instance, ignored word, value
    EXPECT_EQ(host().GetInt(o, "Twice"), 42);
    EXPECT_DOUBLE_EQ(host().GetDouble(o, "Ratio"), 1.75);
    host().SetComputed(o, "Value as Integer", -5);  // computed setter: instance, value
    EXPECT_EQ(host().CallMethod<int32_t>(o, "Value as Integer"), -5);
    EXPECT_TRUE(host().CallMethod<bool>(o, "Negate(b as Boolean) as Boolean", false));
    EXPECT_FALSE(host().CallMethod<bool>(o, "Negate(b as Boolean) as Boolean", true));
    // A subclass without data uses its base's block at the base's offset.
    REALobject sub = host().NewInstance("SubSampleZRK");
    EXPECT_EQ(host().GetInt(sub, "Count"), 7);
    EXPECT_EQ(host().CallMethod<int32_t>(sub, "DataOffset as Integer"),
              int32_t(plugin->registrations[0].cls->def->dataOffset));
    EXPECT_EQ(plugin->registrations[1].cls->def->dataOffset, plugin->registrations[0].cls->def->dataOffset);
    host().Release(sub);
    host().Release(o);
}

TEST_F(FrameTest, StandardStringSetterKeepsReferencesBalanced) {
    REALobject o = host().NewInstance("SampleZRK");
    REALstring a = host().NewString("first"), b = host().NewString("second");
    host().SetString(o, "Name", a);
    EXPECT_EQ(host().RefCount(a), 2);
    host().SetString(o, "Name", b);
    EXPECT_EQ(host().RefCount(a), 1);
    REALstring got = host().GetString(o, "Name");
    EXPECT_EQ(Host::Text(got), "second");
    host().Release(got);
    host().Release(a);
    host().Release(b);
    host().Release(o);  // the destructor drops the field's reference
}

TEST_F(FrameTest, MemoryBlockFromBytes) {
    REALstring s = host().NewString("hello");
    struct Row {
        int32_t n;
        bool made;
    } rows[] = {{5, true}, {2, true}, {0, false}, {-1, false}};
    for (const Row &row : rows) {
        SCOPED_TRACE("length " + std::to_string(row.n));
        // A pending fault shows whether the host was asked for a block at all.
        host().FailCall("newMemoryBlock", 2);
        REALmemoryBlock b = host().CallGlobal<REALmemoryBlock>(
            "SampleBlockZRK(s as String, n as Integer) as MemoryBlock", s, row.n);
        EXPECT_EQ(b != nullptr, row.made);
        if (b) {
            EXPECT_EQ(host().BlockBytes(b), std::string("hello").substr(0, size_t(row.n)));
        }
        host().Release(b);
        REALmemoryBlock next = host().CallGlobal<REALmemoryBlock>(
            "SampleBlockZRK(s as String, n as Integer) as MemoryBlock", s, 1);
        EXPECT_EQ(next == nullptr, row.made)
            << "the fault fell on the second request only if the first asked";
        host().Release(next);
        host().ClearFaults();
    }
    EXPECT_EQ(host().CallGlobal<REALmemoryBlock>("SampleBlockZRK(s as String, n as Integer) as MemoryBlock",
                                                 nullptr, 3),
              nullptr);
    host().FailCall("newMemoryBlock");
    EXPECT_EQ(
        host().CallGlobal<REALmemoryBlock>("SampleBlockZRK(s as String, n as Integer) as MemoryBlock", s, 3),
        nullptr);
    host().Release(s);
}

// The allocator handed to GlobalBlock: every call seen, allocations failed on demand.
struct HeapCall {
    UINT flags;
    SIZE_T bytes;
};
std::vector<HeapCall> gHeapAllocs;
std::vector<HGLOBAL> gHeapFrees;
bool gHeapFails = false;

HGLOBAL WINAPI WatchedAlloc(UINT flags, SIZE_T bytes) {
    gHeapAllocs.push_back({flags, bytes});
    return gHeapFails ? nullptr : GlobalAlloc(flags, bytes);
}
HGLOBAL WINAPI WatchedFree(HGLOBAL memory) {
    gHeapFrees.push_back(memory);
    return GlobalFree(memory);
}

TEST_F(FrameTest, GlobalBlockTakesAndFreesThroughTheGivenAllocator) {
    struct Row {
        const char *name;
        SIZE_T bytes;
        bool fails;
    } rows[] = {{"one byte", 1, false}, {"a page and a bit", 4097, false}, {"failed allocation", 64, true}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        gHeapAllocs.clear();
        gHeapFrees.clear();
        gHeapFails = row.fails;
        void *seen = nullptr;
        {
            GlobalBlock block(row.bytes, WatchedAlloc, WatchedFree);
            seen = block.as();
            EXPECT_EQ(bool(block), !row.fails);
            ASSERT_EQ(gHeapAllocs.size(), 1u);
            EXPECT_EQ(gHeapAllocs[0].flags, UINT(GMEM_ZEROINIT));
            EXPECT_EQ(gHeapAllocs[0].bytes, row.bytes);
            if (block) {
                EXPECT_EQ(std::string(block.as<char>(), row.bytes), std::string(row.bytes, '\0'));
            }
            EXPECT_TRUE(gHeapFrees.empty()) << "freed while still held";
        }
        EXPECT_EQ(gHeapFrees, row.fails ? std::vector<HGLOBAL>{} : std::vector<HGLOBAL>{seen});
    }
    gHeapFails = false;
}

TEST_F(FrameTest, AdoptedGlobalMemoryIsFreedThroughTheGivenFunction) {
    gHeapAllocs.clear();
    gHeapFrees.clear();
    void *memory = GlobalAlloc(GMEM_ZEROINIT, 16);
    ASSERT_NE(memory, nullptr);
    {
        GlobalBlock block = GlobalBlock::Adopt(memory, WatchedFree);
        EXPECT_EQ(block.as(), memory);
    }
    EXPECT_EQ(gHeapFrees, std::vector<HGLOBAL>{memory});
    gHeapFrees.clear();
    {
        GlobalBlock empty = GlobalBlock::Adopt(nullptr, WatchedFree);
        EXPECT_FALSE(empty);
    }
    EXPECT_TRUE(gHeapFrees.empty()) << "nothing to free";
    EXPECT_TRUE(gHeapAllocs.empty());
}

TEST_F(FrameTest, StringFromBytes) {
    REALstring s = host().NewString("bytes");
    const char *decl = "SampleStringZRK(s as String, n as Integer, e as Integer) as String";
    EXPECT_EQ(host().CallGlobal<REALstring>(decl, s, 0, 0), nullptr);
    EXPECT_EQ(host().CallGlobal<REALstring>(decl, s, -3, 0), nullptr);
    EXPECT_EQ(host().CallGlobal<REALstring>(decl, nullptr, 3, 0), nullptr);
    REALstring t = host().CallGlobal<REALstring>(decl, s, 3, int32_t(kEncodingUTF8));
    EXPECT_EQ(Host::Text(t), "byt");
    EXPECT_EQ(Host::Encoding(t), uint32_t(kEncodingUTF8));
    EXPECT_EQ(host().RefCount(t), 1);
    host().Release(t);
    host().Release(s);
}

TEST_F(FrameTest, SystemPathFromFolderItem) {
    REALfolderItem item = host().NewFolderItem("C:\\caf\xe9\\x.txt");
    REALobject sample = host().NewInstance("SampleZRK");
    REALstring p = host().CallExtension<REALstring>("folderitem", item, "SamplePathZRK as String");
    EXPECT_EQ(Host::Text(p), "C:\\caf\xe9\\x.txt");
    EXPECT_EQ(Host::Encoding(p), uint32_t(kEncodingWindowsLatin1));
    host().Release(p);
    // The conversion fails: the unconverted path comes back with its one reference.
    host().FailCall("REALConvertString");
    p = host().CallExtension<REALstring>("folderitem", item, "SamplePathZRK as String");
    EXPECT_EQ(Host::Text(p), "C:\\caf\xe9\\x.txt");
    EXPECT_EQ(host().RefCount(p), 1);
    host().Release(p);
    host().FailCall("REALpathFromFolderItem");
    EXPECT_EQ(host().CallExtension<REALstring>("folderitem", item, "SamplePathZRK as String"), nullptr);
    REALfolderItem none = host().NewFolderItemWithoutPath();
    EXPECT_EQ(host().CallExtension<REALstring>("folderitem", none, "SamplePathZRK as String"), nullptr);
    EXPECT_EQ(host().CallExtension<REALstring>("folderitem", nullptr, "SamplePathZRK as String"), nullptr);
    host().Release(none);
    host().Release(item);
    host().Release(sample);
}

TEST_F(FrameTest, WidePathFromString) {
    struct Row {
        const char *utf8;
        std::string wide;
    } rows[] = {
        {"", std::string(4, '\0')},
        {"ab", std::string("a\0b\0\0\0\0\0", 8)},
        {"\xc3\xa9", std::string("\xe9\0\0\0\0\0", 6)},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.utf8);
        REALstring s = host().NewString(row.utf8);
        REALmemoryBlock b =
            host().CallGlobal<REALmemoryBlock>("SampleWideZRK(s as String) as MemoryBlock", s);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(host().BlockBytes(b).substr(0, row.wide.size()), row.wide);
        host().Release(b);
        host().Release(s);
    }
    REALstring raw = host().NewString("x", kEncodingRaw);  // no characters to convert
    EXPECT_EQ(host().CallGlobal<REALmemoryBlock>("SampleWideZRK(s as String) as MemoryBlock", raw), nullptr);
    host().Release(raw);
}

TEST_F(FrameTest, GetLibraryFunctionAndCreateFileWide) {
    const char *decl = "SampleFunctionZRK(lib as String, name as String) as Integer";
    REALstring k = host().NewString("KERNEL32"), f = host().NewString("GetTickCount");
    REALstring nolib = host().NewString("no-such-library-zrk.dll"),
               nofn = host().NewString("NoSuchFunctionZRK");
    EXPECT_EQ(host().CallGlobal<int32_t>(decl, k, f),
              int32_t(uintptr_t(GetProcAddress(GetModuleHandleA("KERNEL32"), "GetTickCount"))));
    EXPECT_EQ(host().CallGlobal<int32_t>(decl, k, nofn), 0);
    EXPECT_EQ(host().CallGlobal<int32_t>(decl, nolib, f), 0);

    zrk::TempFolder temp("frame-wide");
    ASSERT_TRUE(temp.made());
    const std::string dir = temp.path() + "\\";
    std::string path = dir + "zrk-frame-\xc3\xa9.tmp";
    REALstring p = host().NewString(path);
    EXPECT_TRUE(host().CallGlobal<bool>("SampleCreateZRK(path as String) as Boolean", p));
    std::wstring wide;
    for (char c : dir) wide += wchar_t((unsigned char)c);
    wide += L"zrk-frame-\u00e9.tmp";
    EXPECT_NE(GetFileAttributesW(wide.c_str()), INVALID_FILE_ATTRIBUTES);
    DeleteFileW(wide.c_str());
    for (REALstring s : {k, f, nolib, nofn, p}) host().Release(s);
}

// A library not yet loaded is taken by bare name from the system folder only, and by path only
// when the path is absolute: a copy planted in the current folder is never loaded.
TEST_F(FrameTest, GetLibraryFunctionLoadsOnlyFromTrustedPlaces) {
    zrk::TempFolder temp("frame-planted");
    ASSERT_TRUE(temp.made());
    ASSERT_TRUE(CreateDirectoryA(temp.Path("sub").c_str(), nullptr));
    const std::string planted = temp.Path("zrk-planted.dll");
    const std::string source = zrk::TestPluginPath("ZRKSamplePlugin");
    ASSERT_TRUE(CopyFileA(source.c_str(), planted.c_str(), TRUE));
    ASSERT_TRUE(CopyFileA(source.c_str(), temp.Path("sub\\zrk-planted.dll").c_str(), TRUE));
    char previous[MAX_PATH];
    ASSERT_NE(GetCurrentDirectoryA(MAX_PATH, previous), 0u);
    ASSERT_TRUE(SetCurrentDirectoryA(temp.path().c_str()));

    struct Row {
        std::string library;
        bool found;
    } rows[] = {
        {"zrk-planted.dll", false},
        {"zrk-planted", false},
        {".\\zrk-planted.dll", false},
        {"sub\\zrk-planted.dll", false},
        {"sub/zrk-planted.dll", false},
        // Relative to the current folder of that drive, which holds the planted copy.
        {temp.path().substr(0, 2) + "zrk-planted.dll", false},
        {planted, true},
    };
    const char *decl = "SampleFunctionZRK(lib as String, name as String) as Integer";
    REALstring entry = host().NewString("REALPluginMain");
    for (const Row &row : rows) {
        SCOPED_TRACE(row.library);
        REALstring library = host().NewString(row.library);
        int32_t address = host().CallGlobal<int32_t>(decl, library, entry);
        host().Release(library);
        HMODULE module = GetModuleHandleA("zrk-planted.dll");  // any copy, wherever it came from
        EXPECT_EQ(module != nullptr, row.found);
        EXPECT_EQ(address, row.found ? int32_t(uintptr_t(GetProcAddress(module, "REALPluginMain"))) : 0);
        if (module) FreeLibrary(module);  // lets the folder go
    }
    // Loaded by its absolute path, the module is found by its bare name too, as loaded already.
    REALstring absolute = host().NewString(planted), bare = host().NewString("zrk-planted.dll");
    int32_t byPath = host().CallGlobal<int32_t>(decl, absolute, entry);
    EXPECT_NE(byPath, 0);
    EXPECT_EQ(host().CallGlobal<int32_t>(decl, bare, entry), byPath) << "the loaded module by its bare name";
    if (HMODULE module = GetModuleHandleA("zrk-planted.dll")) FreeLibrary(module);
    host().Release(absolute);
    host().Release(bare);
    host().Release(entry);
    EXPECT_TRUE(SetCurrentDirectoryA(previous));
}

// A name that leaves the system folder is refused even where it leads to a real system library;
// a bare name that fills the path buffer to its last byte leaves no room for the terminator and
// is refused too, while one byte shorter loads.
TEST_F(FrameTest, GetLibraryFunctionKeepsBareNamesInsideTheSystemFolder) {
    char system[MAX_PATH];
    UINT n = GetSystemDirectoryA(system, MAX_PATH);
    ASSERT_GT(n, 0u);
    ASSERT_LT(n, UINT(MAX_PATH - 16));
    const std::string folder(system, n);
    ASSERT_NE(GetFileAttributesA((folder + "\\cabinet.dll").c_str()), INVALID_FILE_ATTRIBUTES);
    ASSERT_EQ(GetModuleHandleA("cabinet.dll"), nullptr) << "loaded before the test";
    // Names of MAX_PATH - n - 2 and MAX_PATH - n - 1 characters: the folder, a backslash, the
    // name and the terminator need MAX_PATH + 1 bytes for the second.
    auto Named = [](size_t length) { return std::string(length - 4, 'q') + ".dll"; };
    const std::string fits = Named(MAX_PATH - n - 2), full = Named(MAX_PATH - n - 1);
    const std::string source = zrk::TestPluginPath("ZRKSamplePlugin");
    bool copied = true;
    for (const std::string &name : {fits, full})
        copied = CopyFileA(source.c_str(), (folder + "\\" + name).c_str(), FALSE) && copied;
    if (!copied) {
        for (const std::string &name : {fits, full}) DeleteFileA((folder + "\\" + name).c_str());
        GTEST_SKIP() << "the system folder cannot be written here";
    }
    struct Row {
        const char *name;
        std::string library, function;
        bool found;
    } rows[] = {
        {"up and back into the system folder", "..\\system32\\cabinet.dll", "FDICreate", false},
        {"the same, with forward slashes", "../system32/cabinet.dll", "FDICreate", false},
        {"bare name one byte short of the buffer", fits, "REALPluginMain", true},
        {"bare name that fills the buffer", full, "REALPluginMain", false},
    };
    const char *decl = "SampleFunctionZRK(lib as String, name as String) as Integer";
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        REALstring library = host().NewString(row.library), function = host().NewString(row.function);
        EXPECT_EQ(host().CallGlobal<int32_t>(decl, library, function) != 0, row.found);
        // A refused name is not loaded at all.
        std::string module = row.library.substr(row.library.find_last_of("\\/") + 1);
        EXPECT_EQ(GetModuleHandleA(module.c_str()) != nullptr, row.found) << module << " loaded";
        host().Release(library);
        host().Release(function);
    }
    for (const std::string &name : {fits, full}) {
        if (HMODULE module = GetModuleHandleA(name.c_str())) FreeLibrary(module);
        EXPECT_TRUE(DeleteFileA((folder + "\\" + name).c_str())) << "left in the system folder";
    }
}

TEST_F(FrameTest, PluginNewInstanceByName) {
    const char *decl = "SampleNewZRK(name as String) as Object";
    struct Row {
        const char *name;
        bool made;
    } rows[] = {{"SampleZRK", true},
                {"SubSampleZRK", true},
                {"folderitem", true},
                {"NoSuchClass", false},
                {"", false}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        REALstring s = host().NewString(row.name);
        REALobject o = host().CallGlobal<REALobject>(decl, s);
        EXPECT_EQ(o != nullptr, row.made);
        if (o) {
            EXPECT_EQ(host().RefCount(o), 1);
        }
        host().Release(o);
        host().Release(s);
    }
    host().FailCall("PluginNewInstance");
    REALstring s = host().NewString("SampleZRK");
    EXPECT_EQ(host().CallGlobal<REALobject>(decl, s), nullptr);
    host().Release(s);
}

TEST_F(FrameTest, SystemTableExportOnlyInTestBuild) {
    ASSERT_NE(plugin->SystemTable(), nullptr);
    EXPECT_EQ(*plugin->Table<int32_t>(), 0x5A524B31);
}

// The frame's file helpers, through the second sample plug-in.
class FrameFileTest : public zrk::PluginTest {
protected:
    FrameFileTest() : PluginTest("ZRKFileSamplePlugin") {}
};

// The system would read such a path only up to the NUL, naming another file, and a device's name
// reaches the device: both path helpers drop such a path, and say that it names no file rather
// than that there is no path.
TEST_F(FrameFileTest, PathHoldingANulOrNamingADeviceNamesNoFile) {
    const struct {
        const char *name;
        std::string path;
        const char *expected;  // nullptr: nil
        int32_t status;
    } rows[] = {
        {"plain path", "C:\\dir\\y.txt", "C:\\dir\\y.txt", 1},
        {"NUL before a second extension", std::string("C:\\dir\\y.txt\0.evil", 18), nullptr, -1},
        {"NUL at the end", std::string("C:\\dir\\y.txt\0", 13), nullptr, -1},
        {"NUL first", std::string("\0C:\\dir", 7), nullptr, -1},
        {"nothing but a NUL", std::string("\0", 1), nullptr, -1},
        {"device", "NUL", nullptr, -1},
        {"device name in a folder", "C:\\dir\\com1.txt", nullptr, -1},
        {"pipe", "\\\\.\\pipe\\zrk-frame", nullptr, -1},
        {"pipe, \\\\?\\ form", "\\\\?\\pipe\\zrk-frame", nullptr, -1},
        {"file in the device namespace", "\\\\?\\C:\\dir\\y.txt", "\\\\?\\C:\\dir\\y.txt", 1},
        {"empty path", "", "", 1},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        REALfolderItem item = host().NewFolderItem(row.path);
        for (const char *decl : {"FilePathZRK as String", "FileRawPathZRK as String"}) {
            SCOPED_TRACE(decl);
            REALstring p = host().CallExtension<REALstring>("folderitem", item, decl);
            EXPECT_EQ(p != nullptr, row.expected != nullptr);
            if (p && row.expected) {
                EXPECT_EQ(Host::Text(p), row.expected);
            }
            host().Release(p);
        }
        EXPECT_EQ(host().CallExtension<int32_t>("folderitem", item, "FilePathStatusZRK as Integer"),
                  row.status);
        host().Release(item);
    }
    REALfolderItem none = host().NewFolderItemWithoutPath();
    EXPECT_EQ(host().CallExtension<int32_t>("folderitem", none, "FilePathStatusZRK as Integer"), 0);
    EXPECT_EQ(host().CallExtension<int32_t>("folderitem", nullptr, "FilePathStatusZRK as Integer"), 0);
    host().Release(none);
}

// What the system's full form of a name puts in the device namespace, read from the 8-bit text
// and from the wide form alike; nothing is opened to find out.
TEST_F(FrameFileTest, DeviceNamesAreKnownByTheirFullForm) {
    const struct {
        const char *path;
        bool device;
    } rows[] = {
        {"NUL", true},
        {"COM1", true},
        {"AUX", true},
        {"CONOUT$", true},
        {"LPT1:", true},
        {"C:\\no such folder\\com1.txt", true},  // in any folder, with any extension
        {"c:\\x\\Nul.", true},
        {"\\\\.\\pipe\\zrk-frame", true},
        {"\\\\.\\COM1", true},
        {"\\\\.\\C:", true},  // the volume, not a file on it
        {"//./nul", true},
        {"\\\\.\\C:\\dir\\y.txt", false},
        {"C:\\dir\\y.txt", false},
        {"C:\\dir\\COM10", false},
        {"C:\\dir\\nul-not.txt", false},
        {"y.txt", false},
        {"\\\\?\\C:\\dir\\y.txt", false},
        {"\\\\?\\c:\\dir\\y.txt", false},
        {"\\\\?\\pipe\\zrk-frame", true},  // left as it is by the full form, and no file
        {"//?/pipe/zrk-frame", true},
        {"\\\\?\\COM1", true},
        {"\\\\?\\nul", true},
        {"\\\\?\\GLOBALROOT\\Device\\Null", true},
        {"\\\\?\\C:", true},
        {"\\\\?\\C:dir", true},
        {"\\\\?\\UNC\\127.0.0.1\\share\\y.txt", false},
        {"\\\\?\\UNC\\127.0.0.1\\pipe\\zrk-frame", true},
        {"\\\\?\\UNC\\127.0.0.1\\MailSlot\\zrk-frame", true},
        {"\\\\?\\UNC\\127.0.0.1", true},
        {"\\\\?\\unc\\127.0.0.1\\share\\y.txt", false},
        {"\\\\?\\uncle\\y.txt", true},  // "UNC" only as a whole name
        {"\\\\?\\UNCshare\\y.txt", true},
        {"\\\\?\\Volume{01234567-89ab-cdef-0123-456789abcdef}\\y.txt", false},
        {"\\\\?\\Volume{01234567-89ab-cdef-0123-456789abcdef}", true},
        {"\\\\127.0.0.1\\share\\y.txt", false},
        {"\\\\127.0.0.1\\pipes\\y.txt", false},
        {"\\\\127.0.0.1\\pipe\\zrk-frame", true},
        {"//127.0.0.1/Pipe/zrk-frame", true},
        {"\\\\127.0.0.1\\mailslot\\zrk-frame", true},
        {"", false},
    };
    const char *decl = "FileDeviceZRK(path as String, wide as Boolean) as Boolean";
    for (const auto &row : rows) {
        SCOPED_TRACE(row.path);
        REALstring path = host().NewString(row.path);
        EXPECT_EQ(host().CallGlobal<bool>(decl, path, false), row.device) << "8-bit";
        EXPECT_EQ(host().CallGlobal<bool>(decl, path, true), row.device) << "wide";
        host().Release(path);
    }
    // Longer than any full path the system can form: left to the open.
    REALstring path = host().NewString("C:\\" + std::string(40000, 'a'));
    EXPECT_FALSE(host().CallGlobal<bool>(decl, path, false));
    EXPECT_FALSE(host().CallGlobal<bool>(decl, path, true));
    host().Release(path);
}

// A disk file's handle is kept; a device's, a pipe's or a console's is closed and refused.
TEST_F(FrameFileTest, OnlyDiskFileHandlesAreKept) {
    zrk::TempFolder temp("frame-disk");
    ASSERT_TRUE(temp.made());
    HANDLE file = CreateFileA(temp.Path("f.bin").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                              CREATE_ALWAYS, 0, nullptr);
    HANDLE device = CreateFileA("NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    ASSERT_TRUE(CreatePipe(&readEnd, &writeEnd, nullptr, 0));
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    ASSERT_NE(device, INVALID_HANDLE_VALUE);
    const struct {
        const char *name;
        HANDLE handle;
        bool kept;
    } rows[] = {
        {"disk file", file, true},
        {"NUL device", device, false},
        {"pipe", readEnd, false},
    };
    const char *decl = "FileKeepDiskZRK(handle as Integer) as Integer";
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        int32_t given = int32_t(uintptr_t(row.handle));
        int32_t got = host().CallGlobal<int32_t>(decl, given);
        EXPECT_EQ(got, row.kept ? given : -1);
        DWORD flags = 0;
        EXPECT_EQ(GetHandleInformation(row.handle, &flags) != 0, row.kept) << "handle still open";
    }
    EXPECT_EQ(host().CallGlobal<int32_t>(decl, int32_t(0)), 0);
    EXPECT_EQ(host().CallGlobal<int32_t>(decl, int32_t(-1)), -1);
    CloseHandle(file);
    CloseHandle(writeEnd);
}

}  // namespace
