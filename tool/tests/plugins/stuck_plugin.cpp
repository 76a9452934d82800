// A plug-in whose entry never returns (ZRK_CRASH 0) or crashes in its own code while registering
// (ZRK_CRASH 1): zrkhost must end on its own and say where it was.
#include "hostinterface.h"

namespace {

int32_t Zero() { return 0; }

const REALmethodDefinition kGlobal = {FN(Zero), nullptr, "BeforeTroubleZRK as Integer", 0};

int *volatile gNowhere = nullptr;

}  // namespace

void RegisterLibrary() {
    PluginRegisterMethod(&kGlobal);
#if ZRK_CRASH
    *gNowhere = 1;
#else
    for (;;) Sleep(1000);
#endif
}

void *LibrarySystemTable() { return nullptr; }
