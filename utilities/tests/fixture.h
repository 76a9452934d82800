// Fixture of the ZRKMainPlugin tests: the test DLL in a fresh emulated host, with references the
// test keeps released before the leak check.
#pragma once

#include "quicktime_standin.h"
#include "system.h"
#include "testing.h"

#include <cstring>
#include <string>
#include <vector>

class MainTest : public zrk::PluginTest {
protected:
    explicit MainTest(bool shipped = false) : PluginTest("ZRKMainPlugin", shipped) {}

    void TearDown() override {
        for (const void *ref : kept_) host().Release(ref);
        kept_.clear();
        PluginTest::TearDown();
    }
    // Keeps a reference the test received until the end of the test.
    template <class T> T Keep(T ref) {
        if (ref) kept_.push_back(ref);
        return ref;
    }
    REALstring Str(const std::string &bytes, uint32_t encoding = kEncodingUTF8) {
        return Keep(host().NewString(bytes, encoding));
    }
    REALmemoryBlock Block(const std::string &bytes) { return Keep(host().NewMemoryBlock(bytes)); }
    UtilitiesSystem &System() { return *table<UtilitiesSystem>(); }
    // Points the library at the tests' QuickTime stand-in, loaded here too to read its counters.
    StandInCounters *UseQuickTimeStandIn() {
        static const std::string path = zrk::ExeDir() + "QuickTimeStandIn.dll";
        HMODULE module = LoadLibraryA(path.c_str());
        if (!module) return nullptr;
        System().quickTimeLibrary = path.c_str();
        auto calls = reinterpret_cast<StandInCounters *(*)()>(GetProcAddress(module, "StandInCalls"));
        return calls ? calls() : nullptr;
    }
    template <class R, class... A> R Global(const std::string &decl, A... args) {
        return host().CallGlobal<R>(decl, args...);
    }

private:
    std::vector<const void *> kept_;
};

inline std::string Bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) s += char(v);
    return s;
}
