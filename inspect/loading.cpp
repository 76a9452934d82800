// Loading a plug-in under a time limit: the load runs on a worker thread, and a load that does not
// finish in time ends the process with a line naming what was still running.
#include "loading.h"

#include "fault.h"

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

// The worker is stopped first, so that the phase it set can be read.
[[noreturn]] void EndOnTimeout(HANDLE worker, const std::string &path, double seconds) {
    SuspendThread(worker);
    std::string phase = CurrentFaultPhase();
    std::fprintf(stderr, "zrkhost: %s: loading did not finish within %g s%s%s: ending the process\n",
                 path.c_str(), seconds, phase.empty() ? " (still in LoadLibrary)" : "; still running ",
                 phase.c_str());
    std::fflush(stderr);
    TerminateProcess(GetCurrentProcess(), gTimeoutExitCode);
    ExitProcess(gTimeoutExitCode);
}

}  // namespace

void SetLoadTimeoutExitCode(UINT code) { gTimeoutExitCode = code; }

Plugin *LoadWithin(Host &host, const std::string &path, double seconds) {
    LoadJob job{&host, path};
    HANDLE worker = CreateThread(nullptr, 0, LoadThread, &job, 0, nullptr);
    if (!worker) {
        job.plugin = host.Load(path);
    } else {
        double ms = std::min(seconds * 1000.0, 4.0e9);
        if (WaitForSingleObject(worker, DWORD(std::ceil(ms))) == WAIT_TIMEOUT)
            EndOnTimeout(worker, path, seconds);
        CloseHandle(worker);
    }
    if (!job.plugin) std::fprintf(stderr, "zrkhost: %s\n", host.Error().c_str());
    return job.plugin;
}

}  // namespace zrk
