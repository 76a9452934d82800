// Loading a plug-in under a time limit, as zrkhost does before every report.
#pragma once

#include "host.h"

#include <string>

namespace zrk {

// Host::Load on a worker thread. When it has not finished after `seconds`, one line on standard
// error says what was running and the process ends with the code given to SetLoadTimeoutExitCode.
// nullptr (after a line on standard error) when the DLL cannot be loaded.
Plugin *LoadWithin(Host &host, const std::string &path, double seconds);
void SetLoadTimeoutExitCode(UINT code);

}  // namespace zrk
