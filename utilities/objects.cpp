// Host records: new instances by class name, record addresses, reference counts, and three
// tiny routines handed out by address.
#include "utilities.h"

#include <cstring>

namespace {

// Where an object record keeps its reference count depends on the host's version, read once.
int ObjectCountOffset() {
    static int offset = -1;
    if (offset < 0) {
        double version = REALGetRBVersion();
        if (!(version >= 5.0))
            offset = 0;  // older hosts, and a version that is not a number
        else if (version < 5.4)
            offset = 16;
        else
            offset = 12;
    }
    return offset;
}

int32_t ReadWord(const void *record, int offset) {
    int32_t word;
    std::memcpy(&word, static_cast<const char *>(record) + offset, sizeof word);
    return word;
}

// Handed out by address: they must stay where they are while the library is loaded, and the
// two that answer alike must still be two routines.
__attribute__((noinline, noipa)) int32_t AnswerZero(int32_t, int32_t, int32_t) { return 0; }
__attribute__((noinline, noipa)) int32_t AnswerThirdOut(int32_t, int32_t, int32_t third) { return third; }
__attribute__((noinline, noipa)) int32_t AnswerThirdErr(int32_t, int32_t, int32_t third) { return third; }

int32_t AddressOf(const void *p) { return int32_t(uint32_t(reinterpret_cast<uintptr_t>(p))); }

REALobject NewInstance(REALstring className) {
    return PluginNewInstance(reinterpret_cast<const char *>(StringText(className)));
}

int32_t ObjectAddress(REALobject o) { return AddressOf(o); }
int32_t StringAddress(REALstring s) { return AddressOf(s); }

int32_t ObjectLockCount(REALobject o) {
    if (!o) return 0;
    return int32_t(uint32_t(ReadWord(o, ObjectCountOffset())) - 1u);
}

int32_t StringLockCount(REALstring s) {
    if (!s) return 0;
    return int32_t(uint32_t(reinterpret_cast<const REALstringRecord *>(s)->references) - 1u);
}

int32_t ReturnErrPtr() { return AddressOf(reinterpret_cast<const void *>(AnswerThirdErr)); }
int32_t ReturnOutPtr() { return AddressOf(reinterpret_cast<const void *>(AnswerThirdOut)); }
int32_t ReturnInPtr() { return AddressOf(reinterpret_cast<const void *>(AnswerZero)); }

const REALmethodDefinition kObjectMethods[] = {
    {FN(ObjectLockCount), nullptr, "ReferenceCountZRK as Integer", 0},
    {FN(ObjectAddress), nullptr, "MemoryAddressZRK as Integer", 0},
};

// The area's global methods, in three runs of the library's registration order.
const REALmethodDefinition kNewInstanceGlobals[] = {
    {FN(NewInstance), nullptr, "NewInstanceZRK(ClassName as string) as object", 0},
};

const REALmethodDefinition kRoutineGlobals[] = {
    {FN(ReturnErrPtr), nullptr, "ReturnErrPtrZRK as Integer", 0},
    {FN(ReturnOutPtr), nullptr, "ReturnOutPtrZRK as Integer", 0},
    {FN(ReturnInPtr), nullptr, "ReturnInPtrZRK as Integer", 0},
};

// Record addresses and reference counts.
const REALmethodDefinition kAddressGlobals[] = {
    {FN(ObjectAddress), nullptr, "GetObjectMemoryAddressZRK(o as object) as integer", 0},
    {FN(StringAddress), nullptr, "GetStringMemoryAddressZRK(s as string) as integer", 0},
    {FN(ObjectLockCount), nullptr, "GetObjectLockCountZRK(o as object) as integer", 0},
    {FN(StringLockCount), nullptr, "GetStringLockCountZRK(s as string) as integer", 0},
};

}  // namespace

REALclassDefinition gObjectExtension = ExtensionRecord("object", kObjectMethods);

void RegisterNewInstanceGlobals() { RegisterGlobals(kNewInstanceGlobals); }
void RegisterRoutineGlobals() { RegisterGlobals(kRoutineGlobals); }
void RegisterAddressGlobals() { RegisterGlobals(kAddressGlobals); }
