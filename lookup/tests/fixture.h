// A scripted name service for the look-up tests: it records what the library asks and answers
// with hostent records built here, so no name server is ever asked.
#pragma once

#include "system.h"
#include "testing.h"

#include <string>
#include <vector>

namespace lookuptest {

// One answer as the name service would give it. The null* flags make the pointer itself null.
struct Answer {
    std::string name = "host.example";
    bool nullName = false;
    std::vector<std::string> aliases;
    bool nullAliases = false;
    short type = AF_INET;
    short length = 4;
    std::vector<std::string> addresses = {std::string("\x0a\x00\x00\x01", 4)};
    bool nullAddresses = false;
};

struct Query {
    bool byAddress;
    std::string bytes;  // the name up to its zero, or `length` address bytes
    int length;
    int type;
};

class FakeNameService {
public:
    // Swaps the library's calls for this name service; `answer` null makes every look-up fail.
    static void Install(LookupSystem *table) {
        queries().clear();
        table->gethostbyname = ByName;
        table->gethostbyaddr = ByAddr;
    }
    static void Answer(const lookuptest::Answer &a) {
        current() = a;
        answering() = true;
    }
    static void Fail() { answering() = false; }
    static std::vector<Query> &queries() {
        static std::vector<Query> q;
        return q;
    }
    // Overwrites every byte of the last answer: a library that kept pointers into it would now
    // read garbage, as it would after the next look-up on a real system.
    static void Scribble() {
        for (std::string &s : storage()) s.assign(s.size(), '\x5a');
        record() = hostent{};
    }

private:
    static lookuptest::Answer &current() {
        static lookuptest::Answer a;
        return a;
    }
    static bool &answering() {
        static bool on = false;
        return on;
    }
    static hostent &record() {
        static hostent h;
        return h;
    }
    static std::vector<std::string> &storage() {
        static std::vector<std::string> s;
        return s;
    }
    static std::vector<char *> &aliasList() {
        static std::vector<char *> v;
        return v;
    }
    static std::vector<char *> &addressList() {
        static std::vector<char *> v;
        return v;
    }

    static void Build() {
        const lookuptest::Answer &a = current();
        std::vector<std::string> &s = storage();
        s.clear();
        s.reserve(1 + a.aliases.size() + a.addresses.size());  // no moves: the pointers stay valid
        s.push_back(a.name);
        for (const std::string &alias : a.aliases) s.push_back(alias);
        for (const std::string &address : a.addresses) s.push_back(address);
        aliasList().clear();
        for (size_t i = 0; i < a.aliases.size(); i++) aliasList().push_back(&s[1 + i][0]);
        aliasList().push_back(nullptr);
        addressList().clear();
        for (size_t i = 0; i < a.addresses.size(); i++)
            addressList().push_back(&s[1 + a.aliases.size() + i][0]);
        addressList().push_back(nullptr);
        hostent &h = record();
        h.h_name = a.nullName ? nullptr : &s[0][0];
        h.h_aliases = a.nullAliases ? nullptr : aliasList().data();
        h.h_addrtype = a.type;
        h.h_length = a.length;
        h.h_addr_list = a.nullAddresses ? nullptr : addressList().data();
    }
    static hostent *Reply() {
        if (!answering()) return nullptr;
        Build();
        return &record();
    }
    static hostent *WINAPI ByName(const char *name) {
        queries().push_back({false, name ? std::string(name) : std::string(), -1, -1});
        return Reply();
    }
    static hostent *WINAPI ByAddr(const char *address, int length, int type) {
        queries().push_back({true, std::string(address, size_t(length > 0 ? length : 0)), length, type});
        return Reply();
    }
};

// A fresh test build of the library with the scripted resolver in place.
class FakeLookupTest : public zrk::PluginTest {
protected:
    FakeLookupTest() : PluginTest("ZRKLookupPlugin") {}
    void SetUp() override {
        PluginTest::SetUp();
        ASSERT_NE(table<LookupSystem>(), nullptr);
        FakeNameService::Install(table<LookupSystem>());
        FakeNameService::Fail();
    }
    // Looks up a name through the fake and returns the object (or nil); the caller releases it.
    REALobject LookUp(const lookuptest::Answer &a) {
        FakeNameService::Answer(a);
        REALstring name = host().NewString("host.example");
        REALobject o =
            host().CallGlobal<REALobject>("LookupHostbyNameZRK(HostName as string) as DNSLookupZRK", name);
        host().Release(name);
        return o;
    }
    REALstring Aliases(REALobject o, int32_t i) {
        return host().CallMethod<REALstring>(o, "Aliases(index as integer) as string", i);
    }
    REALstring Addresses(REALobject o, int32_t i) {
        return host().CallMethod<REALstring>(o, "Addresses(index as integer) as string", i);
    }
    void Close(REALobject o) { host().CallMethod<void>(o, "Close"); }
    // The text of a string-valued property; the reference it came with is dropped here.
    std::string Prop(REALobject o, const char *name, bool *isNil = nullptr) {
        REALstring s = host().GetString(o, name);
        if (isNil) *isNil = s == nullptr;
        std::string text = zrk::Host::Text(s);
        host().Release(s);
        return text;
    }
    // Calls Aliases or Addresses and drops the reference; "<nil>" for nil.
    std::string Entry(REALobject o, bool address, int32_t i) {
        REALstring s = address ? Addresses(o, i) : Aliases(o, i);
        std::string text = s ? zrk::Host::Text(s) : std::string("<nil>");
        host().Release(s);
        return text;
    }
};

}  // namespace lookuptest
