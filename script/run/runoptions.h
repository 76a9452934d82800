// The command line of `zrkhost run`: the script or inline code, the plug-ins, and the options.
#pragma once

#include <string>
#include <vector>

namespace zrk::script {

struct RunOptions {
    std::string script, code, select, file;
    bool inline_ = false;
    bool selected = false, cancel = false;  // --select given; --select-cancel: the dialogs answer Nil
    int press = -1;
    double timeout = 60;
    std::vector<std::string> plugins;
    // What `zrkhost sweep` reproduces a finding under: guard pages after every string and block,
    // the host version, one host entry failing at its nth call from a plug-in, and the system
    // functions its workers stand in for.
    bool guarded = false, standIns = false;
    double hostVersion = 0;  // 0: the host's default
    std::string fail;
    int failAt = 0;
    bool help = false;      // --help: the usage and options are printed, and nothing runs
    bool trace = false;     // --trace [FILE]: a line for each call into a plug-in
    std::string traceFile;  // "" for standard error
};

// The usage and the options of `zrkhost run`, as its usage errors and --help print them.
const char *RunUsageText();

// Reads argv (argv[0] is "run") into `o`: 0, or kExitUsage after a line and the usage on standard
// error.
int ParseRunOptions(int argc, char **argv, RunOptions &o);

}  // namespace zrk::script
