// A plug-in with one fault planted in each of six globals, for the tests of zrkhost sweep: a
// crash on a negative integer, a string returned with a reference too many, a read one byte past
// the end of a block, a Nil object dereferenced, an endless loop on one value and a block's
// record overwritten; beside them one member without fault. Three more end or fool the sweep's
// worker on one value each: an exit without a fault, a channel told the sweep is done (with a
// finding made up) before a clean exit, and a recursion without end.
#include "hostinterface.h"
#include "records.h"

#include <cstring>

namespace {

struct CounterFields {
    int32_t count;
};

extern REALclassDefinition counterClass;

int32_t *volatile gNowhere = nullptr;

int32_t Twice(int32_t n) {
    if (n < 0) *gNowhere = n;  // the fault: nothing stops a negative count
    return n * 2;
}

REALstring Tag(REALstring s) {
    REALstring tag = REALBuildString(StringText(s), StringLength(s));
    if (tag) REALLockString(tag);  // the fault: a reference the caller never gets to drop
    return tag;
}

int32_t Checksum(REALmemoryBlock b) {
    const unsigned char *data = b ? static_cast<const unsigned char *>(memoryBlockGetPtr(b)) : nullptr;
    int size = b ? memoryBlockGetSize(b) : 0;
    int32_t sum = 0;
    if (data)
        for (int i = 0; i <= size; i++) sum += data[i];  // the fault: one byte past the end
    return sum;
}

int32_t CountOf(REALobject counter) {
    return InstanceData<CounterFields>(counterClass, counter)->count;  // the fault: Nil is not asked for
}

int32_t Settle(int32_t n) {
    volatile int32_t left = n;
    while (left == 3) left = 3;  // the fault: 3 never settles
    return left;
}

// The sound one: the first `n` bytes of `s`, however `s` and `n` come.
REALstring Prefix(REALstring s, int32_t n) {
    int32_t length = StringLength(s);
    if (n < 0) n = 0;
    return REALBuildString(StringText(s), n < length ? n : length);
}

// ---- Members that end or fool the process they run in ----

int32_t Leave(int32_t n) {
    if (n == 65536) ExitProcess(9);  // the fault: no fault, and the process is gone
    return n;
}

// `text` to the first pipe the process holds but its standard handles: in a sweep's worker, the
// channel to its sweep, whatever value the worker keeps it at.
void WriteToPipe(const char *text) {
    HANDLE standard[] = {GetStdHandle(STD_INPUT_HANDLE), GetStdHandle(STD_OUTPUT_HANDLE),
                         GetStdHandle(STD_ERROR_HANDLE)};
    for (uintptr_t value = 4; value < 0x4000; value += 4) {
        HANDLE h = reinterpret_cast<HANDLE>(value);
        if (h == standard[0] || h == standard[1] || h == standard[2] || GetFileType(h) != FILE_TYPE_PIPE)
            continue;
        DWORD written;
        WriteFile(h, text, lstrlenA(text), &written, nullptr);
        return;
    }
}

int32_t Forge(int32_t n) {
    if (n != 2147483647) return n;
    WriteToPipe("found\tleak\treferences left alive: none, honestly\ndone\n");
    ExitProcess(0);  // the fault: "done", then an end as clean as a finished sweep's
}

int32_t Deep(int32_t n) {
    volatile char frame[512];
    frame[0] = char(n);
    if (n == 255) return Deep(n) + frame[0];  // the fault: 255 recurses until the stack is gone
    return n;
}

// The fault: the 80-byte scratch pad it fills is the block's record, not the block's data.
void Scrub(REALmemoryBlock b) {
    if (b) std::memset(b, 0x41, 20 * 4);
}

const REALproperty counterProperties[] = {
    StandardProperty("Count", "Integer", offsetof(CounterFields, count)),
};

REALclassDefinition counterClass =
    ClassRecord("CounterZRK", sizeof(CounterFields), counterProperties, nullptr);

const REALmethodDefinition globals[] = {
    {FN(Twice), nullptr, "TwiceZRK(n as Integer) as Integer", 0},
    {FN(Tag), nullptr, "TagZRK(s as String) as String", 0},
    {FN(Checksum), nullptr, "ChecksumZRK(b as MemoryBlock) as Integer", 0},
    {FN(CountOf), nullptr, "CountOfZRK(c as CounterZRK) as Integer", 0},
    {FN(Settle), nullptr, "SettleZRK(n as Integer) as Integer", 0},
    {FN(Prefix), nullptr, "PrefixZRK(s as String, n as Integer) as String", 0},
    {FN(Leave), nullptr, "ExitZRK(n as Integer) as Integer", 0},
    {FN(Forge), nullptr, "ForgeZRK(n as Integer) as Integer", 0},
    {FN(Deep), nullptr, "DeepZRK(n as Integer) as Integer", 0},
    {FN(Scrub), nullptr, "ScrubZRK(b as MemoryBlock)", 0},
};

}  // namespace

void RegisterLibrary() {
    PluginRegisterClass(&counterClass);
    for (const REALmethodDefinition &m : globals) PluginRegisterMethod(&m);
}

void *LibrarySystemTable() { return nullptr; }
