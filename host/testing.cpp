// The registration checkers of testing.h (every field of what the host read against a table), and
// the temporary folders of the tests.
#include "testing.h"

#include <string>

namespace zrk {

Accessor AccessorOf(const void *accessor) {
    if (!accessor) return Accessor::None;
    return accessor == kStandardAccessor ? Accessor::Standard : Accessor::Function;
}

std::vector<ExpectedMethod> PlainMethods(std::initializer_list<const char *> declarations, uint32_t flags) {
    std::vector<ExpectedMethod> methods;
    for (const char *d : declarations) methods.push_back({d, true, false, flags});
    return methods;
}

void ExpectMethod(const MethodInfo &got, const ExpectedMethod &want) {
    EXPECT_EQ(want.declaration, got.declaration);
    EXPECT_EQ(want.function, got.function != nullptr);
    EXPECT_EQ(want.setter, got.setter != nullptr);
    EXPECT_EQ(want.flags, got.flags);
}

static void ExpectProperty(const PropertyInfo &got, const REALproperty &record,
                           const ExpectedProperty &want) {
    EXPECT_EQ(want.group, got.group);
    EXPECT_EQ(want.name, got.name);
    EXPECT_EQ(want.type, got.type);
    EXPECT_EQ(want.flags, got.flags);
    EXPECT_EQ(want.getter, AccessorOf(got.getter));
    EXPECT_EQ(want.setter, AccessorOf(got.setter));
    EXPECT_EQ(want.offset, got.offset);
    for (uint32_t word : record.reserved) EXPECT_EQ(0u, word);
}

void ExpectClass(const Registration &got, const ExpectedClass &want, bool shortMethods) {
    SCOPED_TRACE(want.name);
    ASSERT_EQ(want.kind, got.kind);
    ASSERT_NE(nullptr, got.cls);
    const ClassInfo &c = *got.cls;
    EXPECT_EQ(want.name, c.name);
    EXPECT_EQ(want.superName, c.superName);
    EXPECT_EQ(want.kind == Registration::Extension, c.extension);
    EXPECT_EQ(want.dataSize, c.dataSize);
    EXPECT_EQ(want.flags, c.flags);
    EXPECT_EQ(want.constructor, c.constructor != nullptr);
    EXPECT_EQ(want.destructor, c.destructor != nullptr);
    EXPECT_EQ(shortMethods, c.shortMethods);
    ASSERT_NE(nullptr, c.def);
    EXPECT_EQ(uint32_t(kInterfaceVersion), c.def->version);
    for (uint32_t word : c.def->reserved1) EXPECT_EQ(0u, word);
    for (uint32_t word : c.def->reserved2) EXPECT_EQ(0u, word);
    ASSERT_EQ(want.properties.size(), c.properties.size());
    for (size_t i = 0; i < want.properties.size(); i++) {
        SCOPED_TRACE("property " + std::to_string(i + 1) + " " + want.properties[i].name);
        ExpectProperty(c.properties[i], c.def->properties[i], want.properties[i]);
    }
    ASSERT_EQ(want.methods.size(), c.methods.size());
    for (size_t i = 0; i < want.methods.size(); i++) {
        SCOPED_TRACE("method " + std::to_string(i + 1) + " " + want.methods[i].declaration);
        ExpectMethod(c.methods[i], want.methods[i]);
    }
}

void ExpectRegistrations(const Plugin &plugin, const std::vector<ExpectedClass> &classes,
                         const std::vector<ExpectedMethod> &globals, bool shortMethods) {
    const std::vector<Registration> &regs = plugin.registrations;
    ASSERT_EQ(classes.size() + globals.size(), regs.size());
    for (size_t i = 0; i < classes.size(); i++) ExpectClass(regs[i], classes[i], shortMethods);
    for (size_t i = 0; i < globals.size(); i++) {
        const Registration &r = regs[classes.size() + i];
        SCOPED_TRACE("global " + std::to_string(i + 1) + " " + globals[i].declaration);
        ASSERT_EQ(Registration::Global, r.kind);
        ExpectMethod(r.global, globals[i]);
    }
}

// ---- Temporary folders ----

std::wstring LongPath(const std::string &path) {
    std::wstring wide(path.size(), L'\0');
    int n = MultiByteToWideChar(CP_ACP, 0, path.data(), int(path.size()), &wide[0], int(wide.size()));
    wide.resize(size_t(n > 0 ? n : 0));
    return L"\\\\?\\" + wide;
}

std::string UnixName(const std::wstring &path) {
    typedef char *(CDECL * UnixNameFn)(LPCWSTR);
    auto fn = reinterpret_cast<UnixNameFn>(
        reinterpret_cast<void *>(GetProcAddress(GetModuleHandleA("kernel32"), "wine_get_unix_file_name")));
    char *name = fn ? fn(path.c_str()) : nullptr;
    if (!name) return std::string();
    std::string out = name;
    HeapFree(GetProcessHeap(), 0, name);
    return out;
}

// Its process handle may signal before it has run: the callers wait for what it does to show.
void RunUnix(std::string command) {
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process;
    if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process))
        return;
    WaitForSingleObject(process.hProcess, 10000);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
}

static bool Gone(const std::wstring &path) {
    return GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES;
}

// A link whose target went first may no longer be listed at all; Wine's Unix side still sees it.
static bool RemoveUnlisted(const std::wstring &path) {
    std::string name = UnixName(path);
    if (name.empty()) return false;
    RunUnix("/bin/rm -rf \"" + name + "\"");
    for (int i = 0; i < 500 && !Gone(path); i++) Sleep(10);
    return Gone(path);
}

// A link goes, not what it points at (perhaps the tree itself).
static bool RemoveLink(const std::wstring &path) {
    if (RemoveDirectoryW(path.c_str()) || DeleteFileW(path.c_str())) return true;
    std::string name = UnixName(path);
    if (name.empty()) return false;
    RunUnix("/bin/rm -f \"" + name + "\"");
    for (int i = 0; i < 500 && !Gone(path); i++) Sleep(10);
    return Gone(path);
}

static void RemoveWideTree(const std::wstring &path, std::wstring &failed) {
    WIN32_FIND_DATAW e;
    HANDLE h = FindFirstFileW((path + L"\\*").c_str(), &e);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            std::wstring name = e.cFileName;
            if (name == L"." || name == L"..") continue;
            std::wstring child = path + L"\\" + name;
            SetFileAttributesW(child.c_str(), FILE_ATTRIBUTE_NORMAL);
            bool removed = true;
            if (e.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
                removed = RemoveLink(child);
            else if (e.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveWideTree(child, failed);
            else
                removed = DeleteFileW(child.c_str()) != 0;
            if (!removed && failed.empty()) failed = child;
        } while (FindNextFileW(h, &e));
        FindClose(h);
    }
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    bool gone = RemoveDirectoryW(path.c_str()) || Gone(path);
    // All that was listed went, yet the folder stays: it holds what Windows does not list.
    if (!gone && failed.empty()) gone = RemoveUnlisted(path);
    if (!gone && failed.empty()) failed = path;
}

std::string RemoveTree(const std::string &path) {
    std::wstring failed;
    RemoveWideTree(LongPath(path), failed);
    if (failed.empty()) return "";
    failed.erase(0, 4);  // the "\\?\" prefix
    std::string narrow(failed.size() * 2 + 1, '\0');
    int n = WideCharToMultiByte(CP_ACP, 0, failed.c_str(), int(failed.size()), &narrow[0], int(narrow.size()),
                                nullptr, nullptr);
    narrow.resize(size_t(n > 0 ? n : 0));
    return narrow.empty() ? path : narrow;
}

TempFolder::TempFolder(const std::string &name) {
    static int serial = 0;
    char temp[MAX_PATH];
    DWORD n = GetTempPathA(sizeof temp, temp);
    if (n == 0 || n >= sizeof temp) return;
    path_ = std::string(temp) + "zrk-" + name + "-" + std::to_string(GetCurrentProcessId()) + "-" +
            std::to_string(++serial);
    RemoveTree(path_);  // left by an earlier process of the same number
    made_ = CreateDirectoryA(path_.c_str(), nullptr) != 0;
}

ServedPipe::ServedPipe(const std::string &name)
    : path_("\\\\.\\pipe\\zrk-" + name + "-" + std::to_string(GetCurrentProcessId())) {
    pipe_ = CreateNamedPipeA(path_.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED, PIPE_TYPE_BYTE, 1,
                             4096, 4096, 0, nullptr);
    wait_.hEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    if (made()) Listen();
}

ServedPipe::~ServedPipe() {
    if (made()) {
        CancelIo(pipe_);
        CloseHandle(pipe_);
    }
    if (wait_.hEvent) CloseHandle(wait_.hEvent);
}

// Waits for the next client without blocking; one that came already is counted at once.
void ServedPipe::Listen() {
    ResetEvent(wait_.hEvent);
    if (!ConnectNamedPipe(pipe_, &wait_) && GetLastError() == ERROR_PIPE_CONNECTED) SetEvent(wait_.hEvent);
}

int ServedPipe::Clients() {
    while (made() && WaitForSingleObject(wait_.hEvent, 0) == WAIT_OBJECT_0) {
        clients_++;
        DisconnectNamedPipe(pipe_);
        Listen();
    }
    return clients_;
}

std::string TempFolder::Remove() {
    if (!made_) return "";
    std::string failed = RemoveTree(path_);
    made_ = !failed.empty();
    return failed;
}

}  // namespace zrk
