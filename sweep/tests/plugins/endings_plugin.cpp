// A plug-in whose members end the process, for the sweep's workers: a computed property whose
// setter faults on a negative value, a global that faults on every call, and a global that, with
// any argument, faults at one place when a string cannot be built and at another when a memory
// block cannot.
#include "records.h"

namespace {

int32_t *volatile gNowhere = nullptr;

// Each fault its own function, so that each has a place of its own.
__attribute__((noinline)) void FaultOnString(int32_t n) { *gNowhere = n; }
__attribute__((noinline)) void FaultOnBlock(int32_t n) { gNowhere[1] = n; }

struct GaugeFields {
    int32_t level;
};
extern REALclassDefinition gGauge;

int32_t Level(REALobject self) { return self ? InstanceData<GaugeFields>(gGauge, self)->level : 0; }
void SetLevel(REALobject self, int32_t level) {
    if (level < 0) *gNowhere = level;
    if (self) InstanceData<GaugeFields>(gGauge, self)->level = level;
}

int32_t End(int32_t n) {
    *gNowhere = n;
    return n;
}

int32_t TwoPlaces(int32_t) {
    REALstring s = REALBuildString("two", 3);
    if (!s) FaultOnString(1);
    REALUnlockString(s);
    REALmemoryBlock b = newMemoryBlock(4);
    if (!b) FaultOnBlock(2);
    REALUnlockObject(b);
    return 2;
}

const REALmethodDefinition kGaugeMethods[] = {
    {FN(Level), FN(SetLevel), "Level as Integer", 0},
};
REALclassDefinition gGauge = ClassRecord("GaugeZRK", sizeof(GaugeFields), nullptr, kGaugeMethods);

const REALmethodDefinition kGlobals[] = {
    {FN(End), nullptr, "EndZRK(n as Integer) as Integer", 0},
    {FN(TwoPlaces), nullptr, "TwoPlacesZRK(n as Integer) as Integer", 0},
};

}  // namespace

void RegisterLibrary() {
    PluginRegisterClass(&gGauge);
    RegisterGlobals(kGlobals);
}

void *LibrarySystemTable() { return nullptr; }
