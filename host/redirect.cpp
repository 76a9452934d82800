// System functions redirected in place: their first bytes become a jump to the stand-in.
#include "redirect.h"

#include <cstdint>
#include <cstring>

namespace zrk {

bool RedirectFunction(HMODULE module, const char *name, const void *to) {
    unsigned char *at = reinterpret_cast<unsigned char *>(GetProcAddress(module, name));
    if (!at) return false;
    DWORD old;
    if (!VirtualProtect(at, 5, PAGE_EXECUTE_READWRITE, &old)) return false;
    int32_t rel = int32_t(reinterpret_cast<const unsigned char *>(to) - (at + 5));
    at[0] = 0xE9;  // jmp rel32
    std::memcpy(at + 1, &rel, 4);
    VirtualProtect(at, 5, old, &old);
    FlushInstructionCache(GetCurrentProcess(), at, 5);
    return true;
}

}  // namespace zrk
