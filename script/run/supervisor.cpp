// `zrkhost run` in two processes: the watcher that bounds the run and sees how it ended, and the
// running side's half of what they share.
#include "run/supervisor.h"

#include "commandline.h"
#include "fault.h"
#include "loaderror.h"
#include "teller.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace zrk::script {

namespace {

const char kSupervised[] = "--supervised";
// How long the running side may take to hand over its message and end, and a line to get out.
const DWORD kMoment = 1000;

class Handle {
public:
    explicit Handle(HANDLE h = nullptr) : h_(h == INVALID_HANDLE_VALUE ? nullptr : h) {}
    ~Handle() {
        if (h_) CloseHandle(h_);
    }
    Handle(const Handle &) = delete;
    Handle &operator=(const Handle &) = delete;
    HANDLE get() const { return h_; }
    explicit operator bool() const { return h_ != nullptr; }

private:
    HANDLE h_;
};

class View {
public:
    explicit View(HANDLE mapping)
        : record_(static_cast<RunRecord *>(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, sizeof(RunRecord)))) {
    }
    ~View() {
        if (record_) UnmapViewOfFile(record_);
    }
    View(const View &) = delete;
    View &operator=(const View &) = delete;
    RunRecord *get() const { return record_; }

private:
    RunRecord *record_;
};

// An inheritable copy of a standard handle for the running side; the handle itself when it is none.
HANDLE Inheritable(DWORD which, std::vector<HANDLE> &made) {
    HANDLE h = GetStdHandle(which), copy = nullptr;
    if (!h || h == INVALID_HANDLE_VALUE) return h;
    if (!DuplicateHandle(GetCurrentProcess(), h, GetCurrentProcess(), &copy, 0, TRUE, DUPLICATE_SAME_ACCESS))
        return h;
    made.push_back(copy);
    return copy;
}

// This program's path, in UTF-8.
std::string SelfPath() {
    wchar_t path[MAX_PATH * 2];
    DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH * 2);
    std::wstring wide(path, n < MAX_PATH * 2 ? n : 0);
    int bytes = WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string text(size_t(bytes > 0 ? bytes : 0), '\0');
    if (bytes > 0)
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), &text[0], bytes, nullptr, nullptr);
    return text;
}

// The running side, given the record, the stop event and this process (it ends should this one be
// ended first). `argv` is UTF-8, and so the command line is made: wide, every character kept.
bool Start(int argc, char **argv, HANDLE mapping, HANDLE stop, PROCESS_INFORMATION &pi) {
    HANDLE self = nullptr;
    DuplicateHandle(GetCurrentProcess(), GetCurrentProcess(), GetCurrentProcess(), &self, SYNCHRONIZE, TRUE,
                    0);
    Handle watcher(self);
    std::string cmd = QuotedArgument(SelfPath()) + " run " + kSupervised + " " +
                      std::to_string(uintptr_t(mapping)) + " " + std::to_string(uintptr_t(stop)) + " " +
                      std::to_string(uintptr_t(self));
    for (int i = 1; i < argc; i++) cmd += " " + QuotedArgument(argv[i]);
    std::vector<HANDLE> made;
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = Inheritable(STD_INPUT_HANDLE, made);
    si.hStdOutput = Inheritable(STD_OUTPUT_HANDLE, made);
    si.hStdError = Inheritable(STD_ERROR_HANDLE, made);
    int n = MultiByteToWideChar(CP_UTF8, 0, cmd.data(), int(cmd.size()), nullptr, 0);
    std::vector<wchar_t> line(size_t(n > 0 ? n : 0) + 1, L'\0');
    if (n > 0) MultiByteToWideChar(CP_UTF8, 0, cmd.data(), int(cmd.size()), line.data(), n);
    bool started =
        CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi);
    for (HANDLE h : made) CloseHandle(h);
    return started;
}

std::string ExitCodeText(DWORD code) {
    char text[32];
    std::snprintf(text, sizeof text, code < 0x10000 ? "%lu" : "0x%08lx", (unsigned long)code);
    return text;
}

// The record's text, even when the process that wrote it was ended in the middle.
std::string Text(const char *field, size_t size) { return std::string(field, strnlen(field, size)); }

std::string During(const RunRecord &r) {
    std::string running = Text(r.running, sizeof r.running);
    return running.empty() ? "" : " during " + running;
}

// The time limit passed: the running side words the message (it knows the statement), or is ended.
std::string Stop(HANDLE process, HANDLE stop, RunRecord &r, const std::string &file, double seconds) {
    SetEvent(stop);
    if (WaitForSingleObject(process, kMoment) == WAIT_TIMEOUT) TerminateProcess(process, 5);
    WaitForSingleObject(process, kMoment);
    if (r.told) return Text(r.stopped, sizeof r.stopped);
    char limit[64];
    std::snprintf(limit, sizeof limit, "%g", seconds);
    return file + ": stopped after " + limit + " s (--timeout)" + During(r);
}

RunRecord *gRecord = nullptr;
LPTOP_LEVEL_EXCEPTION_FILTER gReportFault = nullptr;

// A fault in the running side is reported by the filter that was there, which then ends the
// process with exit code 3: the run chose that end.
LONG WINAPI EndedByFault(EXCEPTION_POINTERS *info) {
    if (gRecord) {
        gRecord->code = kExitRunFault;
        InterlockedExchange(&gRecord->ended, 1);
    }
    return gReportFault ? gReportFault(info) : EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

int SuperviseRun(int argc, char **argv, const std::string &file, double seconds) {
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    Handle mapping(
        CreateFileMappingA(INVALID_HANDLE_VALUE, &inherit, PAGE_READWRITE, 0, sizeof(RunRecord), nullptr));
    Handle stop(CreateEventA(&inherit, TRUE, FALSE, nullptr));
    View view(mapping.get());
    PROCESS_INFORMATION pi = {};
    if (!view.get() || !stop || !Start(argc, argv, mapping.get(), stop.get(), pi)) {
        std::fprintf(stderr, "zrkhost run: cannot start the process that runs the script: %s\n",
                     SystemMessage(GetLastError()).c_str());
        return kExitUsage;
    }
    Handle process(pi.hProcess), thread(pi.hThread);
    Teller teller;
    RunRecord &r = *view.get();
    double ms = std::min(std::ceil(seconds * 1000.0), 4.0e9);
    std::string line;
    int code;
    if (WaitForSingleObject(process.get(), DWORD(ms)) == WAIT_TIMEOUT) {
        line = Stop(process.get(), stop.get(), r, file, seconds);
        code = kExitRunTimedOut;
    } else if (r.ended) {
        return r.code;
    } else {
        DWORD exit = 0;
        GetExitCodeProcess(process.get(), &exit);
        line = file + ": the process running the script ended (exit code " + ExitCodeText(exit) + ")" +
               During(r) + ", before the end of the script";
        code = kExitRunEnded;
    }
    std::fflush(stdout);
    if (!teller.Tell(line + "\n", kMoment)) TerminateProcess(GetCurrentProcess(), UINT(code));
    return code;
}

bool Supervised(int argc, char **argv) { return argc >= 5 && std::strcmp(argv[1], kSupervised) == 0; }

RunRecord *JoinSupervisor(int argc, char **argv, HANDLE &stop, HANDLE &watcher) {
    if (!Supervised(argc, argv)) return nullptr;
    auto handle = [](const char *text) {
        return reinterpret_cast<HANDLE>(uintptr_t(std::strtoul(text, nullptr, 10)));
    };
    HANDLE mapping = handle(argv[2]);
    stop = handle(argv[3]);
    watcher = handle(argv[4]);
    // Kept mapped until the process ends: the watcher reads it after.
    RunRecord *r = static_cast<RunRecord *>(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, sizeof(RunRecord)));
    CloseHandle(mapping);
    // Neither is for what the plug-ins start.
    SetHandleInformation(stop, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(watcher, HANDLE_FLAG_INHERIT, 0);
    if (!r) return nullptr;
    gRecord = r;
    MirrorCurrentlyRunning(r->running, sizeof r->running);
    gReportFault = SetUnhandledExceptionFilter(EndedByFault);
    return r;
}

}  // namespace zrk::script
