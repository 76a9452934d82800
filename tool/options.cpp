// zrkhost's command line for its examining commands: each command's word (and the older flag
// that does the same), the options with their values, and each command's usage and help.
#include "options.h"

namespace zrk {
namespace {

// An examining command: its word, the mode it sets, its arguments, and what it does.
struct Command {
    // The mode doubles as the flag's spelling, since ModeOf puts "--" before it. The arguments
    // carry no line break because UsageLine adds it, while the help ends with its own.
    const char *word, *mode, *arguments, *help;
};

// The order here is the order of the usage lines and of the full help. Word and mode are the same
// except for show, whose mode is "text"; Spelling relies on that.
const Command kCommands[] = {
    {"show", "text", "[--host-version V] [--timeout S] PLUGIN.dll",
     "  classes, properties, methods, extensions and globals as text (also: zrkhost PLUGIN.dll)\n"},
    {"json", "json", "[--host-version V] [--timeout S] PLUGIN.dll",
     "  the same as JSON, with each declaration read into name, parameters and result; the\n"
     "  output is ASCII: characters beyond it are \\u escapes, and a byte that is not part of\n"
     "  valid UTF-8 appears in the string as the four characters \\xNN\n"},
    {"summary", "summary", "[--host-version V] [--timeout S] PLUGIN.dll",
     "  one line: how many classes, extensions and global methods\n"},
    {"markdown", "markdown", "[--notes FILE] [--host-version V] [--timeout S] PLUGIN.dll",
     "  the script reference as Markdown; --notes FILE adds a note per member from FILE\n"
     "  (\"Member: note\" or \"Member [fixed]: note\" a line), exit 1 when a note names nothing\n"
     "  registered\n"},
    {"check", "check", "[--host-version V] [--timeout S] PLUGIN.dll",
     "  every declaration read with the shared reader; names registered twice (same name and\n"
     "  parameter types); whatever the host refused. Exit 1 on a finding\n"},
    {"diff", "diff", "[--host-version V] [--timeout S] OLD.dll|OLD.md NEW.dll|NEW.md",
     "  declarations added (+), removed (-) and changed (~). Exit 1 when one was removed or\n"
     "  changed. A side that is a .md reference page (as markdown writes it) is compared line\n"
     "  by line with the page the other side makes\n"},
    {"index", "index", "[--host-version V] [--timeout S] [PLUGIN.dll...]",
     "  one page listing every class, global and added method of the DLLs with its library; all\n"
     "  are loaded into one host, so a name two of them register fails. With none named (here\n"
     "  and in run): the DLLs of the Plugins folder beside zrkhost.exe, as the release unpacks,\n"
     "  else the DLLs beside zrkhost.exe\n"},
    {"version", "version", "[PLUGIN.dll]", "  the tool's version, and with a DLL its version resource\n"},
};

// The ranges and defaults are typed out in this text, so a change to Options::timeout or to the
// ranges given to ReadNumber must be repeated here.
const char kShared[] =
    "Options:\n"
    "  --host-version V  the host version the plug-in is told, 1 to 9999 (default 2006); below 5.9\n"
    "                    it is handed the short method records\n"
    "  --timeout S       seconds loading and registration may take, and then the unloading\n"
    "                    (default 30); run's --timeout bounds the whole run instead (default 60)\n"
    "Each command has an older spelling as a flag (--json, --summary, --markdown, --check, --diff,\n"
    "--index, --version, --help), which does the same.\n"
    "Exit codes: 0 done, 1 the plug-in cannot be loaded or has a finding, 2 a wrong command line,\n"
    "3 loading or unloading did not finish in time, 4 the plug-in crashed while loading.\n";

// Looks up by word alone: "show" is found, while "text", "--json" and "help" give nullptr.
const Command *Find(const std::string &word) {
    for (const Command &c : kCommands)
        if (word == c.word) return &c;
    return nullptr;
}

// The seven spaces are as wide as "usage: ", which lines up the later commands under the first.
std::string UsageLine(const Command &c, bool first) {
    return std::string(first ? "usage: " : "       ") + "zrkhost " + c.word + " " + c.arguments + "\n";
}

// The mode of a command word or of its older flag ("--json"); nullptr when `arg` is neither.
const char *ModeOf(const std::string &arg, bool word) {
    if (word && arg == "help") return "help";
    if (!word && arg == "--help") return "help";
    // The conditional binds looser than &&, so the "--text" exclusion belongs to the flag branch:
    // show has no flag, and "--text" ends up as an unknown option.
    for (const Command &c : kCommands)
        if (word ? arg == c.word : arg == std::string("--") + c.mode && arg != "--text") return c.mode;
    return nullptr;
}

std::string Spelling(const std::string &mode) { return mode == "text" ? "show" : mode; }

// An empty `spelled` means no command was given yet; the mode can't tell, as it starts out as
// "text". Repeating one mode ("json --json") is accepted, but "json --check" is an error that
// quotes both spellings.
void SetMode(Options &o, const std::string &mode, const std::string &spelled) {
    if (!o.spelled.empty() && o.mode != mode) o.error = o.spelled + " and " + spelled + " cannot be combined";
    o.mode = mode;
    o.spelled = spelled;
}

// An option with a value; false when `arg` is not one.
bool ValueOption(Options &o, const std::string &arg, const char *value) {
    // True means the option was recognised, even when its value is missing or refused; the error
    // is then in `o.error`.
    if (arg != "--host-version" && arg != "--timeout" && arg != "--notes") return false;
    if (!value)
        o.error = arg + " needs a value";
    else if (arg == "--notes")
        o.notes = value;
    else if (!ReadNumber(value, arg == "--timeout" ? kTimeoutRange : kHostVersionRange,
                         arg == "--timeout" ? o.timeout : o.hostVersion))
        o.error = NumberRefused(arg, arg == "--timeout" ? kTimeoutRange : kHostVersionRange, value);
    return true;
}

// The first matching complaint wins, so a misplaced --notes is reported once the file count is
// right. index takes any number of files, none included. Messages that begin with `o.spelled` have
// a command to name, because a mode other than "text" is set through SetMode, which fills it.
void CheckFileCount(Options &o) {
    size_t n = o.files.size();
    if (o.mode == "diff" && n != 2)
        o.error = o.spelled + " compares two plug-ins";
    else if (o.mode == "version" && n > 1)
        o.error = o.spelled + " takes at most one plug-in (the host version is --host-version V)";
    else if (o.mode == "help" && n > 1)
        o.error = o.spelled + " takes at most one command";
    else if (o.mode != "diff" && o.mode != "version" && o.mode != "help" && o.mode != "index" && n != 1)
        o.error = n ? "one plug-in at a time" : "no plug-in given";
    else if (!o.notes.empty() && o.mode != "markdown")
        o.error = "--notes goes with " +
                  std::string(o.spelled.empty() || o.spelled[0] == '-' ? "--markdown" : "markdown");
}

}  // namespace

Options ParseOptions(int argc, char **argv) {
    Options o;
    bool help = false;
    // Stops at the first error, so a later argument cannot overwrite its message.
    for (int i = 1; i < argc && o.error.empty(); i++) {
        std::string arg = argv[i];
        // Bare words count as commands in first place alone: in "help json" the second word lands
        // in `files`, as a file called "json" would.
        const char *mode = ModeOf(arg, i == 1);
        // The first argument may also be a flag, which the lookup by word does not match.
        if (!mode) mode = ModeOf(arg, false);
        if (mode && std::string(mode) == "help" && !o.spelled.empty()) {
            help = true;  // COMMAND --help
        } else if (mode) {
            SetMode(o, mode, arg);
        } else if (ValueOption(o, arg, i + 1 < argc ? argv[i + 1] : nullptr)) {
            // Steps over the value just consumed. With the value missing this runs past the end,
            // which is harmless as the error ends the loop anyway.
            i++;
        } else if (arg.size() > 1 && arg[0] == '-') {
            // A lone "-" does not get here; it is kept as a file name.
            o.error = "unknown option " + arg;
        } else {
            o.files.push_back(arg);
        }
    }
    // Returns before the file count is checked, so "diff --help" works without two plug-ins.
    if (help && o.error.empty()) {
        // Must be read before the mode is overwritten. "show --help" has mode "text", which Find
        // would not know, hence Spelling.
        o.helpFor = Spelling(o.mode);
        o.mode = "help";
        o.files.clear();
        return o;
    }
    if (o.error.empty()) CheckFileCount(o);
    // For "help diff" or "--help diff" the command asked about was collected as a file.
    if (o.error.empty() && o.mode == "help" && !o.files.empty()) o.helpFor = o.files[0];
    return o;
}

std::string UsageText() {
    std::string text;
    // `text` is empty for the first command alone, which therefore gets the "usage: " prefix.
    for (const Command &c : kCommands) text += UsageLine(c, text.empty());
    return text +
           "       zrkhost run [options] SCRIPT | -e CODE [PLUGIN.dll | FOLDER]...\n"
           "       zrkhost sweep [options] PLUGIN.dll\n"
           "       zrkhost help [COMMAND]   (or zrkhost COMMAND --help)\n";
}

std::string HelpText(const std::string &command) {
    if (command.empty() || command == "help") {
        std::string text = UsageText() +
                           "\nLoads PLUGIN.dll into a stand-in host, lets it register, and prints "
                           "what it registered:\n";
        for (const Command &c : kCommands) text += std::string(c.word) + "\n" + c.help;
        return text + kShared;
    }
    const Command *c = Find(command);
    // The empty result tells the caller that the command is unknown; a known one always yields
    // text.
    if (!c) return "";
    return UsageLine(*c, true) + c->help + kShared;
}

}  // namespace zrk
