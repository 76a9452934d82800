// What the emulated host knows of a loaded plug-in: its classes, their properties and methods as
// read from the records, and the list of registrations in the order they were made.
#pragma once

#include "hostinterface.h"

#include <string>
#include <vector>

namespace zrk {

struct ClassInfo;

// A method record as the host read it (12- or 16-byte form).
struct MethodInfo {
    const void *function = nullptr;
    const void *setter = nullptr;
    std::string declaration;
    uint32_t flags = 0;
    const void *record = nullptr;  // where the host read it
};

struct PropertyInfo {
    std::string group, name, type;
    uint32_t flags = 0;
    const void *getter = nullptr;
    const void *setter = nullptr;
    uint32_t offset = 0;
    const ClassInfo *owner = nullptr;
};

struct ClassInfo {
    std::string name, superName;
    bool extension = false;
    bool hostClass = false;  // "MemoryBlock", "folderitem", ...
    REALclassDefinition *def = nullptr;
    uint32_t dataSize = 0, dataOffset = 0, flags = 0;
    const void *constructor = nullptr, *destructor = nullptr;
    std::vector<PropertyInfo> properties;
    std::vector<MethodInfo> methods;
    const void *methodTable = nullptr;  // the table address the host was handed
    bool shortMethods = false;          // read as 12-byte records
    const ClassInfo *super = nullptr;
    struct Plugin *plugin = nullptr;
    bool retired = false;  // its plug-in was unloaded
};

// Kinds of live references the host counts.
enum class RefKind { String, Object, MemoryBlock, FolderItem, Picture, Graphics };

// The classes the host itself provides (what plug-in classes derive from and extensions extend),
// and the kind of record their instances are.
struct HostClass {
    const char *name;
    RefKind kind;
};
inline constexpr HostClass kHostClasses[] = {
    {"MemoryBlock", RefKind::MemoryBlock}, {"folderitem", RefKind::FolderItem},
    {"picture", RefKind::Picture},         {"graphics", RefKind::Graphics},
    {"window", RefKind::Object},           {"application", RefKind::Object},
    {"PopupMenu", RefKind::Object},        {"object", RefKind::Object},
};

// Whether `name` is one of them, spelt exactly.
bool IsHostClass(const std::string &name);

struct Registration {
    enum Kind { Class, Extension, Global } kind = Class;
    ClassInfo *cls = nullptr;  // Class, Extension
    MethodInfo global;         // Global
};

struct Plugin {
    std::string path;
    HMODULE module = nullptr;
    size_t imageSize = 0;  // the bytes of its image the system mapped
    std::vector<Registration> registrations;
    std::vector<std::string> errors;  // malformed records, bad calls
    // Host entries it asked for while it registered that the host does not offer, each once.
    std::vector<std::string> unofferedEntries;
    void *SystemTable() const;  // the test DLL's "ZRKSystemTable", or nullptr
    template <class T> T *Table() const { return static_cast<T *>(SystemTable()); }
};

}  // namespace zrk
