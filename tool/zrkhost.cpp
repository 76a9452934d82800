// zrkhost: loads a plug-in DLL into the emulated host and prints what it registered, checks its
// declarations, or compares two builds; `zrkhost run` runs a script, `zrkhost sweep` sweeps a
// plug-in with hostile calls.
#include "examine/check.h"
#include "fault.h"
#include "examine/fileversion.h"
#include "host.h"
#include "examine/loading.h"
#include "examine/markdown.h"
#include "options.h"
#include "examine/report.h"
#include "run/run.h"
#include "run/runoptions.h"
#include "sweep/options.h"
#include "sweep/standins.h"
#include "sweep/command.h"

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using zrk::kExitFinding;
using zrk::Options;

// The notes file of --markdown: readable, and every note names a member the plug-in registered.
bool LoadNotes(const std::string &file, const zrk::Plugin &p, zrk::Notes &notes) {
    std::string error;
    if (!zrk::ReadNotesFile(file, notes, error)) {
        std::fprintf(stderr, "zrkhost: %s\n", error.c_str());
        return false;
    }
    std::vector<std::string> unmatched = zrk::UnmatchedNotes(p, notes);
    for (const std::string &key : unmatched)
        std::fprintf(stderr, "zrkhost: %s: the note for %s names nothing the plug-in registers\n",
                     file.c_str(), key.c_str());
    return unmatched.empty();
}

std::string Report(const Options &o, const zrk::Plugin &p, const zrk::Notes &notes) {
    if (o.mode == "json") return zrk::JsonReport(p, o.hostVersion);
    if (o.mode == "markdown") return zrk::MarkdownReport(p, zrk::LibraryName(p.path), notes);
    if (o.mode == "summary") return zrk::SummaryLine(p) + "\n";
    return zrk::TextReport(p);
}

// One line naming what is wrong, then the usage, on standard error.
int Usage(const std::string &why) {
    std::fprintf(stderr, "zrkhost: %s\n%s", why.c_str(), zrk::UsageText().c_str());
    return zrk::kExitUsage;
}

int Print(const std::string &text, int status) {
    // The same bytes on every system: no CR added before each LF.
    _setmode(_fileno(stdout), _O_BINARY);
    std::fputs(text.c_str(), stdout);
    // Out before the plug-ins are unloaded, which a time limit may cut short.
    std::fflush(stdout);
    return status;
}

bool Malformed(const zrk::Plugin &p) {
    if (p.errors.empty()) return false;
    std::fprintf(stderr, "zrkhost: %s: malformed registration: %s\n", p.path.c_str(),
                 p.errors.front().c_str());
    return true;
}

int Show(const Options &o) {
    zrk::BoundedHost bounded(o.hostVersion, o.timeout);
    zrk::Host &host = bounded;
    zrk::Plugin *p = zrk::LoadWithin(host, o.files[0], o.timeout);
    if (!p) return kExitFinding;
    if (o.mode == "check") {
        std::string findings = zrk::CheckReport(host, *p);
        return Print(findings.empty() ? zrk::LibraryName(p->path) + ": no findings\n" : findings,
                     findings.empty() ? 0 : kExitFinding);
    }
    if (Malformed(*p)) return kExitFinding;
    zrk::Notes notes;
    if (!o.notes.empty() && !LoadNotes(o.notes, *p, notes)) return kExitFinding;
    return Print(Report(o, *p, notes), 0);
}

// All in one host, as the host loads them: a name that two of them register is refused. None
// named: those zrkhost run would load.
int ShowIndex(const Options &o) {
    std::vector<std::string> files = o.files;
    if (files.empty()) files = zrk::DllsIn(zrk::DefaultPluginFolder());
    if (files.empty()) {
        std::fprintf(stderr, "zrkhost: no plug-in named, and no DLL in %s\n",
                     zrk::DefaultPluginFolder().c_str());
        return kExitFinding;
    }
    zrk::BoundedHost bounded(o.hostVersion, o.timeout);
    zrk::Host &host = bounded;
    std::vector<std::pair<std::string, const zrk::Plugin *>> libraries;
    for (const std::string &file : files) {
        zrk::Plugin *p = zrk::LoadWithin(host, file, o.timeout);
        if (!p || Malformed(*p)) return kExitFinding;
        libraries.push_back({zrk::LibraryName(p->path), p});
    }
    return Print(zrk::IndexReport(libraries), 0);
}

// What `zrkhost help [COMMAND]` prints: every command's usage and options, each from the text
// its own usage error prints.
int Help(const std::string &command) {
    std::string text;
    if (command.empty())
        text = zrk::HelpText("") + "\n" + zrk::script::RunUsageText() + "\n" + zrk::SweepUsageText();
    else if (command == "run")
        text = zrk::script::RunUsageText();
    else if (command == "sweep")
        text = zrk::SweepUsageText();
    else
        text = zrk::HelpText(command);
    if (text.empty()) return Usage("help: unknown command " + command);
    return Print(text, zrk::kExitDone);
}

}  // namespace

int main(int argc, char **argv) {
    if (argc > 1 && std::string(argv[1]) == "run")
        return zrk::script::RunScriptCommand(argc - 1, argv + 1, zrk::InstallSystemStandIns);
    if (argc > 1 && std::string(argv[1]) == "sweep") return zrk::RunSweepCommand(argc - 1, argv + 1);
    Options o = zrk::ParseOptions(argc, argv);
    if (!o.error.empty()) return Usage(o.error);
    if (o.mode == "help") return Help(o.helpFor);
    if (o.mode == "version") {
        std::string text;
        int status = zrk::VersionReport(o.files.empty() ? "" : o.files[0], text);
        return Print(text, status);
    }
    // A DLL that fails to load must not raise a system error box; a crash ends with its own code.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    zrk::SetFaultExitCode(zrk::kExitLoadCrashed);
    zrk::SetLoadTimeoutExitCode(zrk::kExitLoadTimedOut);
    if (o.mode == "diff") {
        std::string changes;
        int status = zrk::Diff(o.files[0], o.files[1], o.hostVersion, o.timeout, changes);
        zrk::EndProcess(Print(changes, status));
    }
    zrk::EndProcess(o.mode == "index" ? ShowIndex(o) : Show(o));
}
