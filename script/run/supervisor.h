// `zrkhost run` in two processes: the one started from the command line watches, a second one runs
// the script. A plug-in can end the process it runs in (exit, ExitProcess, TerminateProcess) with
// any exit code and without a word, or hold it past the time limit in a call, in its unloading or
// on output nobody reads; only another process sees every such end and can bound them all.
#pragma once

#include <windows.h>

#include <string>

namespace zrk::script {

// What the running process leaves for the watcher, in memory both map.
struct RunRecord {
    volatile LONG ended;  // 1: the run chose `code` and the process ends with it
    volatile LONG code;
    volatile LONG told;  // 1: `stopped` holds the time limit's message
    char running[512];   // what was running (a plug-in call, a loading, an unloading); "" outside any
    char stopped[1024];  // the time limit's message, worded by the running process
};

// The watcher's side: starts this program again as `run --supervised MAPPING EVENT WATCHER` and
// the arguments after argv[0], with the same standard handles, and returns its exit code. When that
// process ends before the run chose its code, a line names what was running (`file` names the
// script) and the code is kExitRunEnded. After `seconds` the event asks it to word the time limit's
// message and end; a moment later it is ended all the same, the line is written (given a moment,
// as nobody may read it) and the code is kExitRunTimedOut.
int SuperviseRun(int argc, char **argv, const std::string &file, double seconds);

// The running side: the record, the stop event and the watcher's process its arguments name
// (argv[1] is "--supervised"); nullptr when they name none. What is running, as each NowRunning
// sets it, is mirrored into the record, and a fault that ends the process chooses exit code 3 there.
RunRecord *JoinSupervisor(int argc, char **argv, HANDLE &stop, HANDLE &watcher);
// True when argv (argv[0] is "run") is the running side's command line.
bool Supervised(int argc, char **argv);

}  // namespace zrk::script
