// zrkhost's command line: the modes, the options with their values, and the usage and help texts.
#include "options.h"

#include <cstdio>
#include <cstdlib>

namespace zrk {
namespace {

const char kUsageText[] =
    "usage: zrkhost [--json | --summary | --markdown [--notes FILE] | --check] [--host-version V] [--timeout "
    "S] PLUGIN.dll\n"
    "       zrkhost --index [--host-version V] [--timeout S] [PLUGIN.dll...]\n"
    "       zrkhost --diff [--host-version V] [--timeout S] OLD.dll|OLD.md NEW.dll|NEW.md\n"
    "       zrkhost --version [PLUGIN.dll]\n"
    "       zrkhost run [--select PATH | --select-cancel] [--press N] [--timeout S] [--guarded]\n"
    "                   [--host-version V] [--fail ENTRY:N] SCRIPT | -e CODE [PLUGIN.dll | FOLDER]...\n"
    "       zrkhost sweep [--verbose] [--json] [--seed N] [--budget S] [--timeout S] [--only NAME]\n"
    "                     [--host-version V] [--press N] [--select PATH] PLUGIN.dll\n"
    "       zrkhost --help\n";

const char kHelpText[] =
    "\n"
    "Loads PLUGIN.dll into a stand-in host, lets it register, and prints what it registered:\n"
    "  (no option)       classes, properties, methods, extensions and globals as text\n"
    "  --json            the same as JSON, with each declaration read into name, parameters and result;\n"
    "                    the output is ASCII: characters beyond it are \\u escapes, and a byte that is not\n"
    "                    part of valid UTF-8 appears in the string as the four characters \\xNN\n"
    "  --summary         one line: how many classes, extensions and global methods\n"
    "  --markdown        the script reference as Markdown\n"
    "  --notes FILE      with --markdown: a note per member from FILE (\"Member: note\" or\n"
    "                    \"Member [fixed]: note\" a line); exit 1 when a note names nothing registered\n"
    "  --index           one page listing every class, global and added method of the DLLs with its\n"
    "                    library; all are loaded into one host, so a name two of them register fails.\n"
    "                    With none named (here and in run): the DLLs of the Plugins folder beside\n"
    "                    zrkhost.exe, as the release unpacks, else the DLLs beside zrkhost.exe\n"
    "  --check           every declaration read with the shared reader; names registered twice (same\n"
    "                    name and parameter types); whatever the host refused. Exit 1 on a finding\n"
    "  --diff OLD NEW    declarations added (+), removed (-) and changed (~). Exit 1 when one was\n"
    "                    removed or changed. A side that is a .md reference page (as --markdown\n"
    "                    writes it) is compared line by line with the page the other side makes\n"
    "  --host-version V  the host version the plug-in is told, 1 to 9999 (default 2006); below 5.9\n"
    "                    it is handed the short method records\n"
    "  --timeout S       seconds loading and registration may take, and then the unloading\n"
    "                    (default 30); run's --timeout bounds the whole run instead (default 60)\n"
    "  --version         the tool's version, and with a DLL its version resource\n"
    "Exit codes: 0 done, 1 the plug-in cannot be loaded or has a finding, 2 a wrong command line,\n"
    "3 loading or unloading did not finish in time, 4 the plug-in crashed while loading.\n"
    "\n"
    "zrkhost run runs a script against the plug-ins (docs/scripting.md; its exit codes are in its usage).\n"
    "zrkhost sweep calls everything PLUGIN.dll registers with hostile arguments, host services failing\n"
    "and guard pages, and prints each finding with a zrkhost run command that reproduces it\n"
    "(docs/sweep.md); it exits 0 without findings, 1 with findings, 2 after a wrong command line or when\n"
    "the plug-in cannot be loaded.\n";

// Digits with at most one decimal point between them, from `least` to `most`.
bool Number(const std::string &text, double least, double most, double &out) {
    size_t dot = text.find('.');
    bool digits = !text.empty() && text.find_first_not_of("0123456789.") == std::string::npos &&
                  text.front() != '.' && text.back() != '.' &&
                  (dot == std::string::npos || text.find('.', dot + 1) == std::string::npos);
    if (!digits) return false;
    double v = std::strtod(text.c_str(), nullptr);
    if (!(v >= least && v <= most)) return false;
    out = v;
    return true;
}

void SetMode(Options &o, const std::string &mode) {
    if (o.mode != "text" && o.mode != mode)
        o.error = "--" + o.mode + " and --" + mode + " cannot be combined";
    o.mode = mode;
}

// An option with a value; false when `arg` is not one.
bool ValueOption(Options &o, const std::string &arg, const char *value) {
    if (arg != "--host-version" && arg != "--timeout" && arg != "--notes") return false;
    if (!value) {
        o.error = arg + " needs a value";
    } else if (arg == "--notes") {
        o.notes = value;
    } else if (arg == "--host-version" && !Number(value, 1, 9999, o.hostVersion)) {
        o.error = "--host-version takes a number from 1 to 9999, not \"" + std::string(value) + "\"";
    } else if (arg == "--timeout" && (!Number(value, 0, 86400, o.timeout) || o.timeout == 0)) {
        o.error =
            "--timeout takes a number of seconds above 0 and up to 86400, not \"" + std::string(value) + "\"";
    }
    return true;
}

void CheckFileCount(Options &o) {
    size_t n = o.files.size();
    if (o.mode == "diff" && n != 2)
        o.error = "--diff compares two plug-ins";
    else if (o.mode == "version" && n > 1)
        o.error = "--version takes at most one plug-in (the host version is --host-version V)";
    else if (o.mode == "help" && n)
        o.error = "--help takes no plug-in";
    else if (o.mode != "diff" && o.mode != "version" && o.mode != "help" && o.mode != "index" && n != 1)
        o.error = n ? "one plug-in at a time" : "no plug-in given";
    else if (!o.notes.empty() && o.mode != "markdown")
        o.error = "--notes goes with --markdown";
}

}  // namespace

int Usage(const std::string &why) {
    std::fprintf(stderr, "zrkhost: %s\n%s", why.c_str(), kUsageText);
    return kUsage;
}

Options ParseOptions(int argc, char **argv) {
    static const char *const kModes[] = {"json", "summary", "markdown", "check",
                                         "diff", "index",   "version",  "help"};
    Options o;
    for (int i = 1; i < argc && o.error.empty(); i++) {
        std::string arg = argv[i];
        bool mode = false;
        for (const char *m : kModes)
            if (arg == std::string("--") + m) {
                SetMode(o, m);
                mode = true;
            }
        if (mode) continue;
        if (ValueOption(o, arg, i + 1 < argc ? argv[i + 1] : nullptr)) {
            i++;
        } else if (arg.size() > 1 && arg[0] == '-') {
            o.error = "unknown option " + arg;
        } else {
            o.files.push_back(arg);
        }
    }
    if (o.error.empty()) CheckFileCount(o);
    return o;
}

std::string HelpText() { return std::string(kUsageText) + kHelpText; }

}  // namespace zrk
