// Loading plug-ins, reading the records they register, and finding classes and methods.
#include "host.h"

#include "fault.h"
#include "record.h"

#include <algorithm>

namespace zrk {

// Class and property names are compared as the script language does: without regard to case.
static bool SameName(const std::string &a, const std::string &b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return tolower((unsigned char)x) == tolower((unsigned char)y); });
}

void *Plugin::SystemTable() const {
    typedef void *(*TableFn)();
    TableFn fn = module ? reinterpret_cast<TableFn>(GetProcAddress(module, "ZRKSystemTable")) : nullptr;
    return fn ? fn() : nullptr;
}

Plugin *Host::Load(const std::string &dllPath) {
    error_.clear();
    HMODULE module = LoadLibraryA(dllPath.c_str());
    if (!module) {
        error_ = "cannot load " + dllPath + " (error " + std::to_string(GetLastError()) + ")";
        return nullptr;
    }
    typedef void (*MainFn)(HostResolver);
    MainFn main = reinterpret_cast<MainFn>(GetProcAddress(module, "REALPluginMain"));
    if (!main) {
        FreeLibrary(module);
        error_ = dllPath + " has no export REALPluginMain";
        return nullptr;
    }
    auto p = std::make_unique<Plugin>();
    p->path = dllPath;
    p->module = module;
    Plugin *plugin = p.get();
    plugins_.push_back(std::move(p));
    loading_ = plugin;
    {
        FaultPhase phase("REALPluginMain of " + dllPath);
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
        for (auto &entry : live_)
            if (entry.second->cls && entry.second->cls->plugin == p)
                Violation("unloading " + p->path + " while a " + entry.second->cls->name + " is alive");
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

void Host::Register(REALclassDefinition *def, bool extension) {
    Plugin *plugin = loading_;
    auto fail = [&](const std::string &what) {
        std::string e = std::string(extension ? "class extension" : "class") + ": " + what;
        if (plugin) plugin->errors.push_back(e);
        Violation(e);
    };
    if (!Readable(def, sizeof(*def))) return fail("record not readable");
    auto info = std::make_unique<ClassInfo>();
    info->extension = extension;
    info->def = def;
    info->plugin = plugin;
    if (def->version != kInterfaceVersion) return fail("interface version " + std::to_string(def->version));
    if (!ReadText(def->name, info->name)) return fail("no readable class name");
    if (def->superName && !ReadText(def->superName, info->superName)) return fail(info->name + ": bad superclass name");
    if (def->propertyCount > 4096 || def->methodCount > 4096) return fail(info->name + ": implausible counts");
    info->dataSize = def->dataSize;
    info->flags = def->flags;
    info->constructor = def->constructor;
    info->destructor = def->destructor;
    if (def->dataSize > (1u << 20)) return fail(info->name + ": implausible data size");
    if (extension) {
        bool known = false;
        for (const char *n : {"folderitem", "object", "window", "PopupMenu", "application", "MemoryBlock", "picture", "graphics"})
            known = known || info->name == n;
        if (!known) return fail(info->name + " is not a host class");
    } else if (FindClass(info->name)) {
        return fail(info->name + " registered twice");
    }
    if (!info->superName.empty()) {
        info->super = FindClass(info->superName);
        if (!info->super) return fail(info->name + ": unknown superclass " + info->superName);
    }
    if (def->propertyCount && !Readable(def->properties, def->propertyCount * sizeof(REALproperty)))
        return fail(info->name + ": property table not readable");
    for (uint32_t i = 0; i < def->propertyCount; i++) {
        const REALproperty &r = def->properties[i];
        PropertyInfo p;
        if ((r.group && !ReadText(r.group, p.group)) || !ReadText(r.name, p.name) || !ReadText(r.type, p.type))
            return fail(info->name + ": property " + std::to_string(i) + " has unreadable names");
        p.flags = r.flags;
        p.getter = r.getter;
        p.setter = r.setter;
        p.offset = r.offset;
        if (!p.getter) return fail(info->name + "." + p.name + " has no getter");
        bool standard = p.getter == kStandardAccessor || p.setter == kStandardAccessor;
        uint32_t width = p.type == "Boolean" ? 1 : 4;
        if (standard && (p.offset > def->dataSize || def->dataSize - p.offset < width)) return fail(info->name + "." + p.name + ": field outside the data block");
        info->properties.push_back(p);
    }
    // A host without a version entry is an old one: the plug-ins hand it 12-byte records.
    info->shortMethods = version_ < 5.9 || removed_.count("REALGetRBVersion");
    info->methodTable = def->methods;
    std::string error;
    if (!ReadMethods(def->methods, def->methodCount, info->shortMethods, info->methods, error))
        return fail(info->name + ": " + error);
    // The position of this class's data block in every instance: after its ancestors' blocks;
    // a subclass without data of its own shares its base's block.
    uint32_t offset = uint32_t(kHeaderSize);
    if (info->super && !info->super->hostClass) {
        offset = info->super->def->dataOffset;
        if (info->dataSize) {
            offset = uint32_t(kHeaderSize);
            for (const ClassInfo *c = info->super; c; c = c->super) offset += c->dataSize;
        }
    }
    def->dataOffset = extension ? 0 : offset;
    info->dataOffset = def->dataOffset;
    ClassInfo *raw = info.get();
    for (auto &p : raw->properties) p.owner = raw;
    classes_.push_back(std::move(info));
    if (plugin) {
        Registration reg;
        reg.kind = extension ? Registration::Extension : Registration::Class;
        reg.cls = raw;
        plugin->registrations.push_back(reg);
    }
}

void Host::RegisterGlobal(const REALmethodDefinition *def) {
    Plugin *plugin = loading_;
    std::vector<MethodInfo> one;
    std::string error;
    if (!Readable(def, sizeof(*def)) || !ReadMethods(def, 1, false, one, error)) {
        std::string e = "global method: " + (error.empty() ? std::string("record not readable") : error);
        if (plugin) plugin->errors.push_back(e);
        Violation(e);
        return;
    }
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

const void *Host::MethodFunction(const ClassInfo *cls, const std::string &decl) const {
    const MethodInfo *m = FindMethodOrNull(cls, decl);
    return Need(m ? m->function : nullptr, (cls ? cls->name : std::string("(not an object)")) + "." + decl);
}

const void *Host::Need(const void *fn, const std::string &what) const {
    if (!fn) const_cast<Host *>(this)->Violation("no registered function for " + what);
    return fn;
}

}  // namespace zrk
