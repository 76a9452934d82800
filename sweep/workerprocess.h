// A worker process of `zrkhost sweep` as its sweep sees it: started with a channel of its own,
// read a record at a time with a time limit, and ended.
#pragma once

#include <windows.h>

#include <deque>
#include <string>
#include <vector>

namespace zrk {

class WorkerProcess {
public:
    WorkerProcess();
    ~WorkerProcess();
    WorkerProcess(const WorkerProcess &) = delete;
    WorkerProcess &operator=(const WorkerProcess &) = delete;

    // The handle the worker writes its records to, for its command line (inherited).
    uintptr_t Channel() const { return uintptr_t(write_); }
    // Starts this program with `arguments`, its standard handles on NUL; false when it cannot.
    bool Start(const std::string &arguments);

    enum Next { Got, Ended, Waiting };
    // The next record within `ms` milliseconds: Got (in `fields`), Ended (the channel closed
    // with nothing left to read) or Waiting (nothing came in time).
    Next Read(std::vector<std::string> &fields, DWORD ms);
    // Waits at most `ms` milliseconds for the worker to end, then ends it (`ended` says so); its
    // exit code.
    DWORD Finish(DWORD ms, bool &ended);
    // Whether the worker has ended (a process it started may still hold the channel open).
    bool Exited() const { return !process_ || WaitForSingleObject(process_, 0) == WAIT_OBJECT_0; }

private:
    static DWORD WINAPI ReadChannel(void *self);
    Next Take(std::vector<std::string> &fields);
    Next AfterExit(std::vector<std::string> &fields);

    HANDLE read_ = nullptr, write_ = nullptr, process_ = nullptr, reader_ = nullptr;
    HANDLE arrived_ = nullptr;  // set when a line or the end arrives
    CRITICAL_SECTION lock_;
    std::deque<std::string> lines_;
    bool ended_ = false;
};

}  // namespace zrk
