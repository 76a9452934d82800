// The command line of `zrkhost sweep`, and of the worker process each sweep starts.
#include "sweepoptions.h"

#include "commandline.h"

#include <cstdio>
#include <cstdlib>

namespace zrk {
namespace {

const char kUsage[] =
    "usage: zrkhost sweep [--verbose] [--json] [--seed N] [--budget S] [--timeout S] [--only NAME]\n"
    "                     [--host-version V] [--press N] [--select PATH] PLUGIN.dll\n";

bool Number(const char *text, double least, double most, double &out) {
    char *end = nullptr;
    double v = std::strtod(text, &end);
    if (!end || end == text || *end || !(v >= least && v <= most)) return false;
    out = v;
    return true;
}

// An option that takes a value; "" when it was read, else what is wrong.
std::string ValueOption(SweepOptions &o, const std::string &a, const char *v) {
    double n = 0;
    if (a == "--seed" && Number(v, 0, 4294967295.0, n) && n == double(uint32_t(n))) {
        o.seed = uint32_t(n), o.seedGiven = true;
    } else if (a == "--budget" && Number(v, 0, 86400 * 7, n) && n > 0) {
        o.budget = n;
    } else if (a == "--timeout" && Number(v, 0, 86400, n) && n > 0) {
        o.timeout = n;
    } else if (a == "--host-version" && Number(v, 1, 9999, n)) {
        o.hostVersion = n, o.versionGiven = true;
    } else if (a == "--press" && Number(v, 1, 7, n) && n == int(n)) {
        o.press = int(n);
    } else if (a == "--only" && *v) {
        o.only = v;
    } else if (a == "--select") {
        o.select = v;
    } else if (a == "--from" && Number(v, 0, 2e9, n)) {
        o.from = long(n);
    } else if (a == "--skip-combination" && Number(v, 0, 2e9, n)) {
        o.skipCombination = long(n);
    } else if (a == "--no-factory") {
        o.noFactory.push_back(v);
    } else if (a == "--skip-member") {
        o.skipMembers.push_back(v);
    } else if (a == "--folder") {
        o.folder = v;
    } else {
        return a + " does not take \"" + v + "\"";
    }
    return "";
}

bool TakesValue(const std::string &a) {
    for (const char *o :
         {"--seed", "--budget", "--timeout", "--host-version", "--press", "--only", "--select", "--from",
          "--skip-combination", "--no-factory", "--skip-member", "--folder"})
        if (a == o) return true;
    return false;
}

}  // namespace

SweepOptions ParseSweepOptions(int argc, char **argv) {
    SweepOptions o;
    for (int i = 1; i < argc && o.error.empty(); i++) {
        std::string a = argv[i];
        if (a == "--verbose") {
            o.verbose = true;
        } else if (a == "--json") {
            o.json = true;
        } else if (a == "--worker") {
            o.worker = true;
        } else if (a == "--no-faults") {
            o.faults = false;
        } else if (TakesValue(a)) {
            o.error = i + 1 < argc ? ValueOption(o, a, argv[++i]) : a + " needs a value";
        } else if (a.size() > 1 && a[0] == '-') {
            o.error = "unknown option " + a;
        } else if (o.plugin.empty()) {
            o.plugin = a;
        } else {
            o.error = "one plug-in at a time";
        }
    }
    if (o.error.empty() && o.plugin.empty()) o.error = "no plug-in given";
    return o;
}

std::string WorkerArguments(const SweepOptions &o, double version) {
    char number[64];
    std::snprintf(number, sizeof number, "%.17g", version);
    std::string args = "sweep --worker --host-version " + std::string(number) + " --seed " +
                       std::to_string(o.seed) + " --press " + std::to_string(o.press) + " --from " +
                       std::to_string(o.from) + " --folder " + QuotedArgument(o.folder);
    if (o.skipCombination >= 0) args += " --skip-combination " + std::to_string(o.skipCombination);
    if (!o.faults) args += " --no-faults";
    if (!o.only.empty()) args += " --only " + QuotedArgument(o.only);
    if (!o.select.empty()) args += " --select " + QuotedArgument(o.select);
    for (const std::string &label : o.noFactory) args += " --no-factory " + QuotedArgument(label);
    for (const std::string &label : o.skipMembers) args += " --skip-member " + QuotedArgument(label);
    return args + " " + QuotedArgument(o.plugin);
}

int SweepUsage(const std::string &why) {
    std::fprintf(stderr, "zrkhost sweep: %s\n%s", why.c_str(), kUsage);
    return 2;
}

}  // namespace zrk
