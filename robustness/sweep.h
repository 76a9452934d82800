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
    std::vector<std::string> faultEntries = {"PluginNewInstance", "REALBuildString", "newMemoryBlock",
                                             "PtrToMemoryBlock", "REALConvertString", "REALpathFromFolderItem",
                                             "newPicture", "pluginPictureGraphicsGetter"};
    bool withFaults = true;

    void Run();
    // Seeded random sequences of method calls (hostile and benign arguments) on one library-made
    // instance of `cls` each; a failing sequence is reported with its seed. Returns the calls made.
    long FuzzSequences(const std::string &cls, uint32_t seed, int sequences, int length);
    const SweepStats &Stats() const { return stats_; }
    std::vector<Callable> Callables() const;

private:
    using Maker = std::function<Arg()>;
    std::vector<Maker> Hostile(const std::string &type);
    Maker Benign(const std::string &type, bool zeroIntegers = false);
    std::vector<Maker> Receivers(const Callable &c);
    std::vector<Maker> FactoryReceivers(const Callable &c);
    void Discover();
    void SweepCallable(const Callable &c);
    void SweepPropertiesThenMethods(const ClassInfo *cls);
    void CallOnce(const Callable &c, const Maker &receiver, const std::vector<Maker> &args, const char *fault, int nth);
    void Problem(const std::string &what);
    void Hold(const void *ref) { owned_.push_back(ref); }
    Arg Ref(const std::string &label, const void *ref);

    Host &host_;
    Plugin *plugin_;
    std::string folder_;
    HANDLE locked_ = INVALID_HANDLE_VALUE;
    std::vector<const void *> owned_;
    std::vector<REALstring *> slots_;
    // A function that made an instance of a class, with the receiver and integer arguments that
    // got it to.
    struct Factory {
        Callable call;
        Maker receiver;
        bool zeros = false;
    };
    std::map<std::string, Factory> factories_;  // by class name in lower case
    SweepStats stats_;
    std::vector<unsigned char> outside_;  // data of a block of unknown size
};

// A folder of this process's own under the temporary folder, and its removal with all it holds.
std::string TempFolder(const std::string &name);
void RemoveTree(const std::string &path);

// Prints the call in progress when a fault ends the process.
void InstallFaultReporter();
void SetCurrentCall(const std::string &description);

}  // namespace zrk
