// A plug-in of 30,000 members, registered at run time: overloads of one name at its two ends and
// numbered globals between them, so that the sweep's setup shows how it grows with the members.
#include "hostinterface.h"

#include <cstdio>
#include <vector>

namespace {

constexpr int kMembers = 30000;

int32_t Same(int32_t v) { return v; }
void Pick(REALobject) {}

// The declarations stay for the plug-in's lifetime: the host keeps pointers to them.
struct Numbered {
    char declaration[48];
};
std::vector<Numbered> gNames;
std::vector<REALmethodDefinition> gGlobals;

}  // namespace

void RegisterLibrary() {
    gNames.resize(kMembers - 4);
    gGlobals.push_back({FN(Pick), nullptr, "PickZRK(a as MemoryBlock)", 0});
    gGlobals.push_back({FN(Pick), nullptr, "PickZRK(a as String)", 0});
    for (size_t i = 0; i < gNames.size(); i++) {
        std::snprintf(gNames[i].declaration, sizeof gNames[i].declaration,
                      "ManyZRK%u(v as Integer) as Integer", unsigned(i));
        gGlobals.push_back({FN(Same), nullptr, gNames[i].declaration, 0});
    }
    gGlobals.push_back({FN(Pick), nullptr, "PickZRK(a as MemoryBlock)", 0});
    gGlobals.push_back({FN(Pick), nullptr, "pickzrk(a as FolderItem)", 0});
    for (const REALmethodDefinition &m : gGlobals) PluginRegisterMethod(&m);
}

void *LibrarySystemTable() { return nullptr; }
