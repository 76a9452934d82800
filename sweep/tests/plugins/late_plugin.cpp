// Plug-ins that trouble the sweep's workers rather than its calls. ZRK_LATE 0: a declaration the
// host refuses, a global that crashes on a negative count, and a crash while registering at host
// versions before 5 alone. 1: a global that starts a process of its own (which inherits what
// handles it may) and then crashes. 2: a global that closes the handle its command line names
// after --worker, then never returns.
#include "hostinterface.h"

#include <cstdlib>
#include <cstring>

namespace {

int32_t *volatile gNowhere = nullptr;

#if ZRK_LATE == 0
int32_t Crash(int32_t n) {
    if (n < 0) *gNowhere = n;
    return n;
}

const REALmethodDefinition kGlobals[] = {
    {FN(Crash), nullptr, "CrashZRK(n as Integer) as Integer", 0},
    {FN(Crash), nullptr, nullptr, 0},  // no declaration: refused
};
#elif ZRK_LATE == 1
int32_t Spawn() {
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi;
    // Suspended, it never ends on its own; the sweep's job ends it with the sweep.
    if (CreateProcessA(self, nullptr, nullptr, nullptr, TRUE, CREATE_SUSPENDED, nullptr, nullptr, &si, &pi)) {
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
    return *gNowhere;
}

const REALmethodDefinition kGlobals[] = {{FN(Spawn), nullptr, "SpawnZRK() as Integer", 0}};
#else
// Half a second by a clock the sweep leaves running, so that the records before the call are out.
void Pause() {
    LARGE_INTEGER start, now, rate;
    QueryPerformanceFrequency(&rate);
    QueryPerformanceCounter(&start);
    do QueryPerformanceCounter(&now);
    while (now.QuadPart - start.QuadPart < rate.QuadPart / 2);
}

int32_t Close() {
    Pause();
    const char *worker = std::strstr(GetCommandLineA(), "--worker ");
    if (worker) CloseHandle(reinterpret_cast<HANDLE>(std::strtoul(worker + 9, nullptr, 10)));
    for (volatile int spin = 1; spin;) {}
    return 0;
}

const REALmethodDefinition kGlobals[] = {{FN(Close), nullptr, "CloseZRK() as Integer", 0}};
#endif

}  // namespace

void RegisterLibrary() {
    for (const REALmethodDefinition &m : kGlobals) PluginRegisterMethod(&m);
#if ZRK_LATE == 0
    if (REALGetRBVersion() < 5) *gNowhere = 1;
#endif
}

void *LibrarySystemTable() { return nullptr; }
