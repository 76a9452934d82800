// All shipped plug-ins loaded into one host process: each registers cleanly and no class or
// global method name collides with another library's.
#include "markdown.h"
#include "shipped_plugins.h"
#include "testing.h"

#include <fstream>
#include <map>
#include <sstream>

namespace {

const std::vector<const char *> kLibraries = {ZRK_SHIPPED_PLUGINS};

// The global's name: the declaration up to its parameter list or result.
std::string MethodName(const std::string &decl) {
    size_t end = decl.find_first_of("( ");
    return decl.substr(0, end);
}

TEST(AllPlugins, LoadTogetherWithoutCollisions) {
    zrk::Host host;
    std::map<std::string, std::string> classes, globals;  // name -> library
    ASSERT_FALSE(kLibraries.empty()) << "no shipped plug-in was built";
    for (const char *lib : kLibraries) {
        SCOPED_TRACE(lib);
        zrk::Plugin *p = host.Load(zrk::ShippedPluginPath(lib));
        ASSERT_NE(p, nullptr) << host.Error();
        EXPECT_TRUE(p->errors.empty()) << p->errors.front();
        EXPECT_FALSE(p->registrations.empty());
        std::map<std::string, int> overloads;
        for (const zrk::Registration &r : p->registrations) {
            if (r.kind == zrk::Registration::Class) {
                auto it = classes.find(r.cls->name);
                EXPECT_TRUE(it == classes.end()) << r.cls->name << " also in " << it->second;
                classes[r.cls->name] = lib;
            } else if (r.kind == zrk::Registration::Global) {
                std::string name = MethodName(r.global.declaration);
                auto it = globals.find(name);
                // Overloads of one name inside one library are fine.
                EXPECT_TRUE(it == globals.end() || it->second == lib) << name << " also in " << it->second;
                globals[name] = lib;
            }
        }
        // The shipped build hands out no system table.
        EXPECT_EQ(GetProcAddress(p->module, "ZRKSystemTable"), nullptr);
        EXPECT_NE(GetProcAddress(p->module, "REALPluginMain"), nullptr);
    }
    EXPECT_TRUE(host.violations.empty()) << host.violations.front();
}

// docs/reference is made by ./build.sh from the DLLs; a change of registrations must come with it.
TEST(AllPlugins, CommittedReferenceMatchesTheRegistrations) {
    for (const char *lib : kLibraries) {
        SCOPED_TRACE(lib);
        zrk::Host host;
        zrk::Plugin *p = host.Load(zrk::ShippedPluginPath(lib));
        ASSERT_NE(p, nullptr) << host.Error();
        std::ifstream file(std::string(ZRK_REFERENCE_DIR) + lib + ".md", std::ios::binary);
        ASSERT_TRUE(file.good()) << "no committed reference: run ./build.sh";
        std::stringstream committed;
        committed << file.rdbuf();
        EXPECT_EQ(committed.str(), zrk::MarkdownReport(*p, lib)) << "docs/reference is out of date: run ./build.sh";
    }
}

}  // namespace
