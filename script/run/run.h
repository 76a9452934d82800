// `zrkhost run`: a script run against real plug-ins loaded into one emulated host.
#pragma once

#include <string>

namespace zrk::script {

// What --stand-ins puts in place of system functions before the plug-ins load, given what the
// plug-ins' file dialogs are to answer ("" cancels them).
typedef void (*StandIns)(const std::string &select);

// argv[0] is "run". Exit codes: 0 done, 1 script error, 2 usage or loading, 3 fault inside a
// plug-in call, 4 references left alive (or a host rule broken), 5 stopped by the time limit, 6
// the process ended before the script's end (a plug-in ended it). The script runs in a second
// process that this one starts and watches (supervisor.h).
int RunScriptCommand(int argc, char **argv, StandIns standIns = nullptr);

}  // namespace zrk::script
