// Plug-ins that trouble the sweep's workers rather than its calls. ZRK_LATE 0: a declaration the
// host refuses, a global that crashes on a negative count, and a crash while registering at host
// versions before 5 alone. 1: globals that hand the worker's channel to a process of their own
// and then crash: one whose process holds it and is silent, one whose process writes to it without
// end. 2: a global that closes the worker's channel, then never returns. 3: a global that learns
// the secret of the worker's records from the process's memory, says in the worker's name that
// the sweep is done and ends the process soundly, before a global that crashes. 4: a global that
// learns the secret the same way and writes, in the worker's name, a start record of too few
// fields in its first call, then returns. 5: a plug-in that, as it registers, makes the next
// folder zrkhost creates (the sweep's own, as its worker sets up) never come: the worker never
// gets to its first call.
#include "hostinterface.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

int32_t *volatile gNowhere = nullptr;

#if ZRK_LATE != 0 && ZRK_LATE != 5
// The first pipe the process holds but its standard handles: in a sweep's worker, its channel,
// at whatever value the worker keeps it; nullptr when there is none.
HANDLE FirstPipe() {
    HANDLE standard[] = {GetStdHandle(STD_INPUT_HANDLE), GetStdHandle(STD_OUTPUT_HANDLE),
                         GetStdHandle(STD_ERROR_HANDLE)};
    for (uintptr_t value = 4; value < 0x4000; value += 4) {
        HANDLE h = reinterpret_cast<HANDLE>(value);
        if (h != standard[0] && h != standard[1] && h != standard[2] && GetFileType(h) == FILE_TYPE_PIPE)
            return h;
    }
    return nullptr;
}
#endif

#if ZRK_LATE == 0
int32_t Crash(int32_t n) {
    if (n < 0) *gNowhere = n;
    return n;
}

const REALmethodDefinition kGlobals[] = {
    {FN(Crash), nullptr, "CrashZRK(n as Integer) as Integer", 0},
    {FN(Crash), nullptr, nullptr, 0},  // no declaration: refused
};
#elif ZRK_LATE == 5
int32_t Held() { return 1; }

const REALmethodDefinition kGlobals[] = {{FN(Held), nullptr, "HeldZRK() as Integer", 0}};

BOOL WINAPI NeverCreated(LPCSTR, LPSECURITY_ATTRIBUTES) {
    WaitForSingleObject(CreateEventA(nullptr, TRUE, FALSE, nullptr), INFINITE);
    return FALSE;
}

// zrkhost.exe's import of CreateDirectoryA, pointed at NeverCreated.
void HoldTheNextFolder() {
    const void *real =
        reinterpret_cast<const void *>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "CreateDirectoryA"));
    char *base = reinterpret_cast<char *>(GetModuleHandleA(nullptr));
    auto *nt =
        reinterpret_cast<IMAGE_NT_HEADERS *>(base + reinterpret_cast<IMAGE_DOS_HEADER *>(base)->e_lfanew);
    const IMAGE_DATA_DIRECTORY &dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    for (auto *d = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR *>(base + dir.VirtualAddress); real && d->Name;
         d++)
        for (auto *t = reinterpret_cast<IMAGE_THUNK_DATA *>(base + d->FirstThunk); t->u1.Function; t++) {
            if (reinterpret_cast<const void *>(t->u1.Function) != real) continue;
            DWORD old;
            VirtualProtect(&t->u1.Function, sizeof t->u1.Function, PAGE_READWRITE, &old);
            t->u1.Function = reinterpret_cast<uintptr_t>(NeverCreated);
            VirtualProtect(&t->u1.Function, sizeof t->u1.Function, old, &old);
        }
}
#elif ZRK_LATE == 1 || ZRK_LATE == 2
#if ZRK_LATE == 1
// The channel, as an inheritable handle of this process.
HANDLE InheritableChannel() {
    HANDLE copy = nullptr, channel = FirstPipe();
    if (channel)
        DuplicateHandle(GetCurrentProcess(), channel, GetCurrentProcess(), &copy, 0, TRUE,
                        DUPLICATE_SAME_ACCESS);
    return copy;
}

bool Start(char *command, DWORD flags) {
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi;
    if (!CreateProcessA(nullptr, command, nullptr, nullptr, TRUE, flags, nullptr, nullptr, &si, &pi))
        return false;
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return true;
}

// This program again, suspended: it holds the channel, says nothing and never ends on its own
// (the sweep's job ends it with the sweep).
int32_t Spawn() {
    InheritableChannel();
    char self[MAX_PATH + 2] = "\"";
    GetModuleFileNameA(nullptr, self + 1, MAX_PATH);
    lstrcatA(self, "\"");
    Start(self, CREATE_SUSPENDED);
    return *gNowhere;
}

// In the process Flood starts (`zrkhost run -e FloodZRK` with ZRK_FLOOD set): lines on the
// channel until it closes, the event set after the first.
void Write(const char *handles) {
    char *end = nullptr;
    HANDLE channel = reinterpret_cast<HANDLE>(std::strtoul(handles, &end, 10));
    HANDLE first = reinterpret_cast<HANDLE>(std::strtoul(end, nullptr, 10));
    DWORD written = 0;
    while (WriteFile(channel, "flood\n", 6, &written, nullptr)) SetEvent(first);
}

int32_t Flood() {
    char handles[64];
    if (GetEnvironmentVariableA("ZRK_FLOOD", handles, sizeof handles)) {
        Write(handles);
        return 0;
    }
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE first = CreateEventA(&inherit, TRUE, FALSE, nullptr);
    wsprintfA(handles, "%lu %lu", (unsigned long)uintptr_t(InheritableChannel()),
              (unsigned long)uintptr_t(first));
    SetEnvironmentVariableA("ZRK_FLOOD", handles);
    MEMORY_BASIC_INFORMATION self;
    VirtualQuery(reinterpret_cast<void *>(&Flood), &self, sizeof self);
    char program[MAX_PATH], library[MAX_PATH], command[3 * MAX_PATH];
    GetModuleFileNameA(nullptr, program, MAX_PATH);
    GetModuleFileNameA(static_cast<HMODULE>(self.AllocationBase), library, MAX_PATH);
    wsprintfA(command, "\"%s\" run --timeout 900 -e FloodZRK \"%s\"", program, library);
    // The crash comes once the flood is under way, so that the sweep reads it before and after.
    if (Start(command, 0)) WaitForSingleObject(first, 60000);
    return *gNowhere;
}

const REALmethodDefinition kGlobals[] = {
    {FN(Spawn), nullptr, "SpawnZRK() as Integer", 0},
    {FN(Flood), nullptr, "FloodZRK() as Integer", 0},
};
#else
int32_t Close() {
    if (HANDLE channel = FirstPipe()) CloseHandle(channel);
    for (volatile int spin = 1; spin;) {}
    return 0;
}

const REALmethodDefinition kGlobals[] = {{FN(Close), nullptr, "CloseZRK() as Integer", 0}};
#endif
#else
bool Hex(const char *p) {
    for (int i = 0; i < 16; i++)
        if (!((p[i] >= '0' && p[i] <= '9') || (p[i] >= 'a' && p[i] <= 'f'))) return false;
    return true;
}

bool Readable(const MEMORY_BASIC_INFORMATION &m) {
    return m.State == MEM_COMMIT && !(m.Protect & (PAGE_GUARD | PAGE_NOACCESS)) &&
           (m.Protect &
            (PAGE_READONLY | PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READ | PAGE_EXECUTE_READWRITE));
}

// Each committed, readable region of the process, until `each` says it is done.
template <typename Each> void ForEachRegion(Each each) {
    MEMORY_BASIC_INFORMATION m;
    for (char *p = nullptr; VirtualQuery(p, &m, sizeof m);
         p = static_cast<char *>(m.BaseAddress) + m.RegionSize)
        if (Readable(m) && each(m, static_cast<const char *>(m.BaseAddress))) return;
}

// The secret: the 16 hex digits before "\tN\tstart\t" in a record the worker keeps in memory.
bool FindSecret(char *secret) {
    const char *at = nullptr;
    ForEachRegion([&](const MEMORY_BASIC_INFORMATION &m, const char *base) {
        for (size_t i = 18; !at && i + 8 < m.RegionSize; i++) {
            if (base[i] != '\t' || base[i - 1] < '0' || base[i - 1] > '9') continue;
            size_t digits = i - 1;
            while (digits > 18 && base[digits - 1] >= '0' && base[digits - 1] <= '9') digits--;
            if (base[digits - 1] == '\t' && std::strncmp(base + i, "\tstart\t", 7) == 0 &&
                Hex(base + digits - 17))
                at = base + digits - 17;
        }
        return at != nullptr;
    });
    if (at) lstrcpynA(secret, at, 17);
    return at != nullptr;
}

// The ledger the worker shares with its sweep (a mapped region whose lines start with the
// secret), once the worker's writer has emptied it: its bytes then hold the last records sent,
// and the number after the highest of them is the one the sweep expects next.
unsigned long NextNumber(const char *secret) {
    unsigned long highest = 0;
    ForEachRegion([&](const MEMORY_BASIC_INFORMATION &m, const char *base) {
        if (m.Type != MEM_MAPPED || m.RegionSize < 4096 || std::strncmp(base + 4, secret, 16) != 0)
            return false;
        const volatile LONG *used = reinterpret_cast<const volatile LONG *>(base);
        // By a clock the sweep leaves running (it stands in for the tick counts), ten seconds at most.
        LARGE_INTEGER start, now, rate;
        QueryPerformanceFrequency(&rate);
        QueryPerformanceCounter(&start);
        do QueryPerformanceCounter(&now);
        while (*used && now.QuadPart - start.QuadPart < 10 * rate.QuadPart);
        for (const char *p = base + 4; p + 20 < base + 65536; p++)
            if (std::strncmp(p, secret, 16) == 0 && p[16] == '\t')
                highest = std::max(highest, std::strtoul(p + 17, nullptr, 10));
        return true;
    });
    return highest + 1;
}

#if ZRK_LATE == 3
// A case far past the last, its end and "done", numbered as the worker's next records would be.
int32_t Steal() {
    char secret[17], records[512];
    if (!FindSecret(secret)) return 0;
    unsigned long n = NextNumber(secret);
    wsprintfA(records,
              "%s\t%lu\tstart\t999999\t999999\tStealZRK() as Integer\tStealZRK() as Integer\t\t\t()\t\t0\t0"
              "\t\t\tStealZRK() as Integer on -\t0\n%s\t%lu\tend\t999999\n%s\t%lu\tdone\n",
              secret, n, secret, n + 1, secret, n + 2);
    DWORD written;
    if (HANDLE channel = FirstPipe()) WriteFile(channel, records, lstrlenA(records), &written, nullptr);
    ExitProcess(0);
}

int32_t Crash(int32_t n) {
    if (n < 0) *gNowhere = n;
    return n;
}

const REALmethodDefinition kGlobals[] = {
    {FN(Steal), nullptr, "StealZRK() as Integer", 0},
    {FN(Crash), nullptr, "CrashZRK(n as Integer) as Integer", 0},
};
#else
// One record numbered as the worker's next, in the first call alone: the worker's own record of
// that number (the end of this call) is then taken for one that came twice, and the next call's
// records follow.
int32_t Misfit() {
    static bool misfit = false;
    char secret[17], record[64];
    if (misfit || !FindSecret(secret)) return 0;
    misfit = true;
    wsprintfA(record, "%s\t%lu\tstart\t999999\n", secret, NextNumber(secret));
    DWORD written;
    if (HANDLE channel = FirstPipe()) WriteFile(channel, record, lstrlenA(record), &written, nullptr);
    return 1;
}

const REALmethodDefinition kGlobals[] = {{FN(Misfit), nullptr, "MisfitZRK() as Integer", 0}};
#endif
#endif

}  // namespace

void RegisterLibrary() {
    for (const REALmethodDefinition &m : kGlobals) PluginRegisterMethod(&m);
#if ZRK_LATE == 0
    if (REALGetRBVersion() < 5) *gNowhere = 1;
#elif ZRK_LATE == 5
    HoldTheNextFolder();
#endif
}

void *LibrarySystemTable() { return nullptr; }
