// GoogleTest fixture: a fresh emulated host with one freshly loaded plug-in per test, and the
// leak check every test ends with; expected registration records and their checkers; the held
// reference and the temporary folder tests share.
#pragma once

#include "host.h"
#include "tempfolder.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace zrk {

// Derive with the library's name: class RamStreamTest : public PluginTest { ... RamStreamTest()
// : PluginTest("ZRKRamStreamPlugin") {} };  SetUp loads the test DLL (or the shipped one),
// TearDown fails the test when anything made during it is still alive, or a host rule was broken
// or a host record overwritten, then unloads the DLL.
class PluginTest : public ::testing::Test {
protected:
    explicit PluginTest(std::string library, bool shipped = false, double version = Host::kDefaultVersion)
        : library_(std::move(library)), shipped_(shipped), version_(version) {}

    void SetUp() override {
        host_ = std::make_unique<Host>(version_);
        std::string path = shipped_ ? ShippedPluginPath(library_) : TestPluginPath(library_);
        plugin = host_->Load(path);
        ASSERT_NE(plugin, nullptr) << host_->Error();
        ASSERT_TRUE(plugin->errors.empty()) << plugin->errors.front();
        mark_ = host_->Mark();
    }
    void TearDown() override {
        if (plugin && checkLeaks) {
            EXPECT_EQ("", host_->LiveSince(mark_)) << "references left alive";
        }
        if (host_ && !host_->violations.empty())
            ADD_FAILURE() << "host violation: " << host_->violations.front();
        if (host_ && !host_->brokenRecords.empty())
            ADD_FAILURE() << host_->brokenRecords.front().call
                          << " overwrote a host record: " << host_->brokenRecords.front().what;
        host_.reset();
    }
    // Unloads and loads the DLL again: fresh library state, new registrations.
    void Reload() {
        host_->Unload(plugin);
        plugin = host_->Load(shipped_ ? ShippedPluginPath(library_) : TestPluginPath(library_));
        ASSERT_NE(plugin, nullptr) << host_->Error();
    }
    Host &host() { return *host_; }
    template <class T> T *table() { return plugin->Table<T>(); }

    Plugin *plugin = nullptr;
    bool checkLeaks = true;

private:
    std::string library_;
    bool shipped_;
    double version_;
    std::unique_ptr<Host> host_;
    uint64_t mark_ = 0;
};

// ---- What a test holds ----

// One host reference a test received (string or object), released when the test leaves its scope.
class Held {
public:
    Held(Host &host, const void *ref) : host_(host), ref_(ref) {}
    ~Held() { reset(); }
    Held(const Held &) = delete;
    Held &operator=(const Held &) = delete;
    REALobject get() const { return reinterpret_cast<REALobject>(const_cast<void *>(ref_)); }
    REALstring str() const { return reinterpret_cast<REALstring>(const_cast<void *>(ref_)); }
    explicit operator bool() const { return ref_ != nullptr; }
    void reset() {
        if (ref_) host_.Release(ref_);
        ref_ = nullptr;
    }

private:
    Host &host_;
    const void *ref_;
};

// A named pipe the test serves and never writes to ("\\.\pipe\zrk-NAME-PROCESS"): a member given
// its name that opens it, as it would open a serial port, shows as a client.
class ServedPipe {
public:
    explicit ServedPipe(const std::string &name);
    ~ServedPipe();
    ServedPipe(const ServedPipe &) = delete;
    ServedPipe &operator=(const ServedPipe &) = delete;

    bool made() const { return pipe_ != INVALID_HANDLE_VALUE; }
    const std::string &path() const { return path_; }
    // Every form of its name that reaches it: "\\.\pipe\...", "\\?\pipe\..." and "//?/pipe/...".
    std::vector<std::string> Names() const;
    // How many clients have opened it so far.
    int Clients();

private:
    void Listen();

    std::string path_;
    HANDLE pipe_ = INVALID_HANDLE_VALUE;
    OVERLAPPED wait_ = {};
    int clients_ = 0;
};

// ---- Expected registrations: tables a library test writes, compared field by field ----

// What a property accessor is as the host reads it.
enum class Accessor { None, Standard, Function };
Accessor AccessorOf(const void *accessor);

struct ExpectedProperty {
    const char *name, *type;
    Accessor getter, setter;
    uint32_t offset;
    uint32_t flags = 0;
    const char *group = "";
};

// A method, computed property or global: whether it has a function and a setter.
struct ExpectedMethod {
    const char *declaration;
    bool function = true, setter = false;
    uint32_t flags = 0;
};

struct ExpectedClass {
    Registration::Kind kind;
    const char *name, *superName;
    uint32_t dataSize, flags;
    bool constructor, destructor;
    std::vector<ExpectedProperty> properties;
    std::vector<ExpectedMethod> methods;
};

// Plain methods (a function, no setter), all with the same flags.
std::vector<ExpectedMethod> PlainMethods(std::initializer_list<const char *> declarations,
                                         uint32_t flags = 0);

// Every field of the record, its properties and methods in order, and the ClassDefinition's
// version and reserved words. `shortMethods`: the host read 12-byte method records.
void ExpectClass(const Registration &got, const ExpectedClass &want, bool shortMethods = false);
void ExpectMethod(const MethodInfo &got, const ExpectedMethod &want);
// The whole list: the classes and extensions first, then the globals, nothing else.
void ExpectRegistrations(const Plugin &plugin, const std::vector<ExpectedClass> &classes,
                         const std::vector<ExpectedMethod> &globals, bool shortMethods = false);

}  // namespace zrk
