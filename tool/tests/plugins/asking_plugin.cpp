// A plug-in built for a host with more entries than zrkhost offers: it asks for one the host
// does not have while it registers, another in a call, and works on without them.
#include "bind.h"

namespace {

int32_t AskLater() { return ResolveHostEntry("REALGetArrayValueZRK") ? 1 : 0; }

const REALmethodDefinition kGlobal = {FN(AskLater), nullptr, "AskLaterZRK() as Integer", 0};

}  // namespace

void RegisterLibrary() {
    ResolveHostEntry("REALRegisterNoSuchThingZRK");
    ResolveHostEntry("REALRegisterNoSuchThingZRK");  // asked again: listed once
    PluginRegisterMethod(&kGlobal);
}

void *LibrarySystemTable() { return nullptr; }
