// The time limit of `zrkhost run`: a thread that ends the process when the run outlasts it.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace zrk::script {

// Started once; when `seconds` pass before it is destroyed, writes the line `message` gives then
// to standard error and ends the process with exit code 5.
class Watchdog {
public:
    Watchdog();
    ~Watchdog();
    Watchdog(const Watchdog &) = delete;
    Watchdog &operator=(const Watchdog &) = delete;
    void Start(double seconds, std::function<std::string()> message);

private:
    static DWORD WINAPI Watch(void *self);

    HANDLE done = nullptr;
    HANDLE thread = nullptr;
    DWORD milliseconds = 0;
    std::function<std::string()> what;
};

}  // namespace zrk::script
