// Properties read and written as the host does, and where the plug-ins lie.
#include "host.h"

#include "recordstore.h"

#include <algorithm>
#include <cstring>

namespace zrk {

// ---- Properties ----

// By name: the property of the object's class (or a superclass) of that name.
const PropertyInfo *Host::NeedProperty(REALobject o, const std::string &prop) {
    const ClassInfo *cls = ClassOf(o);
    const PropertyInfo *p = cls ? FindProperty(cls->name, prop) : nullptr;
    if (!p) Violation("no property " + prop + (cls ? " in " + cls->name : std::string(" (not an object)")));
    return p;
}

// Where the property's value lies in the object, when the object is of the class that has it.
char *Host::FieldOf(REALobject o, const PropertyInfo &p) {
    for (const ClassInfo *c = ClassOf(o); c; c = c->super)
        if (c == p.owner) return reinterpret_cast<char *>(o) + p.owner->dataOffset + p.offset;
    Violation("no property " + p.name + " in " +
              (ClassOf(o) ? ClassOf(o)->name : std::string("(not an object)")));
    return nullptr;
}

int32_t Host::GetInt(REALobject o, const PropertyInfo &p) {
    char *field = FieldOf(o, p);
    if (!field) return 0;
    if (p.getter != kStandardAccessor) return Call<int32_t>(p.getter, o);
    int32_t v;
    std::memcpy(&v, field, 4);
    return v;
}

bool Host::GetBool(REALobject o, const PropertyInfo &p) {
    char *field = FieldOf(o, p);
    if (!field) return false;
    if (p.getter != kStandardAccessor) return Call<bool>(p.getter, o);
    return *field != 0;
}

double Host::GetDouble(REALobject o, const PropertyInfo &p) {
    if (!FieldOf(o, p)) return 0;
    if (p.getter == kStandardAccessor) {
        Violation("standard accessor on Double property " + p.name);
        return 0;
    }
    return Call<double>(p.getter, o);
}

REALstring Host::GetString(REALobject o, const PropertyInfo &p) {
    return reinterpret_cast<REALstring>(GetObject(o, p));
}

// A String property holds strings, every other reference property objects; whatever the field or
// the getter gives is checked before it is locked, read or handed on.
REALobject Host::GetObject(REALobject o, const PropertyInfo &p) {
    char *field = FieldOf(o, p);
    if (!field) return nullptr;
    bool string = _stricmp(p.type.c_str(), "string") == 0;
    void *v;
    if (p.getter != kStandardAccessor) {
        v = Call<void *>(p.getter, o);
        if (!v || LiveAs(v, string)) return static_cast<REALobject>(v);
        return static_cast<REALobject>(
            Handed(v, string, p.owner->name + "." + p.name, "the getter's result"));
    }
    std::memcpy(&v, field, 4);
    if (v && !LiveAs(v, string)) {
        Violation(p.owner->name + "." + p.name + ": the field holds " + Misfit(v, string));
        return nullptr;
    }
    Lock(v);  // the caller owns what it is handed
    return static_cast<REALobject>(v);
}

bool Host::HasSetter(REALobject o, const std::string &prop) {
    const PropertyInfo *p = NeedProperty(o, prop);
    return p && p->setter != nullptr;
}

// The field a setter writes; null (and a violation) when there is none to write.
char *Host::SetterField(REALobject o, const PropertyInfo &p) {
    char *field = FieldOf(o, p);
    if (field && !p.setter) Violation("property " + p.name + " is read-only");
    return p.setter ? field : nullptr;
}

void Host::SetInt(REALobject o, const PropertyInfo &p, int32_t v) {
    char *field = SetterField(o, p);
    if (!field) return;
    if (p.setter != kStandardAccessor) return Call<void>(p.setter, o, 0u, v);
    std::memcpy(field, &v, 4);
}

void Host::SetBool(REALobject o, const PropertyInfo &p, bool v) {
    char *field = SetterField(o, p);
    if (!field) return;
    if (p.setter != kStandardAccessor) return Call<void>(p.setter, o, 0u, v);
    *field = v ? 1 : 0;
}

void Host::SetDouble(REALobject o, const PropertyInfo &p, double v) {
    if (!SetterField(o, p)) return;
    if (p.setter == kStandardAccessor) return Violation("standard accessor on Double property " + p.name);
    Call<void>(p.setter, o, 0u, v);
}

void Host::SetString(REALobject o, const PropertyInfo &p, REALstring v) {
    SetObject(o, p, reinterpret_cast<REALobject>(v));
}

void Host::SetObject(REALobject o, const PropertyInfo &p, REALobject v) {
    char *field = SetterField(o, p);
    if (!field) return;
    Expose(v);  // the plug-in reads it from the field, or is handed it
    if (p.setter != kStandardAccessor) return Call<void>(p.setter, o, 0u, v);
    // The host's own setter keeps the field's reference balanced.
    REALobject old;
    std::memcpy(&old, field, 4);
    Lock(v);
    std::memcpy(field, &v, 4);
    Release(old);
}

// By name: the same once the property is found.
#define BY_NAME(R, Get, zero)                            \
    R Host::Get(REALobject o, const std::string &prop) { \
        const PropertyInfo *p = NeedProperty(o, prop);   \
        return p ? Get(o, *p) : zero;                    \
    }
#define SET_BY_NAME(Set, T)                                               \
    void Host::Set(REALobject o, const std::string &prop, T v) {          \
        if (const PropertyInfo *p = NeedProperty(o, prop)) Set(o, *p, v); \
    }
BY_NAME(int32_t, GetInt, 0)
BY_NAME(bool, GetBool, false)
BY_NAME(double, GetDouble, 0)
BY_NAME(REALstring, GetString, nullptr)
BY_NAME(REALobject, GetObject, nullptr)
SET_BY_NAME(SetInt, int32_t)
SET_BY_NAME(SetBool, bool)
SET_BY_NAME(SetDouble, double)
SET_BY_NAME(SetString, REALstring)
SET_BY_NAME(SetObject, REALobject)
#undef BY_NAME
#undef SET_BY_NAME

// ---- References handed over ----

bool Host::LiveAs(const void *ref, bool string) const {
    Record *r = Find(ref);
    return r && (r->kind == RefKind::String) == string;
}

std::string Host::Misfit(const void *ref, bool string) const {
    if (!IsLive(ref)) return "something that is not a live reference";
    return string ? "an object, not a string" : "a string, not an object";
}

void *Host::Handed(void *ref, bool string, const std::string &member, const char *part) {
    if (!ref || LiveAs(ref, string)) return ref;
    Violation(member + ": " + part + " is " + Misfit(ref, string));
    if (IsLive(ref)) Release(ref);  // the caller's reference all the same
    return nullptr;
}

// ---- Paths ----

std::string ExeDir() {
    char path[MAX_PATH * 2];
    DWORD n = GetModuleFileNameA(nullptr, path, sizeof(path));
    std::string s(path, n);
    size_t slash = s.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : s.substr(0, slash + 1);
}

bool IsFolder(const std::string &path) {
    DWORD a = GetFileAttributesA(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

std::vector<std::string> DllsIn(std::string folder) {
    if (!folder.empty() && folder.back() != '\\' && folder.back() != '/') folder += '\\';
    std::vector<std::string> found;
    WIN32_FIND_DATAA data;
    HANDLE h = FindFirstFileA((folder + "*.dll").c_str(), &data);
    if (h == INVALID_HANDLE_VALUE) return found;
    do
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) found.push_back(folder + data.cFileName);
    while (FindNextFileA(h, &data));
    FindClose(h);
    std::sort(found.begin(), found.end());
    return found;
}

// The release unpacks as zrkhost.exe beside a Plugins folder of the libraries; a build has them
// beside it.
std::string DefaultPluginFolder() {
    std::string plugins = ExeDir() + "Plugins";
    return IsFolder(plugins) ? plugins + "\\" : ExeDir();
}

std::string TestPluginPath(const std::string &library) { return ExeDir() + library + "_test.dll"; }
std::string ShippedPluginPath(const std::string &library) {
    return ExeDir() + "..\\dist\\" + library + ".dll";
}

}  // namespace zrk
