// `zrkhost sweep`: the sweep over the host versions, one worker process after another. A worker
// that ends or hangs in a call leaves a finding, and the next one starts after that call: a
// crashed plug-in leaves its process in no state to go on in (its statics, its heap, the host's
// records it held), and no thread can be stopped safely in the middle of an endless loop.
#include "command.h"

#include "commandline.h"
#include "fault.h"
#include "host.h"
#include "channel.h"
#include "findings.h"
#include "options.h"
#include "progress.h"
#include "record.h"
#include "report.h"
#include "worker.h"
#include "workerprocess.h"
#include "tempfolder.h"

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <set>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace zrk {
namespace {

// The host versions where the emulated host differs: its object records (before 5.0, 5.0 to 5.3,
// then from 5.4) and the method records it reads (short ones before 5.9).
const double kOtherVersions[] = {5.5, 5.2, 4.5};

// Calls of one member that ended the worker at the same place before it is left out.
constexpr int kEndingsBeforeLeftOut = 3;

// Where a worker goes on from: the next case, the combination whose other cases to leave out,
// and the functions not to try as factories.
struct Resume {
    long from = 0, skipCombination = -1;
    std::vector<std::string> noFactory;
};

// A worker that writes on is not hung while it gets on: a case it had not made yet, or a call made
// to find a factory (a few for each member), resets the wait for --timeout; other records do not.
constexpr long kDiscoveriesPerMember = 8;

// What one worker did, as its records told.
struct WorkerLog {
    bool loaded = false, done = false;
    // The kind of the last record of the worker's stages (loaded, make, start, end, done); Loading
    // before the plug-in is loaded.
    RecordKind last = RecordKind::Loading;
    CaseSummary current;
    long makeIndex = -1, makeCombination = -1;
    std::string makeMember, crashKind, crashWhat, error;
    long ended = -1;    // the last case that ended
    long highest = -1;  // the highest case made or started
    long discoveries = 0;
    long forged = 0;                    // lines refused
    std::string firstForged, firstWhy;  // the first as it came, and what was wrong with it
};

std::string Plural(long n, const char *one) { return std::to_string(n) + " " + one + (n == 1 ? "" : "s"); }

// Where a worker was that had loaded the plug-in and made no case yet: its sweep's set-up (the
// registration read, the members listed, their cases made ready).
const char kSettingUp[] = "(setting up the sweep)";

// A finding's place that is no call of a member.
CaseSummary Outside(const std::string &what) {
    CaseSummary c;
    c.member = c.description = what;
    return c;
}

// "the process ended with exit code 3", naming an exception code as such.
std::string Ended(DWORD code) {
    char text[96];
    if ((code & 0xF0000000u) == 0xC0000000u)
        std::snprintf(text, sizeof text, "the process ended with exception code 0x%08lx",
                      (unsigned long)code);
    else
        std::snprintf(text, sizeof text, "the process ended with exit code %lu", (unsigned long)code);
    return text;
}

class Sweeper {
public:
    explicit Sweeper(const SweepOptions &o)
        : o_(o), start_(GetTickCount()), progress_(!o.quiet && !o.verbose) {}
    int Run();

private:
    enum End { Done, Stopped, Unloadable, Budget, Unswept };
    End Pass(double version, bool full);
    End OneWorker(double version, bool full, bool first, Resume &resume);
    bool Follow(WorkerProcess &w, WorkerLog &log, double version, bool &hung, bool &budget);
    bool Take(const std::vector<std::string> &f, WorkerLog &log, double version);
    void Note(const WorkerRecord &r, WorkerLog &log, double version);
    void Refuse(const std::vector<std::string> &f, WorkerLog &log, const std::string &why = "");
    void Forgeries(const WorkerLog &log, double version);
    End Unbelieved(const WorkerLog &log, double version, DWORD code, Resume &resume);
    std::vector<std::string> Unreached() const;
    void NeverReached(double version);
    End Afterwards(WorkerLog &log, double version, DWORD code, bool hung, bool first, Resume &resume);
    End NotLoaded(const WorkerLog &log, double version, DWORD code, bool hung, bool first);
    CaseSummary InProgress(const WorkerLog &log) const;
    DWORD Wait(DWORD since) const;
    void LeaveOut(const CaseSummary &c, SweepFinding &f, bool hung);
    void Verbose(const CaseSummary &c, const std::string &outcome) const;

    SweepOptions o_;
    DWORD start_;
    SweepResult result_;
    std::set<std::string> registrations_;  // every worker of every pass sends them again
    std::set<std::string> unoffered_;      // the host entries asked for: so are they
    // The members the workers of this host version said they were to call, and those they made
    // a case of.
    std::set<std::string> registered_, reached_;
    Progress progress_;
    size_t pass_ = 0;  // the host version in hand, counted from 1
};

int Sweeper::Run() {
    result_.plugin = o_.plugin;
    result_.seed = o_.seed;
    result_.press = o_.press;
    result_.select = o_.select;
    result_.timeout = o_.timeout;
    result_.budget = o_.budget;
    result_.hostVersions = {o_.versionGiven ? o_.hostVersion : Host::kDefaultVersion};
    if (!o_.versionGiven)
        result_.hostVersions.insert(result_.hostVersions.end(), std::begin(kOtherVersions),
                                    std::end(kOtherVersions));
    for (size_t i = 0; i < result_.hostVersions.size(); i++) {
        pass_ = i + 1;
        End end = Pass(result_.hostVersions[i], i == 0);
        if (end == Unloadable) return kExitUsage;
        if (end == Budget) break;
    }
    progress_.Clear();
    _setmode(_fileno(stdout), _O_BINARY);
    std::string report = o_.json ? SweepJson(result_) : SweepText(result_);
    std::fputs(report.c_str(), stdout);
    return result_.findings.empty() ? kExitDone : kExitFinding;
}

// Workers one after another until the sweep at `version` is done; the full sweep (fault points
// and sequences) at the first version, the plain calls at the others.
Sweeper::End Sweeper::Pass(double version, bool full) {
    Resume resume;
    registered_.clear(), reached_.clear();
    for (bool first = full;; first = false) {
        long from = resume.from;
        size_t factories = resume.noFactory.size();
        End end = OneWorker(version, full, first, resume);
        if (end == Unswept) return Done;
        if (end == Done) NeverReached(version);
        if (end != Stopped) return end;
        if (resume.from <= from && resume.noFactory.size() == factories) {
            progress_.Clear();
            std::fprintf(stderr,
                         "zrkhost sweep: %s: the sweep cannot go on past case %ld at host version %g\n",
                         o_.plugin.c_str(), from, version);
            NeverReached(version);
            return Done;
        }
    }
}

// `first`: the very first worker of the sweep, the one that shows whether the plug-in loads at all.
Sweeper::End Sweeper::OneWorker(double version, bool full, bool first, Resume &resume) {
    TempFolder folder("sweep");
    WorkerProcess w;
    SweepOptions wo = o_;
    wo.faults = full;
    wo.from = resume.from;
    wo.skipCombination = resume.skipCombination;
    wo.noFactory = resume.noFactory;
    wo.folder = folder.path();
    if (!folder.made() || !w.Start(WorkerArguments(wo, version))) {
        std::fprintf(stderr, "zrkhost sweep: cannot start a worker process\n");
        return Unloadable;
    }
    WorkerLog log;
    bool hung = false, budget = false;
    Follow(w, log, version, hung, budget);
    // A worker whose channel closed (a plug-in may close any handle) is given --timeout to end.
    bool ended = false;
    DWORD code = w.Finish(hung || budget ? 0 : DWORD(o_.timeout * 1000.0), ended);
    if (ended && !hung && !budget) hung = true;
    // What the worker did last and the channel never brought: how far it got, whatever ended it.
    for (const std::vector<std::string> &f : w.Unsent()) Take(f, log, version);
    Forgeries(log, version);
    if (budget) {
        result_.complete = false;
        result_.stoppedAt = InProgress(log).member;
        return Budget;
    }
    return Afterwards(log, version, code, hung, first, resume);
}

// How long to wait for the next record: what is left of the time a call may take since the
// worker last got on (at `since`), or of the budget.
DWORD Sweeper::Wait(DWORD since) const {
    double ms = o_.timeout * 1000.0 - double(GetTickCount() - since);
    if (o_.budget > 0) ms = std::min(ms, o_.budget * 1000.0 - double(GetTickCount() - start_));
    return DWORD(std::max(0.0, std::min(ms, 4.0e9)));
}

// Reads the worker's records until it ends, hangs (no step forward within --timeout, whatever
// else it writes) or the budget ends.
bool Sweeper::Follow(WorkerProcess &w, WorkerLog &log, double version, bool &hung, bool &budget) {
    std::vector<std::string> f;
    for (DWORD since = GetTickCount();;) {
        DWORD wait = Wait(since);
        // Past the time, an ended worker's last records are still read (Read bounds that too).
        WorkerProcess::Next next =
            wait || w.Exited() ? w.Read(f, std::max<DWORD>(wait, 1)) : WorkerProcess::Waiting;
        if (next == WorkerProcess::Got) {
            if (Take(f, log, version)) since = GetTickCount();
            continue;
        }
        if (next == WorkerProcess::Forged) {
            Refuse(f, log);
            continue;
        }
        if (next == WorkerProcess::Ended || w.Exited()) return true;
        budget = o_.budget > 0 && double(GetTickCount() - start_) >= o_.budget * 1000.0;
        hung = !budget;
        return false;
    }
}

// Whether the record steps the worker forward: a case it had not come to yet, a call made to find
// a factory (a few for each member), or a stage of its own.
bool SteppedOn(const WorkerRecord &r, WorkerLog &log, size_t members) {
    switch (r.kind) {
        case RecordKind::Make:
        case RecordKind::Start: {
            long index = r.kind == RecordKind::Make ? r.made.index : r.started.index;
            if (index < 0 && r.kind == RecordKind::Start)
                return ++log.discoveries <= kDiscoveriesPerMember * long(std::max<size_t>(members, 1));
            if (index <= log.highest) return false;
            log.highest = index;
            return true;
        }
        case RecordKind::Loading:
        case RecordKind::Loaded:
        case RecordKind::Done:
        case RecordKind::Crash:
        case RecordKind::Error: return true;
        default: return false;
    }
}

// Takes a record the worker sent; true when it stepped the worker forward. A record that is none
// the worker sends (a kind it has not, fields of another number) is refused, as are records in a
// place the worker never sends them (done or found in the middle of a call, found outside one):
// they are made with the secret, by a plug-in that found it.
bool Sweeper::Take(const std::vector<std::string> &f, WorkerLog &log, double version) {
    WorkerRecord r;
    std::string why;
    if (!Decode(f, r, why)) {
        Refuse(f, log, why);
        return false;
    }
    if ((r.kind == RecordKind::Done && log.last == RecordKind::Start) ||
        (r.kind == RecordKind::Found && log.last != RecordKind::Start)) {
        Refuse(f, log);
        return false;
    }
    bool on = SteppedOn(r, log, registered_.size());
    Note(r, log, version);
    return on;
}

// What the worker's record tells: how far it got, what it found, and what it is to call.
void Sweeper::Note(const WorkerRecord &r, WorkerLog &log, double version) {
    switch (r.kind) {
        case RecordKind::Loading: return;
        case RecordKind::Asked: result_.answered.insert(log.current.member); return;
        case RecordKind::Loaded: log.loaded = true; break;
        case RecordKind::Error: log.error = r.text; return;
        case RecordKind::Registered:
            registered_.insert(r.text);
            result_.members = std::max(result_.members, long(registered_.size()));
            return;
        case RecordKind::Member:
            result_.reached.insert(r.text);
            reached_.insert(r.text);
            return;
        case RecordKind::Registration:
            if (registrations_.insert(r.text).second)
                result_.Add(Outside("(registration)"), version, "registration", r.text);
            return;
        case RecordKind::HostEntry:
            if (unoffered_.insert(r.text).second)
                result_.Add(Outside("(host entries)"), version, "host entry",
                            "asks for host entry " + r.text + ", which zrkhost does not offer");
            return;
        case RecordKind::Make:
            log.makeIndex = r.made.index, log.makeCombination = r.made.combination;
            log.makeMember = r.made.member;
            break;
        case RecordKind::Start:
            log.current = r.started;
            result_.calls += log.current.index >= 0;
            progress_.Show(reached_.size(), registered_.size(), version, pass_, result_.hostVersions.size(),
                           log.current.member);
            break;
        case RecordKind::Found: result_.Add(log.current, version, r.findingKind, r.what); return;
        case RecordKind::End:
            log.ended = log.current.index;
            Verbose(log.current, "");
            break;
        case RecordKind::Crash: log.crashKind = r.findingKind, log.crashWhat = r.what; return;
        case RecordKind::Done: log.done = true; break;
    }
    log.last = r.kind;  // one of the worker's stages
}
// A line on the channel that the worker did not write: counted, and the first kept as it came.
void Sweeper::Refuse(const std::vector<std::string> &f, WorkerLog &log, const std::string &why) {
    if (log.forged++) return;
    log.firstWhy = why;
    std::string line = Record(f);
    line.pop_back();
    std::string shown;
    for (char c : line) shown += c == '\t' ? std::string("\\t") : std::string(1, c);
    log.firstForged = shown.size() > 80 ? shown.substr(0, 77) + "..." : shown;
}

// What a worker's channel carried that the worker did not write: one finding, whoever wrote it.
// Lines come in the order they were written, but the worker's own records a little later (they
// are gathered), so what was in progress is told as where the worker ended.
void Sweeper::Forgeries(const WorkerLog &log, double version) {
    if (!log.forged) return;
    CaseSummary last = InProgress(log);
    std::string ended =
        log.done || (log.last != RecordKind::Make && log.current.description.empty())
            ? ""
            : "; its worker ended in " +
                  (last.index < 0 ? std::string("a call, ") : "call " + std::to_string(last.index) + ", ") +
                  last.description;
    std::string what = Plural(log.forged, "record") +
                       " on the worker's channel that the worker did not write (the plug-in, or a process it "
                       "started, did) were refused" +
                       ended + "; the first: \"" + log.firstForged + "\"" +
                       (log.firstWhy.empty() ? "" : ", " + log.firstWhy);
    CaseSummary c = Outside("(the worker's channel)");
    result_.Add(c, version, "forged", what);
    Verbose(c, what);
}

// The members this host version's workers were to call and never made a case of, but for those
// left out.
std::vector<std::string> Sweeper::Unreached() const {
    std::vector<std::string> out;
    for (const std::string &label : registered_)
        if (!reached_.count(label) &&
            std::find(o_.skipMembers.begin(), o_.skipMembers.end(), label) == o_.skipMembers.end())
            out.push_back(label);
    return out;
}

// A finding for each member the sweep at `version` never got to, whatever its workers said.
void Sweeper::NeverReached(double version) {
    for (const std::string &label : Unreached()) {
        CaseSummary c = Outside(label);
        c.description = label + ", never called";
        std::string what = "never called: the sweep's workers ended without getting to it";
        result_.Add(c, version, "unreached", what);
        Verbose(c, what);
    }
}

// A worker that said it was done and ended soundly, with members it never got to: its word is not
// taken. It ended in the last call it started, and the next worker goes on after that call.
Sweeper::End Sweeper::Unbelieved(const WorkerLog &log, double version, DWORD code, Resume &resume) {
    const CaseSummary &c = log.current;
    if (c.description.empty()) return Stopped;  // it called nothing: the sweep cannot go on
    std::string what = Ended(code) + " after its channel said the sweep was done, with " +
                       Plural(long(Unreached().size()), "member") + " never called";
    result_.Add(c, version, "exit", what);
    Verbose(c, what);
    if (c.index >= 0) resume.from = c.index + 1, resume.skipCombination = -1;
    return Stopped;
}

// The case a worker was in when it ended: the one it started, or the one it was making.
CaseSummary Sweeper::InProgress(const WorkerLog &log) const {
    if (log.last == RecordKind::Loaded) return Outside(kSettingUp);
    if (log.last != RecordKind::Make)
        return log.current.description.empty() ? Outside("(outside any call)") : log.current;
    CaseSummary c;
    c.index = log.makeIndex;
    c.combination = log.makeCombination;
    c.member = log.makeMember.empty() ? "a sequence of calls" : log.makeMember;
    c.description = c.member + ", while its receiver and arguments were made";
    return c;
}

// Why a worker that never got its plug-in loaded could not: in the worker's own words, which name
// the file, or what became of the worker.
std::string WhyNotLoaded(const WorkerLog &log, DWORD code, bool hung, const std::string &limit) {
    if (!log.error.empty()) return log.error;
    if (hung) return "loading did not finish within " + limit + " s";
    if (!log.crashWhat.empty()) return "it crashed while loading: " + log.crashWhat;
    return Ended(code) + " while loading";
}

std::string Seconds(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", s);
    return text;
}

// A plug-in that cannot be loaded by the sweep's first worker is not swept (exit 2); one that
// loads at one host version but not at another has a finding at that version, which is not swept.
Sweeper::End Sweeper::NotLoaded(const WorkerLog &log, double version, DWORD code, bool hung, bool first) {
    std::string why = WhyNotLoaded(log, code, hung, Seconds(o_.timeout));
    if (first) {
        if (log.error.empty()) why = o_.plugin + ": " + why;
        std::fprintf(stderr, "zrkhost sweep: %s\n", why.c_str());
        return Unloadable;
    }
    CaseSummary c = Outside("(loading the plug-in)");
    result_.Add(c, version, hung ? "timeout" : "load", why);
    Verbose(c, why);
    return Unswept;
}

// A worker that ended or hung before its end: a finding in the case it was in, and where the next
// worker goes on from.
Sweeper::End Sweeper::Afterwards(WorkerLog &log, double version, DWORD code, bool hung, bool first,
                                 Resume &resume) {
    std::string limit = Seconds(o_.timeout);
    if (!log.loaded || !log.error.empty()) return NotLoaded(log, version, code, hung, first);
    if (log.done && !hung && log.crashWhat.empty() && code == 0)
        return Unreached().empty() ? Done : Unbelieved(log, version, code, resume);
    CaseSummary c = log.done ? Outside("(unloading the plug-in)") : InProgress(log);
    std::string kind = hung ? "timeout" : log.crashKind.empty() ? "exit" : log.crashKind;
    std::string what = hung && c.member == kSettingUp
                           ? "the worker did not get to its first call within " + limit +
                                 " s (--timeout): reading the plug-in's registration and making the sweep's "
                                 "cases took longer"
                       : hung ? std::string("did not return within ") + limit + " s (--timeout)"
                       : log.crashWhat.empty() ? Ended(code)
                                               : log.crashWhat;
    LeaveOut(c, result_.findings[result_.Add(c, version, kind, what)], hung);
    Verbose(c, what);
    if (log.done) return Done;
    if (log.last == RecordKind::Start && c.index < 0) {
        resume.noFactory.push_back(c.member);  // a call made to find a factory
    } else {
        resume.from = c.index + 1;
        resume.skipCombination = c.fault.empty() ? c.combination : -1;
    }
    return Stopped;
}

// A member whose calls hang, or end the worker again and again at the same place, would cost a
// worker (or --timeout) each time and tell nothing new: it is not called again.
void Sweeper::LeaveOut(const CaseSummary &c, SweepFinding &f, bool hung) {
    if (c.index < 0 || c.sequence || f.leftOut || (!hung && ++f.endings < kEndingsBeforeLeftOut)) return;
    f.leftOut = true;
    o_.skipMembers.push_back(c.member);
}

void Sweeper::Verbose(const CaseSummary &c, const std::string &outcome) const {
    if (!o_.verbose) return;
    std::string line = (c.index < 0 ? std::string("call: ") : "call " + std::to_string(c.index) + ": ") +
                       c.description + (outcome.empty() ? "" : ": " + outcome) + "\n";
    std::fputs(line.c_str(), o_.json ? stderr : stdout);  // the JSON document stays one document
}

}  // namespace

int RunSweepCommand(int argc, char **argv) {
    SweepOptions o = ParseSweepOptions(argc, argv);
    if (!o.error.empty()) return SweepUsage(o.error);
    if (o.help) {
        _setmode(_fileno(stdout), _O_BINARY);
        std::fputs(SweepUsageText(), stdout);
        return kExitDone;
    }
    if (o.worker) return RunSweepWorker(o);
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    // The workers inherit what they must by hand: were they to inherit the sweep's own output, a
    // plug-in could write its own report there.
    for (DWORD standard : {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE})
        SetHandleInformation(GetStdHandle(standard), HANDLE_FLAG_INHERIT, 0);
    if (!o.seedGiven) o.seed = GetTickCount() ^ (GetCurrentProcessId() << 16);
    return Sweeper(o).Run();
}

}  // namespace zrk
