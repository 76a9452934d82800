// The language's workloads, each written in the host's language and in Lua 5.4 with the same
// algorithm, at one or more sizes: both sides print the workload's result, then the
// microseconds its timed part took.
#pragma once

#include <string>
#include <vector>

struct Workload {
    std::string group;      // "integer loop": the sizes of one workload share it
    std::string name;       // "integer loop, 3M turns"
    double units = 0;       // turns, calls, elements: the work the cost per unit is of
    bool headline = false;  // one of the workloads the geometric mean is taken over
    std::string script, lua;
};

std::vector<Workload> LanguageWorkloads();
