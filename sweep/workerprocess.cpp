// A worker process of `zrkhost sweep`: its channel is read on a thread of its own, so that the
// sweep can wait for the next record with a time limit (anonymous pipes have no timed reads).
#include "workerprocess.h"

#include "channel.h"

namespace zrk {

WorkerProcess::WorkerProcess() : arrived_(CreateEventA(nullptr, FALSE, FALSE, nullptr)) {
    InitializeCriticalSection(&lock_);
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    CreatePipe(&read_, &write_, &inherit, 1 << 16);
    SetHandleInformation(read_, HANDLE_FLAG_INHERIT, 0);
}

WorkerProcess::~WorkerProcess() {
    bool ended = false;
    Finish(0, ended);
    if (write_) CloseHandle(write_);
    // A process the worker started may hold the channel open after it: the reader is not
    // waited for long.
    if (reader_) {
        if (WaitForSingleObject(reader_, 1000) == WAIT_TIMEOUT) TerminateThread(reader_, 0);
        CloseHandle(reader_);
    }
    if (read_) CloseHandle(read_);
    CloseHandle(arrived_);
    DeleteCriticalSection(&lock_);
}

namespace {

// The workers end with this process, however it ends: a worker left in an endless loop would
// otherwise go on for ever.
HANDLE WorkersJob() {
    static HANDLE job = [] {
        HANDLE j = CreateJobObjectA(nullptr, nullptr);
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        if (j) SetInformationJobObject(j, JobObjectExtendedLimitInformation, &limits, sizeof limits);
        return j;
    }();
    return job;
}

}  // namespace

bool WorkerProcess::Start(const std::string &arguments) {
    char self[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, self, MAX_PATH);
    if (!n || n >= MAX_PATH || !write_) return false;
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE nul = CreateFileA("NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             &inherit, OPEN_EXISTING, 0, nullptr);
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = si.hStdOutput = si.hStdError = nul;
    PROCESS_INFORMATION pi;
    std::string command = "\"" + std::string(self) + "\" " + arguments;
    bool started = CreateProcessA(nullptr, &command[0], nullptr, nullptr, TRUE, CREATE_SUSPENDED, nullptr,
                                  nullptr, &si, &pi) != 0;
    CloseHandle(nul);
    // Only the worker writes now: the channel ends when it does.
    CloseHandle(write_);
    write_ = nullptr;
    if (!started) return false;
    if (WorkersJob()) AssignProcessToJobObject(WorkersJob(), pi.hProcess);
    ResumeThread(pi.hThread);
    CloseHandle(pi.hThread);
    process_ = pi.hProcess;
    reader_ = CreateThread(nullptr, 0, ReadChannel, this, 0, nullptr);
    return reader_ != nullptr;
}

DWORD WINAPI WorkerProcess::ReadChannel(void *self) {
    WorkerProcess *w = static_cast<WorkerProcess *>(self);
    std::string pending;
    char buffer[16384];
    DWORD n = 0;
    while (ReadFile(w->read_, buffer, sizeof buffer, &n, nullptr) && n) {
        pending.append(buffer, n);
        EnterCriticalSection(&w->lock_);
        for (size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1))
            w->lines_.push_back(pending.substr(0, end));
        LeaveCriticalSection(&w->lock_);
        SetEvent(w->arrived_);
    }
    EnterCriticalSection(&w->lock_);
    w->ended_ = true;
    LeaveCriticalSection(&w->lock_);
    SetEvent(w->arrived_);
    return 0;
}

WorkerProcess::Next WorkerProcess::Take(std::vector<std::string> &fields) {
    EnterCriticalSection(&lock_);
    bool got = !lines_.empty(), ended = ended_;
    if (got) {
        fields = Fields(lines_.front());
        lines_.pop_front();
    }
    LeaveCriticalSection(&lock_);
    return got ? Got : ended ? Ended : Waiting;
}

WorkerProcess::Next WorkerProcess::Read(std::vector<std::string> &fields, DWORD ms) {
    DWORD start = GetTickCount();
    for (;;) {
        Next next = Take(fields);
        if (next != Waiting) return next;
        DWORD waited = GetTickCount() - start;
        if (waited >= ms) return Waiting;
        HANDLE both[] = {arrived_, process_};
        if (WaitForMultipleObjects(process_ ? 2 : 1, both, FALSE, ms - waited) == WAIT_OBJECT_0 + 1)
            return AfterExit(fields);
    }
}

// The worker has ended, but a process it started may hold the channel open: what the worker wrote
// is read as it comes, and the channel is taken as ended once nothing more comes for a moment.
WorkerProcess::Next WorkerProcess::AfterExit(std::vector<std::string> &fields) {
    for (;;) {
        Next next = Take(fields);
        if (next != Waiting) return next;
        if (WaitForSingleObject(arrived_, 200) == WAIT_TIMEOUT) {
            next = Take(fields);
            return next == Waiting ? Ended : next;
        }
    }
}

DWORD WorkerProcess::Finish(DWORD ms, bool &ended) {
    ended = false;
    if (!process_) return 0;
    if (WaitForSingleObject(process_, ms) == WAIT_TIMEOUT) {
        ended = true;
        TerminateProcess(process_, 1);
        WaitForSingleObject(process_, INFINITE);
    }
    DWORD code = 0;
    GetExitCodeProcess(process_, &code);
    CloseHandle(process_);
    process_ = nullptr;
    return code;
}

}  // namespace zrk
