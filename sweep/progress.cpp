// What a long sweep shows while it runs: one line on standard error, written over in place.
#include "progress.h"

#include <cstdio>
#include <cstring>

namespace zrk {

std::string ProgressLine(size_t reached, size_t members, double version, size_t pass, size_t passes,
                         const std::string &member, DWORD milliseconds, size_t width) {
    char head[160];
    std::snprintf(head, sizeof head, "%u of %u members, host version %g (%u of %u): ", unsigned(reached),
                  unsigned(members), version, unsigned(pass), unsigned(passes));
    char tail[32];
    std::snprintf(tail, sizeof tail, ", %lu s", (unsigned long)(milliseconds / 1000));
    std::string line = head + member + tail;
    if (line.size() <= width) return line;
    // The member gives way, so the counts and the time stay in sight.
    size_t room =
        width > std::strlen(head) + std::strlen(tail) + 3 ? width - std::strlen(head) - std::strlen(tail) : 3;
    return head + member.substr(0, room - 3) + "..." + tail;
}

namespace {

// The console's width, or 0 when standard error is no console.
size_t ConsoleWidth() {
    CONSOLE_SCREEN_BUFFER_INFO info;
    HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
    if (GetFileType(err) != FILE_TYPE_CHAR || !GetConsoleScreenBufferInfo(err, &info)) return 0;
    int columns = info.srWindow.Right - info.srWindow.Left + 1;
    return columns > 1 ? size_t(columns - 1) : 79;  // the last column would wrap the line
}

}  // namespace

Progress::Progress(bool wanted) : on_(wanted && ConsoleWidth() > 0), start_(GetTickCount()) {}

void Progress::Show(size_t reached, size_t members, double version, size_t pass, size_t passes,
                    const std::string &member) {
    DWORD now = GetTickCount();
    if (!on_ || (width_ && now - shown_ < 200)) return;
    shown_ = now;
    std::string line =
        ProgressLine(reached, members, version, pass, passes, member, now - start_, ConsoleWidth());
    std::fprintf(stderr, "\r%-*s", int(width_ > line.size() ? width_ : line.size()), line.c_str());
    std::fflush(stderr);
    width_ = line.size();
}

void Progress::Clear() {
    if (!on_ || !width_) return;
    std::fprintf(stderr, "\r%*s\r", int(width_), "");
    std::fflush(stderr);
    width_ = 0;
}

}  // namespace zrk
