// The two look-ups, host name to addresses and address to host name, and the library's registration.
#include "dnslookup.h"
#include "records.h"
#include "system.h"

namespace {

REALobject LookupHostbyNameZRK(REALstring hostName) {
    if (!hostName) return nullptr;
    // The host keeps a zero byte behind the text, so its buffer already is the C string.
    const char *name = reinterpret_cast<const char *>(StringText(hostName));
    return DNSLookupFromAnswer(gSystem.gethostbyname(name));
}

REALobject LookupHostbyAddressZRK(REALstring hostAddress) {
    // The argument is the four address bytes themselves; a shorter string holds no address and
    // must not be read past its end.
    if (!hostAddress || StringLength(hostAddress) < 4) return nullptr;
    const char *address = reinterpret_cast<const char *>(StringText(hostAddress));
    return DNSLookupFromAnswer(gSystem.gethostbyaddr(address, 4, AF_INET));
}

const REALmethodDefinition kLookupGlobals[] = {
    {FN(LookupHostbyNameZRK), nullptr, "LookupHostbyNameZRK(HostName as string) as DNSLookupZRK", 0},
    {FN(LookupHostbyAddressZRK), nullptr, "LookupHostbyAddressZRK(HostAddress as string) as DNSLookupZRK", 0},
};

}  // namespace

void RegisterLibrary() {
    PluginRegisterClass(&gDNSLookupClass);
    RegisterGlobals(kLookupGlobals);
}
