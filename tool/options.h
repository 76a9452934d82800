// zrkhost's command line: the modes, the options with their values, and the usage and help texts.
#pragma once

#include "host.h"

#include <string>
#include <vector>

namespace zrk {

// Exit codes: 0 done, 1 a finding about the plug-in, 2 a usage error, 3 loading or unloading did not
// finish in time, 4 the plug-in crashed while loading.
enum { kFinding = 1, kUsage = 2, kTimedOut = 3, kCrashed = 4 };

struct Options {
    std::string mode = "text";  // text, json, summary, markdown, check, diff, index, version, help
    double hostVersion = Host::kDefaultVersion;
    double timeout = 30;
    std::vector<std::string> files;
    std::string notes;  // --notes FILE
    std::string error;  // a usage error
};

// The command line after the program's name; `error` says what is wrong with it.
Options ParseOptions(int argc, char **argv);
// One line naming what is wrong, then the usage, on standard error; kUsage.
int Usage(const std::string &why);
// What --help prints: the usage, then what every mode and option does.
std::string HelpText();

}  // namespace zrk
