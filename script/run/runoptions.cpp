// The command line of `zrkhost run`: the script or inline code, the plug-ins, and the options.
#include "run/runoptions.h"

#include "commandline.h"
#include "host.h"
#include "syntax/lexer.h"

#include <cstdio>
#include <cstring>

namespace zrk::script {

namespace {

const char kUsageText[] =
    "usage: zrkhost run [--select PATH | --select-cancel] [--press N] [--timeout S] [--guarded]\n"
    "                   [--host-version V] [--fail ENTRY:N] [--stand-ins] [--trace [FILE]]\n"
    "                   SCRIPT [PLUGIN.dll | FOLDER]...\n"
    "       zrkhost run [options] -e CODE [PLUGIN.dll | FOLDER]...\n"
    "Runs a script against the plug-ins (docs/scripting.md):\n"
    "  --select PATH    what SelectFolder and the file dialogs answer (default: the current folder)\n"
    "  --select-cancel  the dialogs answer Nil, as when Cancel is pressed\n"
    "  --press N        every system message box a plug-in shows returns button N at once: 1 OK,\n"
    "                   2 Cancel, 3 Abort, 4 Retry, 5 Ignore, 6 Yes, 7 No\n"
    "  --timeout S      seconds the whole run may take (default 60); the other commands' --timeout\n"
    "                   bounds loading and registration alone (default 30)\n"
    "  --guarded        a guard page after every string and block the host hands out\n"
    "  --host-version V the host version the plug-ins are told (default 2006)\n"
    "  --fail ENTRY:N   the Nth call of the host entry ENTRY fails, counted from the script's start\n"
    "  --stand-ins      what zrkhost sweep's workers stand in for: a fast clock, look-ups of this\n"
    "                   machine alone, display, gamma and volume left as they are, file dialogs\n"
    "                   answering --select (else cancelled)\n"
    "  --trace [FILE]   a line for each call into a plug-in: where, the member as declared, the\n"
    "                   arguments and result as a script writes them, the references it took and\n"
    "                   released, and the time; to FILE, else standard error (an argument that\n"
    "                   starts with - or ends in .rbs or .dll is no FILE)\n"
    "With no PLUGIN.dll or FOLDER: the DLLs of the Plugins folder beside zrkhost.exe, else those\n"
    "beside it. Exit codes: 0 done, 1 a script error, 2 a wrong command line or a plug-in that cannot\n"
    "be loaded, 3 a fault in a plug-in call, 4 references left alive or a host rule broken, 5 past\n"
    "--timeout, 6 the process ended before the script's end (a plug-in ended it).\n";

int Usage(const std::string &why) {
    std::fprintf(stderr, "zrkhost run: %s\n%s", why.c_str(), kUsageText);
    return kExitUsage;
}

const NumberRange kCallRange = {1, 2147483647, false, true, "a call number from 1"};

// Why ENTRY names no entry the host can make fail; "" when it names one. The host finds an entry
// by its exact name, so a name in another letter case is refused with the right spelling rather
// than taken for one that never fails.
std::string UnknownEntry(const std::string &entry) {
    std::string known;
    for (const std::string &e : Host::FailingEntries()) {
        if (entry == e) return "";
        if (SameWord(entry, e.c_str())) return "--fail: the host entry is spelt " + e + ", not " + entry;
        known += (known.empty() ? "" : ", ") + e;
    }
    return "--fail: " + entry + " is no host entry that can fail; ENTRY is one of " + known;
}

// ENTRY:N, N from 1; why not, or "".
std::string FailOption(const std::string &text, RunOptions &o) {
    size_t colon = text.rfind(':');
    double n = 0;
    if (colon == std::string::npos || colon == 0 || !ReadNumber(text.substr(colon + 1), kCallRange, n))
        return "--fail takes ENTRY:N, N a call from 1";
    o.fail = text.substr(0, colon);
    o.failAt = int(n);
    return UnknownEntry(o.fail);
}

struct ValueOption {
    const char *name, *value;
};

// The options that take a value, and what the value is, for the message when it is missing.
const ValueOption kValueOptions[] = {
    {"-e", "code"},
    {"--select", "a path"},
    {"--press", "a button number from 1 to 7"},
    {"--timeout", "a number of seconds"},
    {"--host-version", "a version from 1 to 9999"},
    {"--fail", "ENTRY:N"},
};

// "-e needs code" when `a` is an option that takes a value and none follows it; else "".
std::string MissingValue(const std::string &a, bool more) {
    for (const ValueOption &v : kValueOptions)
        if (!more && a == v.name) return a + " needs " + v.value;
    return "";
}

// --guarded, --host-version V, --fail ENTRY:N and --stand-ins, the options a sweep's reproductions run with:
// false when argv[i] is none of them, else true with `why` set when its value is wrong.
bool HostileOption(int argc, char **argv, int &i, RunOptions &o, std::string &why) {
    std::string a = argv[i];
    bool more = i + 1 < argc;
    double n = 0;
    if (a == "--guarded") {
        o.guarded = true;
    } else if (a == "--stand-ins") {
        o.standIns = true;
    } else if (a == "--host-version" && more) {
        if (!ReadNumber(argv[++i], kHostVersionRange, n)) why = NumberRefused(a, kHostVersionRange, argv[i]);
        o.hostVersion = n;
    } else if (a == "--fail" && more) {
        // One entry fails in a run, as in each of a sweep's reproductions: a second would replace it.
        bool again = !o.fail.empty();
        why = FailOption(argv[++i], o);
        if (again) why = "--fail is given twice: a run makes one host entry fail";
    } else {
        return false;
    }
    return true;
}

// Whether the argument after --trace is the file the trace goes to rather than the script, a
// plug-in or the next option.
bool IsTraceFile(const std::string &arg) {
    auto endsIn = [&](const char *tail) {
        size_t n = std::strlen(tail);
        return arg.size() >= n && SameWord(arg.substr(arg.size() - n), tail);
    };
    return !arg.empty() && arg[0] != '-' && !endsIn(".rbs") && !endsIn(".dll");
}

// -e CODE, --select PATH, --select-cancel, --press N, --timeout S and --trace [FILE]: false when
// argv[i] is none of them, else true with `why` set when its value is wrong.
bool RunOption(int argc, char **argv, int &i, RunOptions &o, std::string &why) {
    std::string a = argv[i];
    bool more = i + 1 < argc;
    double n = 0;
    if (a == "-e") {
        // One -e is the whole script: a second would silently replace it.
        if (o.inline_)
            why = "-e is given twice: put all the code in one -e, its lines separated by line breaks";
        else if (!o.script.empty())
            why = "-e and the script " + o.script + " cannot be combined";
        o.inline_ = true;
        o.code = argv[++i];
    } else if (a == "--select" && more) {
        o.select = argv[++i];
        o.selected = true;
    } else if (a == "--select-cancel") {
        o.cancel = true;
    } else if (a == "--press" && more) {
        if (!ReadNumber(argv[++i], kPressRange, n)) why = NumberRefused(a, kPressRange, argv[i]);
        o.press = int(n);
    } else if (a == "--timeout" && more) {
        if (!ReadNumber(argv[++i], kTimeoutRange, n)) why = NumberRefused(a, kTimeoutRange, argv[i]);
        o.timeout = n;
    } else if (a == "--trace") {
        o.trace = true;
        if (more && IsTraceFile(argv[i + 1])) o.traceFile = argv[++i];
    } else {
        return false;
    }
    return true;
}

}  // namespace

const char *RunUsageText() { return kUsageText; }

int ParseRunOptions(int argc, char **argv, RunOptions &o) {
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        std::string why = MissingValue(a, i + 1 < argc);
        if (!why.empty()) return Usage(why);
        if (RunOption(argc, argv, i, o, why) || HostileOption(argc, argv, i, o, why)) {
            if (!why.empty()) return Usage(why);
        } else if (a == "--help") {
            o.help = true;
            return 0;
        } else if (!a.empty() && a[0] == '-') {
            return Usage("unknown option " + a);
        } else if (!o.inline_ && o.script.empty()) {
            o.script = a;
        } else {
            o.plugins.push_back(a);
        }
    }
    if (!o.inline_ && o.script.empty()) return Usage("no script given");
    if (o.selected && o.cancel) return Usage("--select and --select-cancel cannot be combined");
    return 0;
}

}  // namespace zrk::script
