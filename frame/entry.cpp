// The export REALPluginMain and the registration stubs, with the method-table conversion for
// hosts older than 5.9.
#include "bind.h"

#include <cstdlib>

static HostResolver gResolver = nullptr;

void *ResolveHostEntry(const char *name) { return gResolver ? gResolver(name) : nullptr; }

extern "C" void REALPluginMain(HostResolver resolver) {
    gResolver = resolver;
    // A host without the entry gets no announcement rather than a call through a null address.
    RegisterPluginVersion(kInterfaceVersion);
    RegisterLibrary();
}

namespace {

typedef void (*RegisterClassFn)(REALclassDefinition *);
typedef void (*RegisterMethodFn)(const REALmethodDefinition *);

// Older hosts read 12-byte method records. The converted table is made again on every call and
// kept for the life of the library: the host holds on to it.
bool ConvertForOldHost(REALclassDefinition *def) {
    if (!(REALGetRBVersion() < 5.9)) return true;
    const REALmethodDefinition *full = static_cast<const REALmethodDefinition *>(def->methods);
    size_t count = def->methodCount;
    REALshortMethodDefinition *shortTable = static_cast<REALshortMethodDefinition *>(
        std::calloc(count ? count : 1, sizeof(REALshortMethodDefinition)));
    // Without a table the host would read 16-byte records as 12-byte ones: register nothing.
    if (!shortTable) return false;
    for (size_t i = 0; i < count; i++) {
        shortTable[i].function = full[i].function;
        shortTable[i].setter = full[i].setter;
        shortTable[i].declaration = full[i].declaration;
    }
    def->methods = shortTable;
    return true;
}

void RegisterWith(RegisterClassFn fn, REALclassDefinition *def) {
    if (!ConvertForOldHost(def)) return;
    if (fn) fn(def);
}

}  // namespace

void PluginRegisterClass(REALclassDefinition *def) {
    static RegisterClassFn fn = nullptr;
    Bind(fn, "PluginRegisterClass");
    RegisterWith(fn, def);
}

void PluginRegisterClassExtension(REALclassDefinition *def) {
    static RegisterClassFn fn = nullptr;
    Bind(fn, "PluginRegisterClassExtension");
    RegisterWith(fn, def);
}

void PluginRegisterMethod(const REALmethodDefinition *def) {
    static RegisterMethodFn fn = nullptr;
    if (Bind(fn, "PluginRegisterMethod")) fn(def);
}
