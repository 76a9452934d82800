// Properties read and written as the host does, and where the plug-ins lie.
#include "host.h"

#include <cstring>

namespace zrk {

// ---- Properties ----

const PropertyInfo &Host::NeedProperty(REALobject o, const std::string &prop, char *&field) {
    static PropertyInfo none;
    const ClassInfo *cls = ClassOf(o);
    const PropertyInfo *p = cls ? FindProperty(cls->name, prop) : nullptr;
    if (!p) {
        Violation("no property " + prop + (cls ? " in " + cls->name : std::string(" (not an object)")));
        field = nullptr;
        return none;
    }
    field = reinterpret_cast<char *>(o) + p->owner->def->dataOffset + p->offset;
    return *p;
}

int32_t Host::GetInt(REALobject o, const std::string &prop) {
    char *field;
    const PropertyInfo &p = NeedProperty(o, prop, field);
    if (!field) return 0;
    if (p.getter != kStandardAccessor) return Call<int32_t>(p.getter, o);
    int32_t v;
    std::memcpy(&v, field, 4);
    return v;
}

bool Host::GetBool(REALobject o, const std::string &prop) {
    char *field;
    const PropertyInfo &p = NeedProperty(o, prop, field);
    if (!field) return false;
    if (p.getter != kStandardAccessor) return Call<bool>(p.getter, o);
    return *field != 0;
}

double Host::GetDouble(REALobject o, const std::string &prop) {
    char *field;
    const PropertyInfo &p = NeedProperty(o, prop, field);
    if (!field) return 0;
    if (p.getter == kStandardAccessor) {
        Violation("standard accessor on Double property " + prop);
        return 0;
    }
    return Call<double>(p.getter, o);
}

REALstring Host::GetString(REALobject o, const std::string &prop) {
    return reinterpret_cast<REALstring>(GetObject(o, prop));
}

REALobject Host::GetObject(REALobject o, const std::string &prop) {
    char *field;
    const PropertyInfo &p = NeedProperty(o, prop, field);
    if (!field) return nullptr;
    if (p.getter != kStandardAccessor) return Call<REALobject>(p.getter, o);
    REALobject v;
    std::memcpy(&v, field, 4);
    Lock(v);  // the caller owns what it is handed
    return v;
}

bool Host::HasSetter(REALobject o, const std::string &prop) {
    char *field;
    const PropertyInfo &p = NeedProperty(o, prop, field);
    return field && p.setter != nullptr;
}

#define SETTER_PROLOGUE                                   \
    char *field;                                          \
    const PropertyInfo &p = NeedProperty(o, prop, field); \
    if (!field) return;                                   \
    if (!p.setter) {                                      \
        Violation("property " + prop + " is read-only");  \
        return;                                           \
    }

void Host::SetInt(REALobject o, const std::string &prop, int32_t v) {
    SETTER_PROLOGUE
    if (p.setter != kStandardAccessor) return Call<void>(p.setter, o, 0u, v);
    std::memcpy(field, &v, 4);
}

void Host::SetBool(REALobject o, const std::string &prop, bool v) {
    SETTER_PROLOGUE
    if (p.setter != kStandardAccessor) return Call<void>(p.setter, o, 0u, v);
    *field = v ? 1 : 0;
}

void Host::SetDouble(REALobject o, const std::string &prop, double v) {
    SETTER_PROLOGUE
    if (p.setter == kStandardAccessor) return Violation("standard accessor on Double property " + prop);
    Call<void>(p.setter, o, 0u, v);
}

void Host::SetString(REALobject o, const std::string &prop, REALstring v) {
    SetObject(o, prop, reinterpret_cast<REALobject>(v));
}

void Host::SetObject(REALobject o, const std::string &prop, REALobject v) {
    SETTER_PROLOGUE
    if (p.setter != kStandardAccessor) return Call<void>(p.setter, o, 0u, v);
    // The host's own setter keeps the field's reference balanced.
    REALobject old;
    std::memcpy(&old, field, 4);
    Lock(v);
    std::memcpy(field, &v, 4);
    Release(old);
}

// ---- Paths ----

std::string ExeDir() {
    char path[MAX_PATH * 2];
    DWORD n = GetModuleFileNameA(nullptr, path, sizeof(path));
    std::string s(path, n);
    size_t slash = s.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : s.substr(0, slash + 1);
}

std::string TestPluginPath(const std::string &library) { return ExeDir() + library + "_test.dll"; }
std::string ShippedPluginPath(const std::string &library) {
    return ExeDir() + "..\\dist\\" + library + ".dll";
}

}  // namespace zrk
