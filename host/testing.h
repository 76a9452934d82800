// GoogleTest fixture: a fresh emulated host with one freshly loaded plug-in per test, and the
// leak check every test ends with.
#pragma once

#include "host.h"

#include <gtest/gtest.h>

namespace zrk {

// Derive with the library's name: class RamStreamTest : public PluginTest { ... RamStreamTest()
// : PluginTest("ZRKRamStreamPlugin") {} };  SetUp loads the test DLL (or the shipped one),
// TearDown fails the test when anything made during it is still alive, then unloads the DLL.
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
        if (host_ && !host_->violations.empty()) ADD_FAILURE() << "host violation: " << host_->violations.front();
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

}  // namespace zrk
