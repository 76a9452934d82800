// The worker process of `zrkhost sweep`: the plug-in loaded among the stand-ins, the sweep run,
// and a record of each case on the channel.
#include "worker.h"

#include "fault.h"
#include "host.h"
#include "standins.h"
#include "sweep.h"
#include "channel.h"
#include "record.h"

#include <cstdlib>
#include <set>

namespace zrk {
namespace {

ChannelWriter *gChannel = nullptr;
Host *gHost = nullptr;

void Send(RecordKind kind, const std::string &text = "") {
    WorkerRecord r;
    r.kind = kind;
    r.text = text;
    gChannel->Send(Encode(r));
}

// The host entries the plug-in asked for that the host does not offer, those not sent yet.
size_t gUnofferedSent = 0;

void SendUnoffered() {
    const std::vector<std::string> &asked = gHost->UnofferedEntries();
    for (; gUnofferedSent < asked.size(); gUnofferedSent++)
        Send(RecordKind::HostEntry, asked[gUnofferedSent]);
}

// A fault anywhere ends the worker after one record saying what and where; a read or write on a
// guard page says whose buffer it went past.
void SendFault(const EXCEPTION_RECORD &r) {
    std::string kind = "exception", what = DescribeException(r);
    if (r.ExceptionCode == EXCEPTION_ACCESS_VIOLATION && r.NumberParameters >= 2 && gHost) {
        std::string hit = gHost->GuardHit(reinterpret_cast<const void *>(r.ExceptionInformation[1]));
        if (!hit.empty()) {
            kind = "guard page";
            what = std::string(r.ExceptionInformation[0] == 1 ? "a write " : "a read ") + hit +
                   ", on its guard page: " + what;
        }
    }
    if (r.ExceptionCode == EXCEPTION_STACK_OVERFLOW) kind = "stack overflow";
    WorkerRecord crash;
    crash.kind = RecordKind::Crash;
    crash.findingKind = kind, crash.what = what;
    if (gChannel) gChannel->SendLast(Encode(crash));
    TerminateProcess(GetCurrentProcess(), 3);
}

// A thread that overflowed its stack has no room left to say so (the guard page is spent): it
// hands the exception to this thread, whose stack is untouched, and waits to be ended.
EXCEPTION_RECORD gOverflow;
HANDLE gOverflowed = nullptr;

DWORD WINAPI WatchForOverflow(void *) {
    WaitForSingleObject(gOverflowed, INFINITE);
    SendFault(gOverflow);
    return 0;
}

// First of the process's handlers, ahead of any that would need stack to report the overflow.
LONG CALLBACK StackOverflowed(EXCEPTION_POINTERS *info) {
    if (info->ExceptionRecord->ExceptionCode != EXCEPTION_STACK_OVERFLOW || !gOverflowed)
        return EXCEPTION_CONTINUE_SEARCH;
    gOverflow = *info->ExceptionRecord;
    SetEvent(gOverflowed);
    for (;;) {}  // no call: nothing here may take stack
}

LONG WINAPI WorkerFault(EXCEPTION_POINTERS *info) {
    SendFault(*info->ExceptionRecord);
    return EXCEPTION_EXECUTE_HANDLER;
}

// The sweep's engine reports faults from a handler of its own (which needs stack): this one goes
// ahead of it. Vectored handlers came with Windows XP, as zrkhost.exe's other imports did.
void WatchStack() {
    gOverflowed = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE watcher =
        gOverflowed ? CreateThread(nullptr, 64 * 1024, WatchForOverflow, nullptr, 0, nullptr) : nullptr;
    if (!watcher) return;
    CloseHandle(watcher);
    InstallFaultReporter();
    AddVectoredExceptionHandler(1, StackOverflowed);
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

}  // namespace

CaseSummary SummaryOf(const Case &c) {
    CaseSummary s;
    const Callable &m = *c.steps.front().member;
    Reproduction r = ReproductionOf(c);
    s.index = c.index, s.combination = c.combination;
    s.member = c.sequence ? "a sequence of calls on " + m.receiverClass : m.label;
    s.declaration = m.declaration, s.receiverClass = m.receiverClass;
    s.receiver = m.receiver == Callable::None ? "" : Shown(c.self);
    s.arguments = ShownArguments(c);
    s.fault = c.fault, s.nth = c.nth, s.scriptNth = c.scriptNth;
    s.script = r.script, s.inexact = r.inexact;
    s.description = c.description, s.sequence = c.sequence;
    return s;
}

namespace {

class Reporter : public SweepObserver {
public:
    explicit Reporter(const SweepOptions &o) : o_(o), skip_(o.skipMembers.begin(), o.skipMembers.end()) {}

    bool Wanted(long index, long combination, const Callable *member) override {
        if (index < o_.from || combination == o_.skipCombination) return false;
        if (!o_.only.empty() && (!member || !NamesMember(o_.only, *member))) return false;
        if (member && skip_.count(member->label)) return false;
        if (member && reached_.insert(member->label).second) Send(RecordKind::Member, member->label);
        WorkerRecord make;
        make.kind = RecordKind::Make;
        make.made.index = index, make.made.combination = combination;
        make.made.member = member ? member->label : "";
        gChannel->Send(Encode(make));
        return true;
    }
    void Started(const Case &c) override {
        asked_ = QuestionsAnswered();
        WorkerRecord start;
        start.kind = RecordKind::Start;
        start.started = SummaryOf(c);
        gChannel->Send(Encode(start));
    }
    void Ended(const Case &c, const std::vector<Finding> &found) override {
        WorkerRecord r;
        r.kind = RecordKind::Found;
        for (const Finding &f : found) {
            r.findingKind = f.kind, r.what = f.what;
            gChannel->Send(Encode(r));
        }
        if (QuestionsAnswered() != asked_) Send(RecordKind::Asked);
        // Before the end: the entries a call asked for are told with the call.
        SendUnoffered();
        r.kind = RecordKind::End;
        r.started.index = c.index;
        gChannel->Send(Encode(r));
    }

private:
    const SweepOptions &o_;
    std::set<std::string> skip_, reached_;
    long asked_ = 0;
};

// The members the sweep is to call: all, or those --only names.
std::vector<std::string> MembersToSweep(const Sweep &sweep, const std::string &only) {
    std::vector<std::string> labels;
    for (const Callable &c : sweep.Callables())
        if (only.empty() || NamesMember(only, c)) labels.push_back(c.label);
    return labels;
}

int SweepLoaded(Host &host, Plugin *p, const SweepOptions &o) {
    Sweep sweep(host, p, o.folder);
    std::vector<std::string> members = MembersToSweep(sweep, o.only);
    if (members.empty()) {
        Send(RecordKind::Error, o.plugin + ": --only " + o.only + " names no member it registers");
        return 2;
    }
    for (const std::string &label : members) Send(RecordKind::Registered, label);
    for (const std::string &e : p->errors) Send(RecordKind::Registration, e);
    SendUnoffered();  // those asked while registering
    Reporter reporter(o);
    sweep.observer = &reporter;
    sweep.withFaults = o.faults;
    sweep.sequences = o.faults ? 8 : 0;
    sweep.seed = o.seed;
    sweep.noFactory.insert(o.noFactory.begin(), o.noFactory.end());
    sweep.Run();
    SendUnoffered();
    Send(RecordKind::Done);
    return 0;
}

}  // namespace

bool NamesMember(const std::string &only, const Callable &member) {
    std::string wanted = LowerCase(only);
    return wanted == LowerCase(member.name) ||
           wanted == LowerCase(member.receiverClass + "." + member.name) || wanted == LowerCase(member.label);
}

namespace {

// What the sweep hands its worker on standard input, before the worker runs anything of the
// plug-in: "CHANNEL LEDGER SECRET", the inherited handles of the channel and of the ledger, and
// the secret its records start with. None is on the command line, where the plug-in would read it
// at once.
bool TakeHandover(HANDLE &channel, Ledger *&ledger, std::string &secret) {
    char text[128];
    DWORD n = 0, got = 0;
    HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    while (n < sizeof text - 1 && ReadFile(in, text + n, DWORD(sizeof text - 1 - n), &got, nullptr) && got)
        n += got;
    text[n] = 0;
    char *end = nullptr;
    unsigned long pipe = std::strtoul(text, &end, 10), section = std::strtoul(end, &end, 10);
    if (!pipe || !section || *end != ' ') return false;
    secret.assign(end + 1, text + n);
    while (!secret.empty() && (secret.back() == '\n' || secret.back() == '\r')) secret.pop_back();
    HANDLE shared = reinterpret_cast<HANDLE>(uintptr_t(section));
    ledger = static_cast<Ledger *>(MapViewOfFile(shared, FILE_MAP_WRITE, 0, 0, kLedgerSize));
    CloseHandle(shared);
    // A handle of another value, kept from the processes the plug-in starts; the inherited one
    // is closed.
    HANDLE self = GetCurrentProcess();
    return ledger && !secret.empty() &&
           DuplicateHandle(self, reinterpret_cast<HANDLE>(uintptr_t(pipe)), self, &channel, 0, FALSE,
                           DUPLICATE_SAME_ACCESS | DUPLICATE_CLOSE_SOURCE);
}

}  // namespace

int RunSweepWorker(const SweepOptions &o) {
    HANDLE handle = nullptr;
    Ledger *ledger = nullptr;
    std::string secret;
    if (!TakeHandover(handle, ledger, secret)) return 2;
    ChannelWriter channel(handle, ledger, secret);
    gChannel = &channel;
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX | SEM_NOGPFAULTERRORBOX);
    std::string error;
    if (!InstallStandIns(StandInAnswers{o.press, o.select}, error)) {
        Send(RecordKind::Error, error);
        return 2;
    }
    WatchStack();
    SetUnhandledExceptionFilter(WorkerFault);
    Host host(o.hostVersion);
    gHost = &host;
    Send(RecordKind::Loading);
    Plugin *p = host.Load(o.plugin);
    if (!p) {
        Send(RecordKind::Error, host.Error());
        return 2;
    }
    Send(RecordKind::Loaded);
    int code = SweepLoaded(host, p, o);
    channel.Flush();
    gHost = nullptr;
    return code;
}

}  // namespace zrk
