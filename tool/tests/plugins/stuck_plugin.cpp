// A plug-in whose entry never returns (ZRK_CRASH 0), crashes in its own code while registering
// (ZRK_CRASH 1), or hands the host a declaration on a page it made unreadable (ZRK_CRASH 2):
// zrkhost must end on its own and say where it was.
#include "hostinterface.h"

namespace {

int32_t Zero() { return 0; }

const REALmethodDefinition kGlobal = {FN(Zero), nullptr, "BeforeTroubleZRK as Integer", 0};

int *volatile gNowhere = nullptr;

#if ZRK_CRASH == 2
char gPages[3 * 4096];
REALmethodDefinition gLocked = {FN(Zero), nullptr, nullptr, 0};

// A declaration inside the plug-in's own image, on a page nobody may read.
void RegisterUnreadable() {
    char *page = reinterpret_cast<char *>((uintptr_t(gPages) + 4095) & ~uintptr_t(4095));
    lstrcpyA(page, "LockedZRK as Integer");
    DWORD old;
    VirtualProtect(page, 4096, PAGE_NOACCESS, &old);
    gLocked.declaration = page;
    PluginRegisterMethod(&gLocked);
}
#endif

}  // namespace

void RegisterLibrary() {
    PluginRegisterMethod(&kGlobal);
#if ZRK_CRASH == 2
    RegisterUnreadable();
#elif ZRK_CRASH
    *gNowhere = 1;
#else
    for (;;) Sleep(1000);
#endif
}

void *LibrarySystemTable() { return nullptr; }
