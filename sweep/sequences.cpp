// Seeded random sequences of calls on one library-made instance.
#include "sweep.h"
#include "words.h"

#include <algorithm>

namespace zrk {
namespace {

uint32_t Next(uint32_t &state) {  // xorshift32
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

}  // namespace

long Sweep::FuzzSequences(const std::string &cls, uint32_t seed, int sequences, int length) {
    host_.SetGuarded(true);
    Discover();
    std::vector<Callable> methods = FuzzMethods(cls);
    if (methods.empty() || !factories_.count(LowerCase(cls))) {
        Problem("sequence", "nothing to fuzz for " + cls);
        return 0;
    }
    long calls = 0;
    for (int s = 0; s < sequences; s++) calls += FuzzSequence(cls, methods, seed, s, length);
    host_.SetGuarded(false);
    return calls;
}

// Sequences on every class that has a factory and methods to call, after the members.
void Sweep::RunSequences() {
    for (const Registration &r : plugin_->registrations) {
        if (r.kind != Registration::Class || !factories_.count(LowerCase(r.cls->name))) continue;
        std::vector<Callable> methods = FuzzMethods(r.cls->name);
        if (methods.empty()) continue;
        for (int s = 0; s < sequences; s++) FuzzSequence(r.cls->name, methods, seed, s, sequenceLength);
    }
}

// The methods of `cls` without byref parameters that were not left out.
std::vector<Callable> Sweep::FuzzMethods(const std::string &cls) const {
    std::vector<Callable> methods;
    for (const Callable &c : callables_) {
        bool byref = false;
        for (const Parameter &p : c.parameters) byref = byref || p.byref;
        if (c.receiver == Callable::Instance && LowerCase(c.receiverClass) == LowerCase(cls) && !byref &&
            !exclusions.count(c.label))
            methods.push_back(c);
    }
    return methods;
}

long Sweep::FuzzSequence(const std::string &cls, const std::vector<Callable> &methods, uint32_t seed, int s,
                         int length) {
    long index = nextCase_++;
    case_ = Case();
    case_.index = case_.combination = index;
    case_.sequence = true;
    if (observer && !observer->Wanted(index, index, nullptr)) return 0;
    uint32_t random = seed + uint32_t(s) * 0x9E3779B9u + 1;
    // A zero state stays zero: every step would be the first method with the first value. The
    // one seed and sequence that would start there start from a state no other sequence of that
    // seed has in reach.
    if (!random) random = 0x6D2B79F5u;
    std::string name = std::to_string(seed) + "+" + std::to_string(s);
    uint64_t mark = host_.Mark();
    SetCurrentCall(cls + " sequence seed " + name);
    Arg self = Benign(LowerCase(cls))();
    // The instance stays for the sequence; what it was made from goes now.
    const void *instance = reinterpret_cast<const void *>(uintptr_t(self.words[0]));
    owned_.erase(std::remove(owned_.begin(), owned_.end(), instance), owned_.end());
    ReleaseOwned();
    if (!instance) return 0;
    case_.self = self;
    for (int k = 0; k < length; k++) {
        const Callable &c = methods[Next(random) % methods.size()];
        FuzzStep(self, c, random, cls + " seed " + name + " step " + std::to_string(k));
    }
    host_.Release(instance);
    CheckLeaks(mark, "references left alive after the sequence: ");
    EndCase();
    return length;
}

void Sweep::FuzzStep(const Arg &self, const Callable &c, uint32_t &random, const std::string &step) {
    std::vector<uint32_t> w = self.words;
    if (c.propertySetter) w.push_back(0);
    std::string description = step + ": " + c.label + " (";
    case_.steps.push_back(Step{&c, {}});
    for (const Parameter &p : c.parameters) {
        std::vector<Maker> values = Hostile(p.type);
        values.push_back(Benign(p.type));
        Arg a = values[Next(random) % values.size()]();
        description += a.label + ", ";
        w.insert(w.end(), a.words.begin(), a.words.end());
        case_.steps.back().args.push_back(std::move(a));
    }
    case_.description = description + ")";
    SetCurrentCall(case_.description);
    if (observer) observer->Started(case_);
    size_t violations = host_.violations.size();
    CheckResult(c, Invoke(c, w));
    stats_.calls++;
    ReleaseOwned();
    CheckViolations(violations);
}

}  // namespace zrk
