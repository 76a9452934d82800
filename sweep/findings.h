// What a sweep found and covered: the cases its workers reported, the findings grouped by what
// they are, and how much was swept.
#pragma once

#include "sweep.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace zrk {

struct SweepFinding {
    CaseSummary where;  // the first case that found it, as its worker sent it
    double hostVersion = 0;
    std::string kind, what;
    long alike = 0;        // further cases that found the same
    int endings = 0;       // of its cases, those that ended or hung the worker
    bool leftOut = false;  // its member was not called again after that
};

struct SweepResult {
    std::string plugin;  // as given
    std::vector<double> hostVersions;
    uint32_t seed = 0;
    std::vector<SweepFinding> findings;
    std::map<std::string, size_t> byKey;  // what a finding is -> its place in `findings`
    std::set<std::string> reached;        // members with a case made
    std::set<std::string> answered;       // members that asked the user something
    long members = 0, calls = 0;
    bool complete = true;   // false when the budget ran out
    std::string stoppedAt;  // the member in progress when it did
    int press = 1;
    std::string select;  // what file dialogs answered; "" when they were cancelled
    double timeout = 0, budget = 0;

    // Adds what `c` found, or counts it as alike when an earlier case found the same; the
    // finding's place in `findings`.
    size_t Add(const CaseSummary &c, double version, const std::string &kind, const std::string &what);
};

// The command a finding is reproduced with (`zrkhost run ... -e '...' PLUGIN`), as a shell reads
// it; "" when no script makes the case.
std::string ReproductionCommand(const SweepResult &r, const SweepFinding &f);

}  // namespace zrk
