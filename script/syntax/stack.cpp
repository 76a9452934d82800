// The runner's own stack: the thread a script runs on, the check that keeps its recursions above
// the room its plug-in calls need, and what happens should the runner overflow it all the same.
#include "syntax/stack.h"

#include "fault.h"

#include <windows.h>

#include <exception>

namespace zrk::script {

namespace {

// What is kept free below the deepest frame of the runner: the plug-in called from there, and
// the system functions it calls, run in it.
constexpr size_t kStackMargin = 512 * 1024;

// The lowest address of the stack this thread was given.
const char *StackBottom() {
    MEMORY_BASIC_INFORMATION mbi;
    char here = 0;
    if (!VirtualQuery(&here, &mbi, sizeof mbi)) return nullptr;
    return static_cast<const char *>(mbi.AllocationBase);
}

struct Job {
    const std::function<void()> &f;
    const std::function<std::string()> &overflowed;
    std::exception_ptr failure;
};

// The job running a script now, and its thread: scripts run one at a time.
const Job *gJob = nullptr;
DWORD gThread = 0;

// An overflow of the runner's own stack (no plug-in call in progress: a plug-in's fault is the
// fault handler's) ends the process with exit code 1 and the line it was at.
LONG CALLBACK Overflowed(EXCEPTION_POINTERS *e) {
    if (e->ExceptionRecord->ExceptionCode != EXCEPTION_STACK_OVERFLOW || !gJob ||
        GetCurrentThreadId() != gThread || !CurrentlyRunning().empty())
        return EXCEPTION_CONTINUE_SEARCH;
    std::string line = gJob->overflowed() + "\n";
    DWORD written;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), line.data(), DWORD(line.size()), &written, nullptr);
    TerminateProcess(GetCurrentProcess(), 1);
    return EXCEPTION_CONTINUE_SEARCH;
}

// Room for the handler above, on the thread that overflowed. Windows XP has no such call (and
// zrkhost.exe runs there), so it is asked for by name; without it the handler has what is left.
void GuaranteeStack(ULONG bytes) {
    using Guarantee = BOOL(WINAPI *)(ULONG *);
    auto guarantee = reinterpret_cast<Guarantee>(reinterpret_cast<void *>(
        GetProcAddress(GetModuleHandleA("kernel32.dll"), "SetThreadStackGuarantee")));
    if (guarantee) guarantee(&bytes);
}

void RunJob(Job &job) {
    const char *outer = gStackFloor, *bottom = StackBottom();
    gStackFloor = bottom ? bottom + kStackMargin : nullptr;
    GuaranteeStack(64 * 1024);
    const Job *outerJob = gJob;
    DWORD outerThread = gThread;
    gJob = &job;
    gThread = GetCurrentThreadId();
    try {
        job.f();
    } catch (...) {
        job.failure = std::current_exception();
    }
    gJob = outerJob;
    gThread = outerThread;
    gStackFloor = outer;
}

DWORD WINAPI Thread(void *job) {
    RunJob(*static_cast<Job *>(job));
    return 0;
}

}  // namespace

const char *gStackFloor = nullptr;

void StackUsedUp(Position at) { throw ScriptError{at, "nested too deeply: the runner's stack is used up"}; }

void RunWithStack(size_t bytes, const std::function<void()> &f,
                  const std::function<std::string()> &overflowed) {
    Job job{f, overflowed, nullptr};
    void *handler = AddVectoredExceptionHandler(1, Overflowed);
    HANDLE thread = CreateThread(nullptr, bytes, Thread, &job, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    if (thread) {
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
    } else {
        RunJob(job);
    }
    if (handler) RemoveVectoredExceptionHandler(handler);
    if (job.failure) std::rethrow_exception(job.failure);
}

}  // namespace zrk::script
