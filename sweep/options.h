// The command line of `zrkhost sweep`, and of the worker process each sweep starts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zrk {

struct SweepOptions {
    std::string plugin;
    bool verbose = false, json = false, quiet = false;
    uint32_t seed = 0;
    bool seedGiven = false;
    double budget = 0;  // seconds; 0: none
    double timeout = 10;
    std::string only;
    double hostVersion = 0;
    bool versionGiven = false;
    int press = 1;
    std::string select;
    // A worker (its channel comes on its standard input): where it starts, and what it leaves out.
    bool worker = false;
    long from = 0, skipCombination = -1;
    bool faults = true;
    std::vector<std::string> noFactory;
    std::vector<std::string> skipMembers;  // members not called again
    std::string folder;
    bool help = false;  // --help: the usage and options are printed, and nothing is swept
    std::string error;  // a usage error
};

// argv[0] is "sweep".
SweepOptions ParseSweepOptions(int argc, char **argv);
// The worker's command line after the program's name, for these options and this host version.
std::string WorkerArguments(const SweepOptions &o, double version);
// The usage and the options of `zrkhost sweep`, as its usage errors and --help print them.
const char *SweepUsageText();
// One line naming what is wrong, then the usage, on standard error; kExitUsage.
int SweepUsage(const std::string &why);

}  // namespace zrk
