// Calls with word arrays (every registered function is reached through one of two signatures,
// and the host's records are checked after each), and the functions the host calls by declaration.
#include "call.h"

#include "host.h"

namespace zrk {
namespace {

typedef uint64_t (*WordFunction)(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t,
                                 uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t,
                                 uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t,
                                 uint32_t, uint32_t, uint32_t);
typedef double (*DoubleWordFunction)(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t,
                                     uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t,
                                     uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t,
                                     uint32_t, uint32_t, uint32_t);
static_assert(kMaxWords == 24, "the signatures above take kMaxWords words");

// Calls in progress: the records are checked when the outermost one returns, which covers what the
// calls made inside it did (a constructor for each instance a plug-in makes, say) at one pass.
int gDepth = 0;

struct Outermost {
    const void *fn;
    Outermost(const void *f) : fn(f) { gDepth++; }
    ~Outermost() {
        if (--gDepth == 0) Host::AfterCall(fn);
    }
};

// The words of one call in a full array; false when there are too many.
bool FullArray(const std::vector<uint32_t> &words, uint32_t (&w)[kMaxWords]) {
    if (words.size() > kMaxWords) return false;
    std::memset(w, 0, sizeof w);
    if (!words.empty()) std::memcpy(w, words.data(), words.size() * sizeof(uint32_t));
    return true;
}

}  // namespace

bool InPluginCall() { return gDepth > 0; }

uint64_t CallWords(const void *fn, const uint32_t *w) {
    if (!fn) return 0;
    WordFunction f = reinterpret_cast<WordFunction>(const_cast<void *>(fn));
    Outermost call(fn);
    return f(w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7], w[8], w[9], w[10], w[11], w[12], w[13], w[14],
             w[15], w[16], w[17], w[18], w[19], w[20], w[21], w[22], w[23]);
}

double CallWordsDouble(const void *fn, const uint32_t *w) {
    if (!fn) return 0;
    DoubleWordFunction f = reinterpret_cast<DoubleWordFunction>(const_cast<void *>(fn));
    Outermost call(fn);
    return f(w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7], w[8], w[9], w[10], w[11], w[12], w[13], w[14],
             w[15], w[16], w[17], w[18], w[19], w[20], w[21], w[22], w[23]);
}

uint64_t CallWords(const void *fn, const std::vector<uint32_t> &words) {
    uint32_t w[kMaxWords];
    return FullArray(words, w) ? CallWords(fn, w) : 0;
}

double CallWordsDouble(const void *fn, const std::vector<uint32_t> &words) {
    uint32_t w[kMaxWords];
    return FullArray(words, w) ? CallWordsDouble(fn, w) : 0;
}

// ---- The host's calls by name: a missing function is a violation, and the call gives 0 ----

const void *Host::MethodFunction(const ClassInfo *cls, const std::string &decl) const {
    const MethodInfo *m = FindMethodOrNull(cls, decl);
    return Need(m ? m->function : nullptr, (cls ? cls->name : std::string("(not an object)")) + "." + decl);
}

const void *Host::Need(const void *fn, const std::string &what) const {
    if (!fn) const_cast<Host *>(this)->Violation("no registered function for " + what);
    return fn;
}

}  // namespace zrk
