// The worker process of `zrkhost sweep`: the plug-in loaded among the stand-ins, the sweep run,
// and a record of each case on the channel.
#include "worker.h"

#include "fault.h"
#include "host.h"
#include "standins.h"
#include "sweep.h"
#include "channel.h"

#include <set>

namespace zrk {
namespace {

ChannelWriter *gChannel = nullptr;
Host *gHost = nullptr;

// A fault anywhere ends the worker after one record saying what and where; a read or write on a
// guard page says whose buffer it went past.
LONG WINAPI WorkerFault(EXCEPTION_POINTERS *info) {
    const EXCEPTION_RECORD &r = *info->ExceptionRecord;
    std::string kind = "exception", what = DescribeException(r);
    if (r.ExceptionCode == EXCEPTION_ACCESS_VIOLATION && r.NumberParameters >= 2 && gHost) {
        std::string hit = gHost->GuardHit(reinterpret_cast<const void *>(r.ExceptionInformation[1]));
        if (!hit.empty()) {
            kind = "guard page";
            what = std::string(r.ExceptionInformation[0] == 1 ? "a write " : "a read ") + hit +
                   ", on its guard page: " + what;
        }
    }
    if (gChannel) gChannel->SendLast({"crash", kind, what});
    TerminateProcess(GetCurrentProcess(), 3);
    return EXCEPTION_EXECUTE_HANDLER;
}

// How a finding shows a value: as a script writes it where that is short and exact.
std::string Shown(const Arg &a) {
    if (!a.inexact.empty() || !a.grow.empty() || a.script.empty() || a.script.size() > 40) return a.label;
    return a.script;
}

std::string ShownArguments(const Case &c) {
    std::string out;
    for (const Step &s : c.steps) {
        if (!out.empty()) out += "; ";
        if (c.sequence) out += s.member->name;
        std::string list;
        for (size_t i = 0; i < s.args.size(); i++) list += (i ? ", " : "") + Shown(s.args[i]);
        out += "(" + list + ")";
    }
    return out;
}

class Reporter : public SweepObserver {
public:
    explicit Reporter(const SweepOptions &o) : o_(o), skip_(o.skipMembers.begin(), o.skipMembers.end()) {}

    bool Wanted(long index, long combination, const Callable *member) override {
        if (index < o_.from || combination == o_.skipCombination) return false;
        if (!o_.only.empty() && (!member || !NamesMember(o_.only, *member))) return false;
        if (member && skip_.count(member->label)) return false;
        if (member && reached_.insert(member->label).second) gChannel->Send({"member", member->label});
        gChannel->Send(
            {"make", std::to_string(index), std::to_string(combination), member ? member->label : ""});
        return true;
    }
    void Started(const Case &c) override {
        asked_ = QuestionsAnswered();
        Reproduction r = ReproductionOf(c);
        const Callable &m = *c.steps.front().member;
        std::string label = c.sequence ? "a sequence of calls on " + m.receiverClass : m.label;
        gChannel->Send({"start", std::to_string(c.index), std::to_string(c.combination), label, m.declaration,
                        m.receiverClass,
                        c.steps.front().member->receiver == Callable::None ? "" : Shown(c.self),
                        ShownArguments(c), c.fault, std::to_string(c.nth), std::to_string(c.scriptNth),
                        r.script, r.inexact, c.description, c.sequence ? "1" : "0"});
    }
    void Ended(const Case &c, const std::vector<Finding> &found) override {
        for (const Finding &f : found) gChannel->Send({"found", f.kind, f.what});
        if (QuestionsAnswered() != asked_) gChannel->Send({"asked"});
        gChannel->Send({"end", std::to_string(c.index)});
    }

private:
    const SweepOptions &o_;
    std::set<std::string> skip_, reached_;
    long asked_ = 0;
};

// The members the sweep is to call: all, or those --only names.
long MembersToSweep(const Sweep &sweep, const std::string &only) {
    long n = 0;
    for (const Callable &c : sweep.Callables()) n += only.empty() || NamesMember(only, c);
    return n;
}

int SweepLoaded(Host &host, Plugin *p, const SweepOptions &o) {
    Sweep sweep(host, p, o.folder);
    long members = MembersToSweep(sweep, o.only);
    if (!members) {
        gChannel->Send({"error", o.plugin + ": --only " + o.only + " names no member it registers"});
        return 2;
    }
    gChannel->Send({"members", std::to_string(members)});
    for (const std::string &e : p->errors) gChannel->Send({"registration", e});
    Reporter reporter(o);
    sweep.observer = &reporter;
    sweep.withFaults = o.faults;
    sweep.sequences = o.faults ? 8 : 0;
    sweep.seed = o.seed;
    sweep.noFactory.insert(o.noFactory.begin(), o.noFactory.end());
    sweep.Run();
    gChannel->Send({"done"});
    return 0;
}

}  // namespace

bool NamesMember(const std::string &only, const Callable &member) {
    std::string wanted = LowerCase(only);
    return wanted == LowerCase(member.name) ||
           wanted == LowerCase(member.receiverClass + "." + member.name) || wanted == LowerCase(member.label);
}

int RunSweepWorker(const SweepOptions &o) {
    // Processes the plug-in starts must not hold the channel open after this one ends.
    SetHandleInformation(reinterpret_cast<HANDLE>(o.channel), HANDLE_FLAG_INHERIT, 0);
    ChannelWriter channel(reinterpret_cast<HANDLE>(o.channel));
    gChannel = &channel;
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX | SEM_NOGPFAULTERRORBOX);
    std::string error;
    if (!InstallStandIns(StandInAnswers{o.press, o.select}, error)) {
        gChannel->Send({"error", error});
        return 2;
    }
    SetUnhandledExceptionFilter(WorkerFault);
    Host host(o.hostVersion);
    gHost = &host;
    gChannel->Send({"loading"});
    Plugin *p = host.Load(o.plugin);
    if (!p) {
        gChannel->Send({"error", host.Error()});
        return 2;
    }
    gChannel->Send({"loaded"});
    int code = SweepLoaded(host, p, o);
    channel.Flush();
    gHost = nullptr;
    return code;
}

}  // namespace zrk
