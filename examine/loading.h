// Loading a plug-in under a time limit, as zrkhost does before every report.
#pragma once

#include "host.h"

#include <memory>
#include <string>

namespace zrk {

// Host::Load on a worker thread. When it has not finished after `seconds`, one line on standard
// error says what was running and the process ends with the code given to SetLoadTimeoutExitCode.
// nullptr (after a line on standard error) when the DLL cannot be loaded.
Plugin *LoadWithin(Host &host, const std::string &path, double seconds);
void SetLoadTimeoutExitCode(UINT code);

// A host whose plug-ins are unloaded within a time limit when it goes: each library's own code runs
// as it is unloaded, and may never return. When the unloading has not finished after `seconds`,
// one line names the library and the process ends with the same exit code as a load that did not
// finish.
class BoundedHost {
public:
    BoundedHost(double version, double seconds);
    ~BoundedHost();
    BoundedHost(const BoundedHost &) = delete;
    BoundedHost &operator=(const BoundedHost &) = delete;
    operator Host &() { return *host_; }

private:
    std::unique_ptr<Host> host_;
    double seconds_;
};

// Ends the process with `status` once its output is out, without the system unloading at exit what
// is still loaded (a library that keeps itself loaded), whose code no time limit could bound there.
[[noreturn]] void EndProcess(int status);

}  // namespace zrk
