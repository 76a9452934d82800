// The library's registration: RamStreamZRK, then its global maker.
#include "buffer.h"

void RegisterLibrary() {
    RegisterStreamClass();
    RegisterRamStreamGlobals();
}
