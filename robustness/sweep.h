// The declaration-driven sweep: every registered function called with hostile arguments, plainly
// and with each allocating host service failing, with reference and violation checks after each.
#pragma once

#include "declaration.h"
#include "host.h"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace zrk {

// One argument made for one call: its words and what to release afterwards.
struct Arg {
    std::string label;
    std::vector<uint32_t> words;
};

struct Callable {
    std::string label;
    const void *fn = nullptr;
    enum Receiver { None, Instance, Extension } receiver = None;
    std::string receiverClass;
    std::vector<Parameter> parameters;
    std::string result;
    bool propertySetter = false;  // a PropertyDefinition setter: an ignored word before the value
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
    // Fault points: the entries made to fail, each at its first and second later call.
    std::vector<std::string> faultEntries = {
        "PluginNewInstance", "REALBuildString",        "newMemoryBlock", "PtrToMemoryBlock",
        "REALConvertString", "REALpathFromFolderItem", "newPicture",     "pluginPictureGraphicsGetter"};
    bool withFaults = true;

    void Run();
    // Seeded random sequences of method calls (hostile and benign arguments) on one library-made
    // instance of `cls` each; a failing sequence is reported with its seed. Returns the calls made.
    long FuzzSequences(const std::string &cls, uint32_t seed, int sequences, int length);
    const SweepStats &Stats() const { return stats_; }

private:
    using Maker = std::function<Arg()>;
    // One call on its way: the state it is checked against, its words and its byref slots.
    struct CallFrame {
        uint64_t mark = 0;
        size_t violations = 0;
        std::string description;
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

    // Values (values.cpp)
    std::vector<Maker> Hostile(const std::string &type);
    void HostileNumbers(const std::string &type, std::vector<Maker> &out);
    void HostileReferences(const std::string &type, std::vector<Maker> &out);
    void HostileInstances(const std::string &type, std::vector<Maker> &out);
    Maker Benign(const std::string &type, bool zeroIntegers = false);
    Maker BenignReference(const std::string &type);
    Maker Graphics(int size);
    std::vector<Maker> Receivers(const Callable &c);
    std::vector<Maker> InstanceReceivers(const std::string &cls);
    std::vector<Maker> FactoryReceivers(const Callable &c);
    std::vector<uint32_t> FactoryWords(const Callable &c, const Maker &receiver, bool zeros);
    Arg Ref(const std::string &label, const void *ref);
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
    void CallOnce(const Callable &c, const Maker &receiver, const std::vector<Maker> &args, const char *fault,
                  int nth, const FieldValue *field = nullptr);
    void BuildCall(const Callable &c, const Arg &self, const std::vector<Maker> &args, CallFrame &f);
    const void *InvokeCall(const Callable &c, CallFrame &f, const char *fault, int nth);
    void AuditCall(const Callable &c, const CallFrame &f, const void *result);
    static const void *Invoke(const Callable &c, const std::vector<uint32_t> &words);
    void CheckResult(const Callable &c, const void *result);
    void CheckSlots(const std::vector<REALstring> &slots);
    void CheckLeaks(uint64_t mark, const std::string &what);
    void CheckViolations(size_t before);
    void ReleaseOwned();  // the references the arguments were made with
    void Problem(const std::string &what);

    // Seeded sequences (sequences.cpp)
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
};

// Prints the call in progress when a fault ends the process.
void InstallFaultReporter();
void SetCurrentCall(const std::string &description);

}  // namespace zrk
