// The command line of `zrkhost sweep`, and of the worker process each sweep starts.
#include "options.h"

#include "commandline.h"

#include <cstdio>

namespace zrk {
namespace {

const char kUsageText[] =
    "usage: zrkhost sweep [--verbose | --quiet] [--json] [--seed N] [--budget S] [--timeout S]\n"
    "                     [--only NAME] [--host-version V] [--press N] [--select PATH] PLUGIN.dll\n"
    "Calls everything PLUGIN.dll registers with hostile arguments, host services failing and guard\n"
    "pages, and prints each finding with a zrkhost run command that reproduces it (docs/sweep.md):\n"
    "  --verbose        list every call as it is made\n"
    "  --quiet          no progress line: on a terminal, standard error otherwise shows the members\n"
    "                   reached of all, the host version, the member in hand and the time so far\n"
    "  --json           the report as one JSON document\n"
    "  --seed N         the seed of the random sequences, 0 to 4294967295 (default: one from the\n"
    "                   clock, printed in the summary)\n"
    "  --budget S       stop after S seconds; the summary says how far the sweep got\n"
    "  --timeout S      seconds loading and each call may take (default 10)\n"
    "  --only NAME      sweep one member: its name, Class.Name, or its declaration as the report\n"
    "                   writes it\n"
    "  --host-version V sweep at host version V alone\n"
    "  --press N        the button every message box answers, 1 to 7 as for run (default 1)\n"
    "  --select PATH    what open and save dialogs answer (default: they are cancelled)\n"
    "Exit codes: 0 no findings, 1 findings, 2 a wrong command line or a plug-in that cannot be loaded.\n";

const NumberRange kSeedRange = {0, 4294967295.0, false, true, "a whole number from 0 to 4294967295"};
const NumberRange kBudgetRange = {0, 86400 * 7, true, false, "a number of seconds above 0 and up to 604800"};
// The worker's own options, which the sweep writes.
const NumberRange kCaseRange = {0, 2e9, false, true, "a case number"};

// What a value option reads its number with; nullptr for options that take text.
const NumberRange *RangeOf(const std::string &a) {
    if (a == "--seed") return &kSeedRange;
    if (a == "--budget") return &kBudgetRange;
    if (a == "--timeout") return &kTimeoutRange;
    if (a == "--host-version") return &kHostVersionRange;
    if (a == "--press") return &kPressRange;
    if (a == "--from" || a == "--skip-combination") return &kCaseRange;
    return nullptr;
}

// An option that takes a value; "" when it was read, else what is wrong.
std::string ValueOption(SweepOptions &o, const std::string &a, const char *v) {
    double n = 0;
    if (const NumberRange *range = RangeOf(a))
        if (!ReadNumber(v, *range, n)) return NumberRefused(a, *range, v);
    if (a == "--seed")
        o.seed = uint32_t(n), o.seedGiven = true;
    else if (a == "--budget")
        o.budget = n;
    else if (a == "--timeout")
        o.timeout = n;
    else if (a == "--host-version")
        o.hostVersion = n, o.versionGiven = true;
    else if (a == "--press")
        o.press = int(n);
    else if (a == "--from")
        o.from = long(n);
    else if (a == "--skip-combination")
        o.skipCombination = long(n);
    else if (a == "--only" && *v)
        o.only = v;
    else if (a == "--select")
        o.select = v;
    else if (a == "--no-factory")
        o.noFactory.push_back(v);
    else if (a == "--skip-member")
        o.skipMembers.push_back(v);
    else if (a == "--folder")
        o.folder = v;
    else
        return a + " does not take \"" + v + "\"";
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
        if (a == "--help") {
            o.help = true;
            return o;
        } else if (a == "--verbose") {
            o.verbose = true;
        } else if (a == "--quiet") {
            o.quiet = true;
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

const char *SweepUsageText() { return kUsageText; }

int SweepUsage(const std::string &why) {
    std::fprintf(stderr, "zrkhost sweep: %s\n%s", why.c_str(), kUsageText);
    return kExitUsage;
}

}  // namespace zrk
