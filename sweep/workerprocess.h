// A worker process of `zrkhost sweep` as its sweep sees it: started with a channel of its own,
// read a record at a time with a time limit, and ended.
#pragma once

#include "channel.h"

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

    // Starts this program with `arguments`, suspended until its standard input holds the channel's
    // handle and the secret of its records; its standard output and error on NUL. False when it
    // cannot.
    bool Start(const std::string &arguments);

    enum Next { Got, Forged, Ended, Waiting };
    // The next record within `ms` milliseconds: Got (in `fields`, without the secret), Forged (a
    // line that does not start with the secret, in `fields` as it came), Ended (the channel
    // closed, or the worker ended and its last records were read) or Waiting (nothing came in
    // time). Every wait is bounded: a process the worker started may hold the channel open, and
    // write to it, for as long as it likes.
    Next Read(std::vector<std::string> &fields, DWORD ms);
    // Waits at most `ms` milliseconds for the worker to end, then ends it (`ended` says so); its
    // exit code.
    DWORD Finish(DWORD ms, bool &ended);
    // Once the worker has ended: the records it left in the ledger that the channel never
    // brought, in order.
    std::vector<std::vector<std::string>> Unsent();
    // Whether the worker has ended (a process it started may still hold the channel open).
    bool Exited() const { return !process_ || WaitForSingleObject(process_, 0) == WAIT_OBJECT_0; }

private:
    static DWORD WINAPI ReadChannel(void *self);
    void Keep(std::string &pending);
    Next Take(std::vector<std::string> &fields);
    bool Signed(std::vector<std::string> &fields);
    Next AfterExit(std::vector<std::string> &fields);
    void NoteExit();

    HANDLE read_ = nullptr, write_ = nullptr, process_ = nullptr, reader_ = nullptr;
    HANDLE section_ = nullptr;
    Ledger *ledger_ = nullptr;
    unsigned long last_ = 0;    // the number of the last record taken
    HANDLE arrived_ = nullptr;  // set when a line or the end arrives
    std::string secret_;
    CRITICAL_SECTION lock_;
    std::deque<std::string> lines_;
    bool ended_ = false;
    volatile LONG stop_ = 0;  // the reader is to stop
    bool exited_ = false;     // the worker was seen to have ended, at exitedAt_
    DWORD exitedAt_ = 0, checkedAt_ = 0;
};

}  // namespace zrk
