// Binding host entries by name: inside the frame only.
#pragma once

#include "hostinterface.h"

void *ResolveHostEntry(const char *name);

// The entry in `slot`, looked up by name while the slot is still empty; nullptr while the host
// has no such entry (asked again at the next call).
template <class F> F Bind(F &slot, const char *name) {
    if (!slot) slot = reinterpret_cast<F>(ResolveHostEntry(name));
    return slot;
}
