// All shipped plug-ins loaded into one host process: each registers cleanly and no class or
// global method name collides with another library's.
#include "declaration.h"
#include "examine/markdown.h"
#include "shipped_plugins.h"
#include "testing.h"

#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

namespace {

const std::vector<const char *> kLibraries = {ZRK_SHIPPED_PLUGINS};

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
                std::string name = zrk::DeclaredName(r.global.declaration);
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

std::string ReadFile(const std::string &path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return file.good() ? text.str() : std::string("(missing: run ./build.sh)");
}

zrk::Notes LibraryNotes(const std::string &lib) {
    zrk::Notes notes;
    std::string error;
    EXPECT_TRUE(zrk::ReadNotesFile(std::string(ZRK_NOTES_DIR) + lib + ".txt", notes, error)) << error;
    return notes;
}

// docs/reference is made by ./build.sh from the DLLs and docs/notes; a change of registrations or
// of a note must come with it.
TEST(AllPlugins, CommittedReferenceMatchesTheRegistrations) {
    for (const char *lib : kLibraries) {
        SCOPED_TRACE(lib);
        zrk::Host host;
        zrk::Plugin *p = host.Load(zrk::ShippedPluginPath(lib));
        ASSERT_NE(p, nullptr) << host.Error();
        std::string committed = ReadFile(std::string(ZRK_REFERENCE_DIR) + lib + ".md");
        EXPECT_EQ(committed, zrk::MarkdownReport(*p, lib, LibraryNotes(lib)))
            << "docs/reference is out of date: run ./build.sh";
        // What zrkhost --diff compares a DLL with: the page without its notes.
        EXPECT_EQ(zrk::WithoutNotes(committed), zrk::MarkdownReport(*p, lib));
    }
}

// The committed index without the rows of libraries this build left out.
std::string IndexOfBuiltLibraries(const std::string &index) {
    std::istringstream in(index);
    std::string line, kept;
    while (std::getline(in, line)) {
        size_t at = line.find("| [");
        bool built = at == std::string::npos;
        for (const char *lib : kLibraries)
            built = built || line.compare(at + 3, std::strlen(lib) + 1, std::string(lib) + "]") == 0;
        if (built) kept += line + "\n";
    }
    return kept;
}

TEST(AllPlugins, CommittedIndexListsEveryName) {
    zrk::Host host;
    std::vector<std::pair<std::string, const zrk::Plugin *>> libraries;
    for (const char *lib : kLibraries) {
        zrk::Plugin *p = host.Load(zrk::ShippedPluginPath(lib));
        ASSERT_NE(p, nullptr) << host.Error();
        libraries.push_back({lib, p});
    }
    std::string committed = ReadFile(std::string(ZRK_REFERENCE_DIR) + "index.md");
    EXPECT_EQ(IndexOfBuiltLibraries(committed), zrk::IndexReport(libraries))
        << "docs/reference/index.md is out of date: run ./build.sh";
}

// Every library has a notes file, and each note names a member the shipped DLL registers: a
// renamed or removed member cannot leave its note behind.
TEST(AllPlugins, EveryNoteNamesARegisteredMember) {
    for (const char *lib : kLibraries) {
        SCOPED_TRACE(lib);
        zrk::Host host;
        zrk::Plugin *p = host.Load(zrk::ShippedPluginPath(lib));
        ASSERT_NE(p, nullptr) << host.Error();
        zrk::Notes notes = LibraryNotes(lib);
        EXPECT_FALSE(notes.empty());
        for (const std::string &key : zrk::UnmatchedNotes(*p, notes)) ADD_FAILURE() << "stale note: " << key;
    }
}

}  // namespace
