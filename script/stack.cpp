// The runner's own stack: the thread a script runs on, and the check that keeps its recursions
// above the room its plug-in calls need.
#include "stack.h"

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
    std::exception_ptr failure;
};

void RunJob(Job &job) {
    const char *outer = gStackFloor, *bottom = StackBottom();
    gStackFloor = bottom ? bottom + kStackMargin : nullptr;
    try {
        job.f();
    } catch (...) {
        job.failure = std::current_exception();
    }
    gStackFloor = outer;
}

DWORD WINAPI Thread(void *job) {
    RunJob(*static_cast<Job *>(job));
    return 0;
}

}  // namespace

const char *gStackFloor = nullptr;

void StackUsedUp(Position at) { throw ScriptError{at, "nested too deeply: the runner's stack is used up"}; }

void RunWithStack(size_t bytes, const std::function<void()> &f) {
    Job job{f, nullptr};
    HANDLE thread = CreateThread(nullptr, bytes, Thread, &job, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    if (thread) {
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
    } else {
        RunJob(job);
    }
    if (job.failure) std::rethrow_exception(job.failure);
}

}  // namespace zrk::script
