// What a long sweep shows while it runs: one line on standard error, written over in place, with
// the members reached of all, the host version, the member in hand and the time so far. Only on
// a terminal (a pipe or a file would keep every line), and never with --quiet.
#pragma once

#include <windows.h>

#include <string>

namespace zrk {

// "12 of 40 members, host version 2006 (1 of 4): RamStreamZRK.WriteLong, 3 s", cut to `width`.
std::string ProgressLine(size_t reached, size_t members, double version, size_t pass, size_t passes,
                         const std::string &member, DWORD milliseconds, size_t width);

class Progress {
public:
    // On when `wanted` and standard error is a console.
    explicit Progress(bool wanted);
    ~Progress() { Clear(); }
    Progress(const Progress &) = delete;
    Progress &operator=(const Progress &) = delete;

    // Shows where the sweep is, at most five times a second.
    void Show(size_t reached, size_t members, double version, size_t pass, size_t passes,
              const std::string &member);
    // Takes the line away, before the report or a message.
    void Clear();

private:
    bool on_;
    DWORD start_, shown_ = 0;
    size_t width_ = 0;  // of the line on the console now
};

}  // namespace zrk
