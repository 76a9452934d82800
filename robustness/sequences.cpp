// Seeded random sequences of calls on one library-made instance.
#include "sweep.h"
#include "words.h"

namespace zrk {

long Sweep::FuzzSequences(const std::string &cls, uint32_t seed, int sequences, int length) {
    host_.SetGuarded(true);
    Discover();
    std::vector<Callable> methods;
    for (const Callable &c : Callables()) {
        bool byref = false;
        for (const Parameter &p : c.parameters) byref = byref || p.byref;
        if (c.receiver == Callable::Instance && Lower(c.receiverClass) == Lower(cls) && !byref) methods.push_back(c);
    }
    long calls = 0;
    if (methods.empty() || !factories_.count(Lower(cls))) {
        Problem("nothing to fuzz for " + cls);
        return 0;
    }
    for (int s = 0; s < sequences; s++) {
        uint32_t state = seed + uint32_t(s) * 0x9E3779B9u + 1;
        auto next = [&] {  // xorshift32
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            return state;
        };
        uint64_t mark = host_.Mark();
        SetCurrentCall(cls + " sequence seed " + std::to_string(seed) + "+" + std::to_string(s));
        Arg self = Benign(Lower(cls))();
        // The instance stays for the sequence; what it was made from goes now.
        for (const void *ref : owned_)
            if (ref != reinterpret_cast<const void *>(uintptr_t(self.words[0]))) host_.Release(ref);
        owned_.clear();
        if (!self.words[0]) continue;
        for (int k = 0; k < length; k++) {
            const Callable &c = methods[next() % methods.size()];
            std::vector<uint32_t> w = self.words;
            if (c.propertySetter) w.push_back(0);
            std::string description = cls + " seed " + std::to_string(seed) + "+" + std::to_string(s) + " step " +
                                      std::to_string(k) + ": " + c.label + " (";
            for (const Parameter &p : c.parameters) {
                std::vector<Maker> values = Hostile(p.type);
                values.push_back(Benign(p.type));
                Arg a = values[next() % values.size()]();
                description += a.label + ", ";
                w.insert(w.end(), a.words.begin(), a.words.end());
            }
            description += ")";
            w.resize(24, 0);
            SetCurrentCall(description);
            size_t violations = host_.violations.size();
            const void *result = nullptr;
            if (c.result == "double")
                CallWordsDouble(c.fn, w.data());
            else
                result = reinterpret_cast<const void *>(uintptr_t(uint32_t(CallWords(c.fn, w.data()))));
            calls++;
            if (IsReference(c.result) && result) {
                if (!host_.IsLive(result))
                    Problem("returned a reference that is not alive");
                else
                    host_.Release(result);
            }
            for (const void *ref : owned_) host_.Release(ref);
            owned_.clear();
            for (size_t i = violations; i < host_.violations.size(); i++) Problem("host violation: " + host_.violations[i]);
            host_.violations.resize(violations);
        }
        host_.Release(reinterpret_cast<const void *>(uintptr_t(self.words[0])));
        std::string left = host_.LiveSince(mark);
        if (!left.empty()) Problem("references left alive after the sequence: " + left);
    }
    host_.SetGuarded(false);
    return calls;
}

}  // namespace zrk
