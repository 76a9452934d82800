// Plug-ins that end or hold the process they are loaded in. ZRK_ENDING 0: globals that end it in a
// call, through the C run time's exit (its exit handlers, then ExitProcess) or TerminateProcess of
// itself (no code of the process runs after). 1: its DllMain never returns from the detach of
// an unloading. 2: a destructor of its own, run as it is unloaded, never returns.
#include "hostinterface.h"

#include <cstdlib>

namespace {

int32_t One() { return 1; }

#if ZRK_ENDING == 0
void Exit(int32_t code) { std::exit(code); }

void Terminate(int32_t code) { TerminateProcess(GetCurrentProcess(), UINT(code)); }

const REALmethodDefinition kGlobals[] = {
    {FN(Exit), nullptr, "ExitZRK(code as Integer)", 0},
    {FN(Terminate), nullptr, "TerminateZRK(code as Integer)", 0},
    {FN(One), nullptr, "OneZRK as Integer", 0},
};
#else
const REALmethodDefinition kGlobals[] = {{FN(One), nullptr, "OneZRK as Integer", 0}};
#endif

#if ZRK_ENDING == 2
struct Lingering {
    ~Lingering() {
        for (;;) Sleep(1000);
    }
} gLingering;
#endif

}  // namespace

#if ZRK_ENDING == 1
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, void *) {
    while (reason == DLL_PROCESS_DETACH) Sleep(1000);
    return TRUE;
}
#endif

void RegisterLibrary() {
    for (const REALmethodDefinition &m : kGlobals) PluginRegisterMethod(&m);
}

void *LibrarySystemTable() { return nullptr; }
