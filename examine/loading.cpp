// Loading and unloading plug-ins under a time limit: each runs on a worker thread, and one that does
// not finish in time ends the process with a line naming what was still running.
#include "loading.h"

#include "fault.h"
#include "teller.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace zrk {
namespace {

UINT gTimeoutExitCode = 3;

struct LoadJob {
    Host *host;
    std::string path;
    Plugin *plugin = nullptr;
};

DWORD WINAPI LoadThread(void *arg) {
    LoadJob *job = static_cast<LoadJob *>(arg);
    job->plugin = job->host->Load(job->path);
    return 0;
}

// The line is given a moment alone: nobody may be reading standard error, and the process must end.
[[noreturn]] void EndWith(Teller &teller, const std::string &line) {
    std::fflush(stderr);
    teller.Tell(line, 1000);
    TerminateProcess(GetCurrentProcess(), gTimeoutExitCode);
    ExitProcess(gTimeoutExitCode);
}

// The worker is stopped first, so that what it set running can be read.
[[noreturn]] void EndOnTimeout(Teller &teller, HANDLE worker, const std::string &path, double seconds) {
    SuspendThread(worker);
    std::string running = CurrentlyRunning();
    char limit[64];
    std::snprintf(limit, sizeof limit, "%g", seconds);
    EndWith(teller, "zrkhost: " + path + ": loading did not finish within " + limit + " s" +
                        (running.empty() ? " (still in LoadLibrary)" : "; still running " + running) +
                        ": ending the process\n");
}

DWORD WINAPI UnloadThread(void *host) {
    static_cast<std::unique_ptr<Host> *>(host)->reset();
    return 0;
}

DWORD Milliseconds(double seconds) { return DWORD(std::ceil(std::min(seconds * 1000.0, 4.0e9))); }

}  // namespace

void SetLoadTimeoutExitCode(UINT code) { gTimeoutExitCode = code; }

Plugin *LoadWithin(Host &host, const std::string &path, double seconds) {
    LoadJob job{&host, path};
    Teller teller;
    HANDLE worker = CreateThread(nullptr, 0, LoadThread, &job, 0, nullptr);
    if (!worker) {
        job.plugin = host.Load(path);
    } else {
        if (WaitForSingleObject(worker, Milliseconds(seconds)) == WAIT_TIMEOUT)
            EndOnTimeout(teller, worker, path, seconds);
        CloseHandle(worker);
    }
    if (!job.plugin) std::fprintf(stderr, "zrkhost: %s\n", host.Error().c_str());
    return job.plugin;
}

BoundedHost::BoundedHost(double version, double seconds)
    : host_(std::make_unique<Host>(version)), seconds_(seconds) {}

BoundedHost::~BoundedHost() {
    Teller teller;
    HANDLE worker = CreateThread(nullptr, 0, UnloadThread, &host_, 0, nullptr);
    if (!worker) return;  // the host goes here, unbounded
    if (WaitForSingleObject(worker, Milliseconds(seconds_)) == WAIT_TIMEOUT) {
        SuspendThread(worker);
        char limit[64];
        std::snprintf(limit, sizeof limit, "%g", seconds_);
        std::string running = CurrentlyRunning();
        EndWith(teller, "zrkhost: " + (running.empty() ? "the unloading of the plug-ins" : running) +
                            " did not finish within " + limit + " s: ending the process\n");
    }
    CloseHandle(worker);
}

void EndProcess(int status) {
    std::fflush(stdout);
    std::fflush(stderr);
    TerminateProcess(GetCurrentProcess(), UINT(status));
    ExitProcess(UINT(status));
}

}  // namespace zrk
