// zrkhost's command line for its examining commands: each command's word (and the older flag
// that does the same), the options with their values, and each command's usage and help, from
// which the tool's usage and `zrkhost help` are printed.
#pragma once

#include "commandline.h"
#include "host.h"

#include <string>
#include <vector>

namespace zrk {

struct Options {
    std::string mode = "text";  // text, json, summary, markdown, check, diff, index, version, help
    std::string spelled;        // the command as it was given ("json", "--json"; "" for none)
    std::string helpFor;        // with mode "help": the command asked about ("" for all)
    double hostVersion = Host::kDefaultVersion;
    double timeout = 30;
    std::vector<std::string> files;
    std::string notes;  // --notes FILE
    std::string error;  // a usage error
};

// The command line after the program's name; `error` says what is wrong with it.
Options ParseOptions(int argc, char **argv);
// The examining commands' usage lines, then those of run and sweep and how to ask for help.
std::string UsageText();
// What `zrkhost help COMMAND` and `zrkhost COMMAND --help` print for an examining command ("":
// all of them, with the options and exit codes they share); "" when `command` is none of them.
std::string HelpText(const std::string &command);

}  // namespace zrk
