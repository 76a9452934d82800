// Loading plug-ins, reading the records they register, and finding classes and methods.
#include "host.h"

#include "fault.h"
#include "entries.h"
#include "loaderror.h"
#include "recordstore.h"

#include <algorithm>

namespace zrk {

// Class and property names are compared as the script language does: without regard to case.
static bool SameName(const std::string &a, const std::string &b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return tolower((unsigned char)x) == tolower((unsigned char)y);
           });
}

void *Plugin::SystemTable() const {
    typedef void *(*TableFn)();
    TableFn fn = module ? reinterpret_cast<TableFn>(GetProcAddress(module, "ZRKSystemTable")) : nullptr;
    return fn ? fn() : nullptr;
}

Plugin *Host::Load(const std::string &dllPath) {
    error_.clear();
    HMODULE module = LoadPluginFile(dllPath, error_);
    if (!module) return nullptr;
    typedef void (*MainFn)(HostResolver);
    MainFn main = reinterpret_cast<MainFn>(GetProcAddress(module, "REALPluginMain"));
    if (!main) {
        FreeLibrary(module);
        error_ = "cannot load " + dllPath + ": no export REALPluginMain";
        return nullptr;
    }
    auto p = std::make_unique<Plugin>();
    p->path = dllPath;
    p->module = module;
    p->imageSize = MappedSize(module);
    Plugin *plugin = p.get();
    plugins_.push_back(std::move(p));
    loading_ = plugin;
    {
        NowRunning running("REALPluginMain of " + dllPath);
        main(ResolverEntry);
    }
    loading_ = nullptr;
    return plugin;
}

void Host::Unload(Plugin *p) {
    for (auto &c : classes_)
        if (c->plugin == p) c->retired = true;
    for (auto it = plugins_.begin(); it != plugins_.end(); ++it) {
        if (it->get() != p) continue;
        // Objects of its classes must not outlive the code of their destructors.
        for (const Record *r : records_->ObjectsOf(p))
            Violation("unloading " + p->path + " while a " + r->cls->name + " is alive");
        if (p->module) FreeLibrary(p->module);
        p->module = nullptr;
        p->registrations.clear();
        // The Plugin stays allocated: retired classes still point at it.
        retiredPlugins_.push_back(std::move(*it));
        plugins_.erase(it);
        return;
    }
}

static bool ReadMethods(const void *table, uint32_t count, bool shortForm, std::vector<MethodInfo> &out,
                        std::string &error) {
    size_t size = shortForm ? 12 : 16;
    if (count && !Readable(table, size * count)) {
        error = "method table not readable";
        return false;
    }
    for (uint32_t i = 0; i < count; i++) {
        const uint32_t *w = reinterpret_cast<const uint32_t *>(static_cast<const char *>(table) + i * size);
        MethodInfo m;
        m.function = reinterpret_cast<const void *>(uintptr_t(w[0]));
        m.setter = reinterpret_cast<const void *>(uintptr_t(w[1]));
        if (!ReadText(reinterpret_cast<const char *>(uintptr_t(w[2])), m.declaration)) {
            error = "method " + std::to_string(i) + " has no readable declaration";
            return false;
        }
        m.flags = shortForm ? 0 : w[3];
        m.record = w;
        out.push_back(m);
    }
    return true;
}

// The record's own fields: version, names, counts and sizes; "" or what is wrong.
static std::string ReadClassRecord(const REALclassDefinition &def, ClassInfo &info) {
    if (def.version != kInterfaceVersion) return "interface version " + std::to_string(def.version);
    if (!ReadText(def.name, info.name)) return "no readable class name";
    if (def.superName && !ReadText(def.superName, info.superName)) return info.name + ": bad superclass name";
    if (def.propertyCount > 4096 || def.methodCount > 4096) return info.name + ": implausible counts";
    info.dataSize = def.dataSize;
    info.flags = def.flags;
    info.constructor = def.constructor;
    info.destructor = def.destructor;
    if (def.dataSize > (1u << 20)) return info.name + ": implausible data size";
    return "";
}

static std::string ReadProperty(const REALclassDefinition &def, uint32_t i, const ClassInfo &info,
                                PropertyInfo &p) {
    const REALproperty &r = def.properties[i];
    if ((r.group && !ReadText(r.group, p.group)) || !ReadText(r.name, p.name) || !ReadText(r.type, p.type))
        return info.name + ": property " + std::to_string(i) + " has unreadable names";
    p.flags = r.flags;
    p.getter = r.getter;
    p.setter = r.setter;
    p.offset = r.offset;
    if (!p.getter) return info.name + "." + p.name + " has no getter";
    bool standard = p.getter == kStandardAccessor || p.setter == kStandardAccessor;
    uint32_t width = p.type == "Boolean" ? 1 : 4;
    if (standard && (p.offset > def.dataSize || def.dataSize - p.offset < width))
        return info.name + "." + p.name + ": field outside the data block";
    return "";
}

static std::string ReadProperties(const REALclassDefinition &def, ClassInfo &info) {
    if (def.propertyCount && !Readable(def.properties, def.propertyCount * sizeof(REALproperty)))
        return info.name + ": property table not readable";
    for (uint32_t i = 0; i < def.propertyCount; i++) {
        PropertyInfo p;
        std::string error = ReadProperty(def, i, info, p);
        if (!error.empty()) return error;
        info.properties.push_back(p);
    }
    return "";
}

// The position of the class's data block in every instance: after its ancestors' blocks; a
// subclass without data of its own shares its base's block. The host's own copy of the base's
// offset: the plug-in may have changed the one in its record since.
static uint32_t DataBlockOffset(const ClassInfo &info) {
    if (info.super && !info.super->hostClass && !info.dataSize) return info.super->dataOffset;
    return uint32_t(ChainEnd(info.super));
}

// What the host writes into the record, and where an instance ends, must be possible.
static std::string CheckLayout(const REALclassDefinition *def, const ClassInfo &info) {
    if (!Writable(&def->dataOffset, sizeof(def->dataOffset)))
        return info.name + ": the record is read-only (the host writes the data offset into it)";
    if (ChainEnd(&info) > UINT32_MAX) return info.name + ": the data blocks of its class chain pass 4 GiB";
    return "";
}

// A host without a version entry is an old one: the plug-ins hand it 12-byte records.
bool Host::ShortMethods() const { return version_ < 5.9 || removed_.count("REALGetRBVersion"); }

// Where the class goes: an extension of a host class, or a new name under a known superclass.
std::string Host::PlaceClass(ClassInfo &info) const {
    if (info.extension) {
        if (!IsHostClass(info.name)) return info.name + " is not a host class";
    } else if (FindClass(info.name)) {
        return info.name + " registered twice";
    }
    if (!info.superName.empty()) {
        info.super = FindClass(info.superName);
        if (!info.super) return info.name + ": unknown superclass " + info.superName;
    }
    return "";
}

std::string Host::ReadClass(REALclassDefinition *def, bool extension, ClassInfo &info) const {
    info.extension = extension;
    info.def = def;
    std::string error = ReadClassRecord(*def, info);
    if (error.empty()) error = PlaceClass(info);
    if (error.empty()) error = ReadProperties(*def, info);
    if (!error.empty()) return error;
    info.shortMethods = ShortMethods();
    info.methodTable = def->methods;
    if (!ReadMethods(def->methods, def->methodCount, info.shortMethods, info.methods, error))
        return info.name + ": " + error;
    return "";
}

void Host::RegistrationFailed(const std::string &what) {
    if (loading_) loading_->errors.push_back(what);
    Violation(what);
}

void Host::Keep(std::unique_ptr<ClassInfo> info) {
    ClassInfo *raw = info.get();
    for (auto &p : raw->properties) p.owner = raw;
    classes_.push_back(std::move(info));
    if (loading_) {
        Registration reg;
        reg.kind = raw->extension ? Registration::Extension : Registration::Class;
        reg.cls = raw;
        loading_->registrations.push_back(reg);
    }
}

void Host::Register(REALclassDefinition *def, bool extension) {
    std::string kind = extension ? "class extension: " : "class: ";
    if (!Readable(def, sizeof(*def))) return RegistrationFailed(kind + "record not readable");
    auto info = std::make_unique<ClassInfo>();
    info->plugin = loading_;
    std::string error = ReadClass(def, extension, *info);
    if (error.empty()) error = CheckLayout(def, *info);
    if (!error.empty()) return RegistrationFailed(kind + error);
    info->dataOffset = extension ? 0 : DataBlockOffset(*info);
    def->dataOffset = info->dataOffset;
    Keep(std::move(info));
}

void Host::RegisterGlobal(const REALmethodDefinition *def) {
    Plugin *plugin = loading_;
    std::vector<MethodInfo> one;
    std::string error;
    if (!Readable(def, sizeof(*def)) || !ReadMethods(def, 1, false, one, error))
        return RegistrationFailed("global method: " +
                                  (error.empty() ? std::string("record not readable") : error));
    if (!one[0].function) Violation("global method " + one[0].declaration + " has no function");
    if (plugin) {
        Registration reg;
        reg.kind = Registration::Global;
        reg.global = one[0];
        plugin->registrations.push_back(reg);
    }
}

// ---- Registry ----

const ClassInfo *Host::FindClass(const std::string &name) const {
    for (auto &c : classes_)
        if (!c->extension && !c->retired && SameName(c->name, name)) return c.get();
    return nullptr;
}

const ClassInfo *Host::FindExtension(const std::string &hostClass) const {
    for (auto &c : classes_)
        if (c->extension && !c->retired && SameName(c->name, hostClass)) return c.get();
    return nullptr;
}

const ClassInfo *Host::ClassOf(REALobject o) const {
    Record *r = Find(o);
    return r && r->kind != RefKind::String ? r->cls : nullptr;
}

const MethodInfo *Host::FindMethodOrNull(const ClassInfo *cls, const std::string &decl) const {
    for (; cls; cls = cls->super)
        for (auto &m : cls->methods)
            if (m.declaration == decl) return &m;
    return nullptr;
}

const MethodInfo *Host::FindMethod(const std::string &cls, const std::string &decl) const {
    return FindMethodOrNull(FindClass(cls), decl);
}

const MethodInfo *Host::FindExtensionMethod(const std::string &hostClass, const std::string &decl) const {
    for (auto &c : classes_)
        if (c->extension && !c->retired && SameName(c->name, hostClass))
            for (auto &m : c->methods)
                if (m.declaration == decl) return &m;
    return nullptr;
}

const MethodInfo *Host::FindGlobal(const std::string &decl) const {
    for (auto &p : plugins_)
        for (auto &reg : p->registrations)
            if (reg.kind == Registration::Global && reg.global.declaration == decl) return &reg.global;
    return nullptr;
}

const PropertyInfo *Host::FindProperty(const std::string &cls, const std::string &name) const {
    for (const ClassInfo *c = FindClass(cls); c; c = c->super)
        for (auto &p : c->properties)
            if (SameName(p.name, name)) return &p;
    return nullptr;
}

}  // namespace zrk
