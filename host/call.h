// Calling a registered function as the host does (i386 cdecl): the arguments laid out as words,
// the call made with a full word array, the result read back in the form the declaration gives.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

namespace zrk {

// The words every call passes. Cdecl leaves the popping to the caller, so every function can be
// called with the full array whatever its own parameter count.
constexpr size_t kMaxWords = 24;

// `w` holds kMaxWords words. The integer result is EDX:EAX (the low word for 32-bit results and
// references, the low byte for Boolean); the Double result comes from the FPU. A null function
// is not called and gives 0. After the call the current host, if there is one, checks that no
// record of its was overwritten (Host::CheckRecords).
uint64_t CallWords(const void *fn, const uint32_t *w);
double CallWordsDouble(const void *fn, const uint32_t *w);
bool InPluginCall();  // whether a call made through CallWords is in progress

// The same with the words of one call, at most kMaxWords (the rest are passed as zero). With
// more than that the function is not called and the result is 0.
uint64_t CallWords(const void *fn, const std::vector<uint32_t> &words);
double CallWordsDouble(const void *fn, const std::vector<uint32_t> &words);

// One argument appended as the callee reads it: doubles and 64-bit integers take two words,
// Booleans are 0 or 1, pointers and 32-bit integers one word. Past kMaxWords nothing is added.
template <class T> void PushWord(uint32_t *w, size_t &n, T v) {
    uint32_t add[2] = {};
    size_t count = 1;
    if constexpr (std::is_same_v<T, double> || std::is_same_v<T, float>) {
        double d = v;
        std::memcpy(add, &d, 8);
        count = 2;
    } else if constexpr (std::is_same_v<T, int64_t> || std::is_same_v<T, uint64_t>) {
        add[0] = uint32_t(uint64_t(v));
        add[1] = uint32_t(uint64_t(v) >> 32);
        count = 2;
    } else if constexpr (std::is_pointer_v<T> || std::is_null_pointer_v<T>) {
        add[0] = uint32_t(reinterpret_cast<uintptr_t>(v));
    } else if constexpr (std::is_same_v<T, bool>) {
        add[0] = v ? 1u : 0u;
    } else {
        static_assert(std::is_integral_v<T> || std::is_enum_v<T>, "unsupported argument type");
        add[0] = uint32_t(v);
    }
    for (size_t i = 0; i < count && n < kMaxWords; i++) w[n++] = add[i];
}

// The call with the words in `w`, its result read as R: void, bool, a 32- or 64-bit integer,
// double or any pointer type.
template <class R> R InvokeWords(const void *fn, const uint32_t *w) {
    if constexpr (std::is_same_v<R, void>) {
        CallWords(fn, w);
    } else if constexpr (std::is_same_v<R, double>) {
        return CallWordsDouble(fn, w);
    } else if constexpr (std::is_same_v<R, bool>) {
        return (CallWords(fn, w) & 0xFF) != 0;
    } else if constexpr (std::is_pointer_v<R>) {
        return reinterpret_cast<R>(uintptr_t(uint32_t(CallWords(fn, w))));
    } else if constexpr (sizeof(R) == 8) {
        return R(CallWords(fn, w));
    } else {
        return R(uint32_t(CallWords(fn, w)));
    }
}

// `fn` called with `args` laid out as words.
template <class R, class... A> R CallFunction(const void *fn, A... args) {
    uint32_t w[kMaxWords] = {};
    [[maybe_unused]] size_t n = 0;
    (PushWord(w, n, args), ...);
    return InvokeWords<R>(fn, w);
}

}  // namespace zrk
