// A plug-in whose declarations take and give arrays ("Integer()"), which zrkhost --check must read
// as sound.
#include "hostinterface.h"

namespace {

int32_t Zero() { return 0; }

const REALmethodDefinition kGlobals[] = {
    {FN(Zero), nullptr, "SumZRK(values as Integer()) as Integer", 0},
    {FN(Zero), nullptr, "SplitZRK(text as String, byref parts as String()) as Integer()", 0},
    {FN(Zero), nullptr, "NamesZRK as String()", 0},
    {FN(Zero), nullptr, "SumZRK(values as Double()) as Double", 0},
};

}  // namespace

void RegisterLibrary() {
    for (const REALmethodDefinition &m : kGlobals) PluginRegisterMethod(&m);
}

void *LibrarySystemTable() { return nullptr; }
