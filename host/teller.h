// A line for standard error that must not hold up the end of the process, for the time limits of
// zrkhost's commands.
#pragma once

#include <windows.h>

#include <string>

namespace zrk {

// A line for standard error that must not hold up the end of the process: nobody may be reading a
// full pipe. Its thread starts with this, ahead of need: no new thread starts while a library's
// code holds the system's loader lock (in its DllMain, loading or unloading).
class Teller {
public:
    Teller();
    ~Teller();
    Teller(const Teller &) = delete;
    Teller &operator=(const Teller &) = delete;
    // Writes `line` (once), giving it at most `milliseconds`: false when it did not get out in
    // time, and the caller ends the process all the same.
    bool Tell(const std::string &line, DWORD milliseconds);

private:
    struct Line;
    static DWORD WINAPI Write(void *line);
    static void Release(Line *line);
    Line *line_;
    HANDLE thread_;
    bool told_ = false;
};

}  // namespace zrk
