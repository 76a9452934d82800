// The declaration-driven sweep: every registered function called with hostile arguments, plainly
// and with each allocating host service failing, with reference and violation checks after each.
// Every call, and every seeded sequence of calls, is a numbered case: an observer may leave cases
// out, and sees each one start and end with what it found. The tests run it in their own process
// against the test builds; `zrkhost sweep` runs it in a worker process against any plug-in.
#pragma once

#include "declaration.h"
#include "host.h"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace zrk {

// One value made for one call: its words, how findings name it, and how a script makes it.
struct Arg {
    std::string label;
    std::vector<uint32_t> words;
    std::string script;   // an expression a script makes the same value with
    std::string grow;     // statements run after the variable is made ("@" names it), or ""
    std::string inexact;  // what a script cannot pass of this value; "" when it passes it as it is
};

struct Callable {
    std::string label;        // "Class.declaration", a global's declaration, "Class.Name (get)"
    std::string declaration;  // as registered (a property: "Name as Type")
    std::string name;         // the declared name, or the property's
    const void *fn = nullptr;
    enum Receiver { None, Instance, Extension } receiver = None;
    std::string receiverClass;
    std::vector<Parameter> parameters;
    std::vector<std::string> typeNames;  // the parameters' types as a script names them
    // Per parameter: an earlier declaration of the name takes another class there, and the
    // runner, which tells overloads by the values given, calls that one with a Nil.
    std::vector<bool> nilGoesElsewhere;
    std::string result;
    // How a script reaches it: a call, a property read, or an assignment (to a property, or to a
    // computed property with the declared parameters before the value).
    enum Form { Call, Read, Assign } form = Call;
    bool propertySetter = false;  // a PropertyDefinition setter: an ignored word before the value
};

// One call of a case: the member and its arguments.
struct Step {
    const Callable *member = nullptr;
    std::vector<Arg> args;
};

// One case of the sweep: a call on a receiver (perhaps with a field set first and a host entry
// made to fail), or a seeded sequence of calls on one receiver.
struct Case {
    long index = -1;        // in the sweep's order from 0; -1 for a call made to find a factory
    long combination = -1;  // the plain case (no entry failing) of the same arguments
    bool sequence = false;
    Arg self;  // no words for a global
    std::string field;
    Arg fieldValue;
    std::vector<Step> steps;
    std::string fault;  // the entry made to fail, "" when none is
    int nth = 0;        // at its nth call within the call
    int scriptNth = 0;  // which is its nth call counted from the first step a script makes
    std::string description;
};

// A case as the sweep's report shows it, in printable strings only: what `zrkhost sweep` passes from
// its worker to itself. It is not the Case itself, which points into the worker's registration
// (each step's member) and holds the argument's words, neither of which means anything in another
// process; the worker makes it from a Case (SummaryOf, sweep/worker.h), the channel carries it in
// the start record, and the findings keep it as where they were found.
struct CaseSummary {
    long index = -1, combination = -1;  // as the Case's
    std::string member;                 // its label, or "a sequence of calls on CLASS"
    std::string declaration, receiverClass;
    std::string receiver;   // as a finding shows it; "" for a global
    std::string arguments;  // "(1, \"a\")", each step's for a sequence
    std::string fault;      // as the Case's
    int nth = 0, scriptNth = 0;
    std::string script, inexact;  // its Reproduction
    std::string description;
    bool sequence = false;
};

// What a case found: its kind ("exception", "leak", "host rule", "broken record", "result",
// "byref", "timeout") and what happened.
struct Finding {
    std::string kind, what;
};

class SweepObserver {
public:
    virtual ~SweepObserver() = default;
    // Whether to make case `index`, whose arguments are those of case `combination`, a call of
    // `member` (nullptr: a sequence); a case left out calls nothing of the plug-in.
    virtual bool Wanted(long index, long combination, const Callable *member) {
        (void)index, (void)combination, (void)member;
        return true;
    }
    virtual void Started(const Case &c) { (void)c; }
    virtual void Ended(const Case &c, const std::vector<Finding> &found) { (void)c, (void)found; }
};

struct SweepStats {
    int functions = 0;
    long combinations = 0;
    long calls = 0;
    std::vector<std::string> problems;
};

class Sweep {
public:
    Sweep(Host &host, Plugin *plugin, const std::string &folder);
    ~Sweep();

    // Functions (by label, "Class.declaration" or the global's declaration) left out, with why.
    std::map<std::string, std::string> exclusions;
    // Values of a parameter type to leave out for one function: label -> parameter index.
    std::map<std::string, std::set<size_t>> benignOnly;
    // Functions not tried as factories (a call that ended the process while finding one).
    std::set<std::string> noFactory;
    // Fault points: the entries made to fail, each at its first and second later call.
    std::vector<std::string> faultEntries = Host::FailingEntries();
    bool withFaults = true;
    // Seeded sequences Run makes after the members, on one library-made instance of each class
    // with a factory: how many per class and how long.
    int sequences = 0, sequenceLength = 16;
    uint32_t seed = 1;
    SweepObserver *observer = nullptr;

    void Run();
    // Seeded random sequences of method calls (hostile and benign arguments) on one library-made
    // instance of `cls` each; a failing sequence is reported with its seed. Returns the calls made.
    long FuzzSequences(const std::string &cls, uint32_t seed, int sequences, int length);
    const SweepStats &Stats() const { return stats_; }
    const std::vector<Callable> &Callables() const { return callables_; }
    // The hostile values of a declared type (lower case), each made once; they stay alive until
    // the next call or the sweep's end.
    std::vector<Arg> HostileValues(const std::string &type);

private:
    using Maker = std::function<Arg()>;
    // One call on its way: the state it is checked against, its words and its byref slots.
    struct CallFrame {
        uint64_t mark = 0;
        size_t violations = 0;
        std::vector<uint32_t> words;
        std::vector<REALstring> slots;  // the words hold their addresses: never grown past reserve
    };
    // A field a script set on the receiver before the call.
    struct FieldValue {
        const PropertyInfo *property;
        std::string type;
        Arg value;
    };
    // A function that made an instance of a class, with the receiver and integer arguments that
    // got it to.
    struct Factory {
        Callable call;
        Maker receiver;
        bool zeros = false;
    };

    std::string TypeName(const std::string &type) const;
    void NoteOverloads();

    // Values (values.cpp)
    std::vector<Maker> Hostile(const std::string &type);
    void HostileNumbers(const std::string &type, std::vector<Maker> &out);
    void HostileStrings(std::vector<Maker> &out);
    void HostileBlocks(std::vector<Maker> &out);
    void HostileFolderItems(std::vector<Maker> &out);
    void HostileReferences(const std::string &type, std::vector<Maker> &out);
    void HostileInstances(const std::string &type, std::vector<Maker> &out);
    Maker Benign(const std::string &type, bool zeroIntegers = false);
    Maker BenignReference(const std::string &type);
    Maker Graphics(int size);
    std::vector<Maker> Receivers(const Callable &c);
    std::vector<Maker> InstanceReceivers(const std::string &cls);
    std::vector<Maker> FactoryReceivers(const Callable &c);
    std::vector<uint32_t> FactoryWords(const Callable &c, const Maker &receiver, bool zeros,
                                       std::string *script = nullptr);
    Arg Ref(const std::string &label, const void *ref, const std::string &script,
            const std::string &inexact = "");
    void Hold(const void *ref) { owned_.push_back(ref); }

    // Finding factories, sweeping (sweep.cpp)
    void Discover();
    bool MayMake(const Callable &c, int pass) const;
    void TryFactory(const Callable &c, bool zeros);
    void SweepCallable(const Callable &c);
    std::vector<std::vector<Maker>> Combinations(const Callable &c);
    void SweepPropertiesThenMethods(const ClassInfo *cls);
    void SweepField(const ClassInfo *cls, const PropertyInfo &p, const std::vector<Callable> &methods);
    void SetField(Arg &self, const FieldValue &field);

    // One call: built, invoked, audited (sweep.cpp)
    bool BeginCase(const Callable &c, const char *fault);
    void CallOnce(const Callable &c, const Maker &receiver, const std::vector<Maker> &args, const char *fault,
                  int nth, const FieldValue *field = nullptr);
    void BuildCall(const Callable &c, const Arg &self, const std::vector<Maker> &args, CallFrame &f);
    const void *InvokeCall(const Callable &c, CallFrame &f, const char *fault, int nth);
    void AuditCall(const Callable &c, const CallFrame &f, const void *result);
    void EndCase();
    static const void *Invoke(const Callable &c, const std::vector<uint32_t> &words);
    void CheckResult(const Callable &c, const void *result);
    void CheckSlots(const std::vector<REALstring> &slots);
    void CheckLeaks(uint64_t mark, const std::string &what);
    void CheckViolations(size_t before);
    void CheckRecords();  // host records a call overwrote
    void ReleaseOwned();  // the references the arguments were made with
    void Problem(const std::string &kind, const std::string &what);

    // Seeded sequences (sequences.cpp)
    void RunSequences();
    std::vector<Callable> FuzzMethods(const std::string &cls) const;
    long FuzzSequence(const std::string &cls, const std::vector<Callable> &methods, uint32_t seed, int s,
                      int length);
    void FuzzStep(const Arg &self, const Callable &c, uint32_t &random, const std::string &step);

    Host &host_;
    Plugin *plugin_;
    std::string folder_;
    std::vector<Callable> callables_;
    HANDLE locked_ = INVALID_HANDLE_VALUE;
    std::vector<const void *> owned_;
    std::map<std::string, Factory> factories_;  // by class name in lower case
    SweepStats stats_;
    std::vector<unsigned char> outside_;  // data of a block of unknown size
    long nextCase_ = 0;
    Case case_;  // the case being made
    std::vector<Finding> found_;
};

// How a script makes a case: the receiver, the field and every argument in a variable of its
// declared type, then each call. `inexact` says, a reason a line, what the script cannot pass as
// the sweep did ("" when it passes everything as it was).
struct Reproduction {
    std::string script, inexact;
};
Reproduction ReproductionOf(const Case &c);

// Prints the call in progress when a fault ends the process.
void InstallFaultReporter();
void SetCurrentCall(const std::string &description);

}  // namespace zrk
