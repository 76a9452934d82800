// A line for standard error that must not hold up the end of the process.
#include "teller.h"

namespace zrk {

// Shared by the teller and its thread; the last of the two to let go frees it. A write that never
// returns keeps it, in a process about to end.
struct Teller::Line {
    LONG holders = 2;
    HANDLE started = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE ready = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    HANDLE written = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    std::string text;
};

void Teller::Release(Line *line) {
    if (InterlockedDecrement(&line->holders)) return;
    CloseHandle(line->started);
    CloseHandle(line->ready);
    CloseHandle(line->written);
    delete line;
}

DWORD WINAPI Teller::Write(void *line) {
    Line *l = static_cast<Line *>(line);
    SetEvent(l->started);
    WaitForSingleObject(l->ready, INFINITE);
    DWORD written = 0;
    if (!l->text.empty())
        WriteFile(GetStdHandle(STD_ERROR_HANDLE), l->text.data(), DWORD(l->text.size()), &written, nullptr);
    SetEvent(l->written);
    Release(l);
    return 0;
}

// The thread runs its code only once every library has seen it start, under the loader lock: it
// is waited for here, so that a library's code holding that lock later cannot keep it from the
// line. A thread that does not start within a few seconds is given up on, and Tell writes itself.
Teller::Teller() : line_(new Line), thread_(CreateThread(nullptr, 0, Write, line_, 0, nullptr)) {
    if (!thread_) {
        line_->holders = 1;
        return;
    }
    if (WaitForSingleObject(line_->started, 5000) == WAIT_OBJECT_0) return;
    CloseHandle(thread_);  // it keeps its hold on the line, should it ever start
    thread_ = nullptr;
}

// Nothing here waits for the thread: its end runs every library's thread detach, which may not return.
Teller::~Teller() {
    if (thread_) {
        if (!told_) SetEvent(line_->ready);  // nothing to write: the thread lets go
        CloseHandle(thread_);
    }
    Release(line_);
}

bool Teller::Tell(const std::string &line, DWORD milliseconds) {
    if (told_ || line.empty()) return true;
    told_ = true;
    line_->text = line;
    if (!thread_) {
        DWORD written = 0;
        WriteFile(GetStdHandle(STD_ERROR_HANDLE), line.data(), DWORD(line.size()), &written, nullptr);
        return true;
    }
    SetEvent(line_->ready);
    return WaitForSingleObject(line_->written, milliseconds) == WAIT_OBJECT_0;
}

}  // namespace zrk
