// The time limit of `zrkhost run`, on the side that runs the script: the watcher (supervisor.h)
// keeps the time and asks; this side says where the run stood.
#pragma once

#include "run/supervisor.h"

#include <windows.h>

#include <functional>
#include <string>

namespace zrk::script {

// Started once; when the watcher sets `stop` before this is destroyed, the line `message` gives
// then is handed over in the record (not written: nobody may read standard error) and the process
// ends with exit code 5. It ends as well when the watcher's process does (ended from outside), as
// then nothing bounds the run any more.
class Watchdog {
public:
    Watchdog();
    ~Watchdog();
    Watchdog(const Watchdog &) = delete;
    Watchdog &operator=(const Watchdog &) = delete;
    void Start(HANDLE stop, HANDLE watcher, RunRecord *record, std::function<std::string()> message);

private:
    static DWORD WINAPI Watch(void *self);

    HANDLE done = nullptr;
    HANDLE stop = nullptr, watcher = nullptr;
    HANDLE thread = nullptr;
    RunRecord *record = nullptr;
    std::function<std::string()> what;
};

}  // namespace zrk::script
