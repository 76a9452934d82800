// A plug-in with known faults, to show that the sweep finds them: a leaked string, a reference
// returned twice over, a reference dropped that was only borrowed, and a byref argument replaced
// by a string already freed; beside them, two functions without fault.
#include "hostinterface.h"

namespace {

void Leak(REALstring s) { REALLockString(s); }
REALstring Same(REALstring s) { return s; }  // hands back a borrowed reference as the caller's
int32_t Fine(int32_t v) { return v; }
void Dead(REALstring *s) {
    REALstring gone = REALBuildString("gone", 4);
    REALUnlockString(gone);
    *s = gone;
}
void Fresh(REALstring *s) { *s = REALBuildString("fresh", 5); }  // the caller owns the new value

const REALmethodDefinition globals[] = {
    {FN(Leak), nullptr, "LeakZRK(s as String)", 0},
    {FN(Same), nullptr, "SameZRK(s as String) as String", 0},
    {FN(Fine), nullptr, "FineZRK(v as Integer) as Integer", 0},
    {FN(Dead), nullptr, "DeadZRK(byref s as String)", 0},
    {FN(Fresh), nullptr, "FreshZRK(byref s as String)", 0},
};

}  // namespace

void RegisterLibrary() {
    for (const REALmethodDefinition &m : globals) PluginRegisterMethod(&m);
}

void *LibrarySystemTable() { return nullptr; }
