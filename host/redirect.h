// System functions redirected in place, for runs that nobody watches: a plug-in with no table of
// system calls may hold a function's address itself (taken when it was loaded), so patching its
// import table would not reach every call.
#pragma once

#include <windows.h>

namespace zrk {

// The function `name` of `module` starts with a jump to `to` from now on, for every caller in the
// process; false when it cannot be found or written.
bool RedirectFunction(HMODULE module, const char *name, const void *to);

}  // namespace zrk
