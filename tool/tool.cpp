// zrkhost's maintenance work: loading under a time limit, checking declarations, comparing builds.
#include "tool.h"

#include "fault.h"
#include "report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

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

// ---- Version resource ----

namespace {

std::string VersionValue(const void *info, const char *language, const char *key) {
    char query[96];
    std::snprintf(query, sizeof query, "\\StringFileInfo\\%s\\%s", language, key);
    char *value = nullptr;
    UINT size = 0;
    if (!VerQueryValueA(info, query, reinterpret_cast<void **>(&value), &size) || !value || !size) return "";
    return std::string(value, strnlen(value, size));
}

}  // namespace

int VersionReport(const std::string &path, std::string &out) {
    out = "zrkhost " + ToolVersion() + "\n";
    if (path.empty()) return 0;
    DWORD ignored = 0, size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
    std::vector<char> info(size ? size : 1);
    WORD *translation = nullptr;
    UINT length = 0;
    if (!size || !GetFileVersionInfoA(path.c_str(), 0, size, info.data()) ||
        !VerQueryValueA(info.data(), "\\VarFileInfo\\Translation", reinterpret_cast<void **>(&translation),
                        &length) ||
        length < 4) {
        out +=
            path + (GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES ? ": no such file\n"
                                                                                : ": no version resource\n");
        return 1;
    }
    char language[16];
    std::snprintf(language, sizeof language, "%04x%04x", translation[0], translation[1]);
    out += "file: " + path + "\n";
    for (const char *key :
         {"ProductName", "ProductVersion", "FileVersion", "FileDescription", "OriginalFilename"})
        out += std::string(key) + ": " + VersionValue(info.data(), language, key) + "\n";
    return 0;
}

}  // namespace zrk
