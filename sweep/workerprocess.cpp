// A worker process of `zrkhost sweep`: its channel is read on a thread of its own, so that the
// sweep can wait for the next record with a time limit (anonymous pipes have no timed reads).
#include "workerprocess.h"

#include "channel.h"

#include <ntsecapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace zrk {
namespace {

// After the worker ended, what it wrote is read on, until nothing comes for kQuiet ms or for
// kDrain ms in all: a process it started may write to the channel without end.
constexpr DWORD kQuiet = 200, kDrain = 1000;
// How often a worker that keeps writing is asked whether it has ended.
constexpr DWORD kExitCheck = 50;
// Lines waiting to be taken, and the longest line: past them a flood waits on the pipe or is cut,
// rather than filling the memory.
constexpr size_t kMostLines = 4096, kLongestLine = 8u << 20;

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

// 16 hex digits from the system's random source; from the clock and the process where there is
// none.
std::string NewSecret() {
    static LONG count = 0;
    unsigned char bytes[8] = {};
    if (!RtlGenRandom(bytes, sizeof bytes)) {
        LARGE_INTEGER now;
        QueryPerformanceCounter(&now);
        uint64_t mix = uint64_t(now.QuadPart) ^ uint64_t(GetCurrentProcessId()) << 32 ^
                       uint64_t(InterlockedIncrement(&count));
        for (unsigned char &b : bytes) {
            mix = mix * 6364136223846793005ull + 1442695040888963407ull;
            b = (unsigned char)(mix >> 56);
        }
    }
    char text[17];
    for (int i = 0; i < 8; i++) std::snprintf(text + 2 * i, 3, "%02x", bytes[i]);
    return text;
}

void WriteAll(HANDLE h, const std::string &text) {
    DWORD written = 0;
    for (size_t at = 0; at < text.size(); at += written)
        if (!WriteFile(h, text.data() + at, DWORD(text.size() - at), &written, nullptr) || !written) break;
}

}  // namespace

WorkerProcess::WorkerProcess()
    : arrived_(CreateEventA(nullptr, FALSE, FALSE, nullptr)), secret_(NewSecret()) {
    InitializeCriticalSection(&lock_);
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    CreatePipe(&read_, &write_, &inherit, 1 << 16);
    SetHandleInformation(read_, HANDLE_FLAG_INHERIT, 0);
    section_ = CreateFileMappingA(INVALID_HANDLE_VALUE, &inherit, PAGE_READWRITE, 0, kLedgerSize, nullptr);
    if (section_) ledger_ = static_cast<Ledger *>(MapViewOfFile(section_, FILE_MAP_WRITE, 0, 0, kLedgerSize));
}

WorkerProcess::~WorkerProcess() {
    bool ended = false;
    Finish(0, ended);
    if (write_) CloseHandle(write_);
    // A process the worker started may hold the channel open after it, silent (the reader waits
    // in its read) or writing (the reader sees stop_ after its next read).
    InterlockedExchange(&stop_, 1);
    if (reader_) {
        if (WaitForSingleObject(reader_, 1000) == WAIT_TIMEOUT) TerminateThread(reader_, 0);
        CloseHandle(reader_);
    }
    if (read_) CloseHandle(read_);
    if (ledger_) UnmapViewOfFile(ledger_);
    if (section_) CloseHandle(section_);
    CloseHandle(arrived_);
    DeleteCriticalSection(&lock_);
}

bool WorkerProcess::Start(const std::string &arguments) {
    char self[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, self, MAX_PATH);
    if (!n || n >= MAX_PATH || !write_ || !ledger_) return false;
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE nul = CreateFileA("NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             &inherit, OPEN_EXISTING, 0, nullptr);
    HANDLE in = nullptr, handover = nullptr;
    CreatePipe(&in, &handover, &inherit, 4096);
    if (handover) SetHandleInformation(handover, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = in;
    si.hStdOutput = si.hStdError = nul;
    PROCESS_INFORMATION pi;
    std::string command = "\"" + std::string(self) + "\" " + arguments;
    bool started = in && CreateProcessA(nullptr, &command[0], nullptr, nullptr, TRUE, CREATE_SUSPENDED,
                                        nullptr, nullptr, &si, &pi) != 0;
    if (nul != INVALID_HANDLE_VALUE) CloseHandle(nul);
    if (in) CloseHandle(in);
    // Read to its end before the worker runs anything of the plug-in's.
    if (started)
        WriteAll(handover, std::to_string(uintptr_t(write_)) + " " + std::to_string(uintptr_t(section_)) +
                               " " + secret_ + "\n");
    if (handover) CloseHandle(handover);
    // Only the worker writes now: the channel ends when it does. The ledger stays mapped here.
    CloseHandle(write_);
    write_ = nullptr;
    CloseHandle(section_);
    section_ = nullptr;
    if (!started) return false;
    if (WorkersJob()) AssignProcessToJobObject(WorkersJob(), pi.hProcess);
    ResumeThread(pi.hThread);
    CloseHandle(pi.hThread);
    process_ = pi.hProcess;
    reader_ = CreateThread(nullptr, 0, ReadChannel, this, 0, nullptr);
    return reader_ != nullptr;
}

// The whole lines of `pending` queued; a line past kLongestLine is cut there.
void WorkerProcess::Keep(std::string &pending) {
    EnterCriticalSection(&lock_);
    size_t at = 0;
    for (size_t end; (end = pending.find('\n', at)) != std::string::npos; at = end + 1)
        lines_.push_back(pending.substr(at, end - at));
    pending.erase(0, at);
    if (pending.size() > kLongestLine) lines_.push_back(std::move(pending)), pending.clear();
    LeaveCriticalSection(&lock_);
}

DWORD WINAPI WorkerProcess::ReadChannel(void *self) {
    WorkerProcess *w = static_cast<WorkerProcess *>(self);
    std::string pending;
    char buffer[16384];
    DWORD n = 0;
    while (!w->stop_ && ReadFile(w->read_, buffer, sizeof buffer, &n, nullptr) && n) {
        pending.append(buffer, n);
        w->Keep(pending);
        SetEvent(w->arrived_);
        for (;;) {
            EnterCriticalSection(&w->lock_);
            bool full = w->lines_.size() >= kMostLines;
            LeaveCriticalSection(&w->lock_);
            if (!full || w->stop_) break;
            Sleep(1);
        }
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
    std::string line;
    if (got) {
        line.swap(lines_.front());
        lines_.pop_front();
    }
    LeaveCriticalSection(&lock_);
    if (!got) return ended ? Ended : Waiting;
    fields = Fields(line);
    if (!Signed(fields)) return Forged;
    // Taken before, from the ledger or the channel: the next line.
    if (fields.empty()) return Take(fields);
    return Got;
}

// Whether `fields` start with the secret and the number of the record due next; they are taken
// off, and the fields left empty when that record was taken before. The worker numbers its
// records 1, 2, 3 and so on, and they come in order (the ledger's after the channel's): one that
// skips a number was written by someone else.
bool WorkerProcess::Signed(std::vector<std::string> &fields) {
    if (fields.size() < 3 || fields[0] != secret_) return false;
    char *end = nullptr;
    unsigned long number = std::strtoul(fields[1].c_str(), &end, 10);
    if (!number || *end || number > last_ + 1) return false;
    if (number <= last_) {
        fields.clear();
        return true;
    }
    last_ = number;
    fields.erase(fields.begin(), fields.begin() + 2);
    return true;
}

std::vector<std::vector<std::string>> WorkerProcess::Unsent() {
    std::vector<std::vector<std::string>> out;
    if (!ledger_ || !Exited()) return out;
    size_t used = std::min(size_t(ledger_->used), kLedgerSize - sizeof(LONG));
    std::string text(ledger_->lines, used);
    ledger_->used = 0;
    for (size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
        std::vector<std::string> fields = Fields(text.substr(at, end - at));
        if (Signed(fields) && !fields.empty()) out.push_back(fields);
    }
    return out;
}

// Noted at most every kExitCheck ms while records keep coming: asking costs a call to the system.
void WorkerProcess::NoteExit() {
    DWORD now = GetTickCount();
    if (exited_ || now - checkedAt_ < kExitCheck) return;
    checkedAt_ = now;
    if (Exited()) exited_ = true, exitedAt_ = now;
}

WorkerProcess::Next WorkerProcess::Read(std::vector<std::string> &fields, DWORD ms) {
    DWORD start = GetTickCount();
    for (;;) {
        NoteExit();
        if (exited_) return AfterExit(fields);
        Next next = Take(fields);
        if (next != Waiting) return next;
        DWORD waited = GetTickCount() - start;
        if (waited >= ms) return Waiting;
        HANDLE both[] = {arrived_, process_};
        if (WaitForMultipleObjects(process_ ? 2 : 1, both, FALSE, ms - waited) == WAIT_OBJECT_0 + 1)
            exited_ = true, exitedAt_ = GetTickCount();
    }
}

// The worker has ended: what it wrote is in the channel before anything written after, and is
// read as it comes until the channel is quiet for a moment, or for kDrain ms at the most.
WorkerProcess::Next WorkerProcess::AfterExit(std::vector<std::string> &fields) {
    for (;;) {
        if (GetTickCount() - exitedAt_ >= kDrain) return Ended;
        Next next = Take(fields);
        if (next != Waiting) return next;
        if (WaitForSingleObject(arrived_, kQuiet) == WAIT_TIMEOUT) {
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
        WaitForSingleObject(process_, 5000);
    }
    DWORD code = 0;
    GetExitCodeProcess(process_, &code);
    CloseHandle(process_);
    process_ = nullptr;
    return code;
}

}  // namespace zrk
