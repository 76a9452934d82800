// The command line of `zrkhost run`: the script or inline code, the plug-ins, and the options.
#include "runoptions.h"

#include <cstdio>
#include <cstdlib>

namespace zrk::script {

namespace {

// Writes the reason and the whole usage to standard error and returns the exit code 2, so a caller
// can refuse an argument with a single return statement. The text of why is needed only during the
// call, so the c_str() of a temporary string will do.
int Usage(const char *why) {
    std::fprintf(
        stderr,
        "zrkhost run: %s\n"
        "usage: zrkhost run [--select PATH | --select-cancel] [--press N] [--timeout S] [--guarded]\n"
        "                   [--host-version V] [--fail ENTRY:N] [--stand-ins] SCRIPT [PLUGIN.dll | "
        "FOLDER]...\n"
        "       zrkhost run [options] -e CODE [PLUGIN.dll | FOLDER]...\n"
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
        "With no PLUGIN.dll or FOLDER: the DLLs of the Plugins folder beside zrkhost.exe, else those\n"
        "beside it.\n"
        "Exit codes: 0 done, 1 a script error, 2 usage or loading, 3 a fault in a plug-in call, 4 "
        "references\n"
        "left alive or a host rule broken, 5 --timeout passed, 6 the process ended before the script's\n"
        "end (a plug-in ended it).\n",
        why);
    return 2;
}

// Reads the whole text as a number: end == text refuses empty text, and a character left over
// refuses "5s". strtod also takes forms such as "1e3", "inf" and "nan", so each caller checks the
// range itself.
bool Number(const char *text, double &out) {
    char *end = nullptr;
    out = std::strtod(text, &end);
    return end && end != text && !*end;
}

// ENTRY:N, N from 1.
bool FailOption(const std::string &text, RunOptions &o) {
    // The last colon splits the text, so "A:B:3" gives the entry "A:B" and the call 3.
    size_t colon = text.rfind(':');
    double n = 0;
    // The npos test must come before Number: npos + 1 wraps to 0, and a bare "3" would be read as
    // the call number. ":3" has no entry, and "X:0" and "X:2.5" name no call, so they are refused
    // too.
    if (colon == std::string::npos || colon == 0 || !Number(text.c_str() + colon + 1, n) || n < 1 ||
        n != int(n))
        return false;
    // The options change only once both parts have passed.
    o.fail = text.substr(0, colon);
    o.failAt = int(n);
    return true;
}

// --guarded, --host-version V, --fail ENTRY:N and --stand-ins, the options a sweep's reproductions run with:
// false when argv[i] is none of them, else true with `why` set when its value is wrong.
bool HostileOption(int argc, char **argv, int &i, RunOptions &o, std::string &why) {
    std::string a = argv[i];
    // An option that needs a value but comes last matches no branch here, so the function returns
    // false and ParseRunOptions reports it as unknown.
    bool more = i + 1 < argc;
    double n = 0;
    if (a == "--guarded") {
        o.guarded = true;
    } else if (a == "--stand-ins") {
        o.standIns = true;
    } else if (a == "--host-version" && more) {
        // Written as a negated range so that "nan", which fails every comparison, is refused as
        // well. A fraction such as 2006.5 passes.
        if (!Number(argv[++i], n) || !(n >= 1 && n <= 9999))
            why = "--host-version takes a number from 1 to 9999";
        o.hostVersion = n;
    } else if (a == "--fail" && more) {
        if (!FailOption(argv[++i], o)) why = "--fail takes ENTRY:N, N a call from 1";
    } else {
        return false;
    }
    return true;
}

}  // namespace

// Each branch that takes a value moves i onto it, so the loop's own i++ then goes on to the next
// argument. The first error ends the reading, with the options read so far left in o.
int ParseRunOptions(int argc, char **argv, RunOptions &o) {
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        bool more = i + 1 < argc;
        double n;
        std::string why;
        if (a == "-e" && more) {
            o.inline_ = true;
            o.code = argv[++i];
        } else if (a == "--select" && more) {
            o.select = argv[++i];
            o.selected = true;
        } else if (a == "--select-cancel") {
            o.cancel = true;
        } else if (a == "--press" && more) {
            // i already stands on the value here, so argv[i] in the message shows what was typed.
            // "3" passes; "8" and "2.5" do not.
            if (!Number(argv[++i], n) || n < 1 || n > 7 || n != int(n))
                return Usage(
                    ("--press takes a button number from 1 to 7, not \"" + std::string(argv[i]) + "\"")
                        .c_str());
            o.press = int(n);
        } else if (HostileOption(argc, argv, i, o, why)) {
            // An empty why means the option was taken and the loop goes on.
            if (!why.empty()) return Usage(why.c_str());
        } else if (a == "--timeout" && more) {
            if (!Number(argv[++i], n) || !(n > 0))
                return Usage("--timeout takes a number of seconds above 0");
            o.timeout = n;
        } else if (!a.empty() && a[0] == '-') {
            return Usage(("unknown option " + a).c_str());
        } else if (!o.inline_ && o.script.empty()) {
            o.script = a;
        } else {
            // Once there is a script or an earlier -e, every further bare argument lands here, in
            // the order given.
            o.plugins.push_back(a);
        }
    }
    // Checked after the loop, as the script or -e may follow any of the options.
    if (!o.inline_ && o.script.empty()) return Usage("no script given");
    // The flag is tested rather than the path, so --select with an empty path still counts as
    // given.
    if (o.selected && o.cancel) return Usage("--select and --select-cancel cannot be combined");
    return 0;
}

}  // namespace zrk::script
