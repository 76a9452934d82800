// The two look-ups, host name to addresses and address to host name, and the library's registration.
#include "dnslookup.h"
#include "system.h"

// Windows Sockets is started by the host process, never here: without it both calls just fail.
LookupSystem gLookupSystem = {gethostbyname, gethostbyaddr};

void *LibrarySystemTable() { return &gLookupSystem; }

namespace {

REALobject LookupHostbyNameZRK(REALstring hostName) {
    if (!hostName) return nullptr;
    // The host keeps a zero byte behind the text, so its buffer already is the C string.
    const char *name = reinterpret_cast<const char *>(StringText(hostName));
    return DNSLookupFromAnswer(gLookupSystem.getHostByName(name));
}

REALobject LookupHostbyAddressZRK(REALstring hostAddress) {
    // The argument is the four address bytes themselves; a shorter string holds no address and
    // must not be read past its end.
    if (!hostAddress || StringLength(hostAddress) < 4) return nullptr;
    const char *address = reinterpret_cast<const char *>(StringText(hostAddress));
    return DNSLookupFromAnswer(gLookupSystem.getHostByAddr(address, 4, AF_INET));
}

const REALmethodDefinition gLookupGlobals[] = {
    {FN(LookupHostbyNameZRK), nullptr, "LookupHostbyNameZRK(HostName as string) as DNSLookupZRK", 0},
    {FN(LookupHostbyAddressZRK), nullptr, "LookupHostbyAddressZRK(HostAddress as string) as DNSLookupZRK", 0},
};

}  // namespace

void RegisterLibrary() {
    PluginRegisterClass(&gDNSLookupClass);
    for (const REALmethodDefinition &global : gLookupGlobals) PluginRegisterMethod(&global);
}
