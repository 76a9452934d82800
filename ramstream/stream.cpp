// RamStreamZRK: a byte stream in memory, read and written as blocks, strings, integers in either
// byte order and length-prefixed strings, and its global maker.
#include "buffer.h"

#include <cstring>

namespace {

extern REALclassDefinition gStreamClass;

StreamFields *Fields(REALobject self) {
    return self ? InstanceData<StreamFields>(gStreamClass, self) : nullptr;
}

// ---- Properties ----

bool AtEnd(REALobject self) {
    StreamFields *s = Fields(self);
    if (!s || !s->buffer) return true;
    return s->position >= s->length;
}

void SetLength(REALobject self, int32_t, int32_t length) {
    StreamFields *s = Fields(self);
    // A Length the buffer cannot grow to leaves the stream as it was.
    if (!s || !s->buffer || !MakeRoom(*s, length)) return;
    s->length = s->memoryUsed < length ? s->memoryUsed : length;
}

// A size the system cannot give leaves the stream as it was, like a refused growth.
void SetMemoryUsed(REALobject self, int32_t, int32_t size) {
    StreamFields *s = Fields(self);
    if (!s || !s->buffer || !ResizeBuffer(*s, size)) return;
    if (s->length > s->memoryUsed) s->length = s->memoryUsed;
}

// ---- Closing ----

void Close(REALobject self) {
    if (StreamFields *s = Fields(self)) CloseBuffer(*s);
}

// ---- Blocks and strings ----

REALstring RawString(const void *bytes, int32_t length) {
    return StringFromBytes(bytes, length, kEncodingRaw);
}

// The host value is made straight from the locked buffer, of the bytes available. A count too
// large for memory still gives nil even when a few bytes remain.
template <class R> R TakeBytes(REALobject self, int32_t count, bool move, R (*make)(const void *, int32_t)) {
    StreamFields *s = Fields(self);
    if (!s || !s->buffer || count <= 0 || !RoomFor(count)) return nullptr;
    int32_t k = Available(*s, count);
    if (k == 0) return nullptr;
    BufferLock lock(s->buffer);
    if (!lock.bytes()) return nullptr;
    R value = make(lock.bytes() + s->position, k);
    // Like any read, it has taken the bytes even when the host refused the value.
    if (move) s->position += k;
    return value;
}

REALmemoryBlock ReadBlock(REALobject self, int32_t count) {
    return TakeBytes(self, count, true, MemoryBlockFromBytes);
}
REALmemoryBlock LookBlock(REALobject self, int32_t count) {
    return TakeBytes(self, count, false, MemoryBlockFromBytes);
}
REALstring Read(REALobject self, int32_t count) { return TakeBytes(self, count, true, RawString); }
REALstring Look(REALobject self, int32_t count) { return TakeBytes(self, count, false, RawString); }

void WriteBlock(REALobject self, REALmemoryBlock data, int32_t count) {
    StreamFields *s = Fields(self);
    if (!s || !data) return;
    const void *bytes = memoryBlockGetPtr(data);
    // Without bytes there is nothing to copy; an empty write still extends Length to Position.
    if (!bytes && count != 0) return;
    // A block of known size is never read past its end: a larger count writes what the block
    // holds. A block over outside bytes reports a negative size and is trusted with the count.
    int32_t size = memoryBlockGetSize(data);
    if (size >= 0 && count > size) count = size;
    CopyIn(*s, bytes, count);
}

void Write(REALobject self, REALstring data) {
    StreamFields *s = Fields(self);
    if (!s || !data) return;
    CopyIn(*s, StringText(data), StringLength(data));
}

// ---- Integers ----

// Takes `width` bytes and assembles them in the stream's byte order; false when fewer came.
bool TakeUnsigned(StreamFields &s, int32_t width, bool move, uint32_t &value) {
    unsigned char bytes[4];
    if (CopyOut(s, bytes, width, move) != width) return false;
    value = 0;
    for (int32_t i = 0; i < width; i++) value = (value << 8) | bytes[s.littleEndian ? width - 1 - i : i];
    return true;
}

int32_t TakeInteger(REALobject self, int32_t width, bool move) {
    StreamFields *s = Fields(self);
    uint32_t value = 0;
    if (!s || !TakeUnsigned(*s, width, move, value)) return 0;
    if (width == 2) return int32_t(value ^ 0x8000u) - 0x8000;  // sign-extended from 16 bits
    int32_t result;
    std::memcpy(&result, &value, sizeof result);
    return result;
}

void PutInteger(REALobject self, int32_t data, int32_t width) {
    StreamFields *s = Fields(self);
    if (!s) return;
    uint32_t value = uint32_t(data);
    unsigned char bytes[4];
    for (int32_t i = 0; i < width; i++)
        bytes[s->littleEndian ? i : width - 1 - i] = uint8_t(value >> (8 * i));
    CopyIn(*s, bytes, width);
}

int32_t ReadByte(REALobject self) { return TakeInteger(self, 1, true); }
int32_t LookByte(REALobject self) { return TakeInteger(self, 1, false); }
void WriteByte(REALobject self, int32_t data) { PutInteger(self, data, 1); }
int32_t ReadLong(REALobject self) { return TakeInteger(self, 4, true); }
int32_t LookLong(REALobject self) { return TakeInteger(self, 4, false); }
void WriteLong(REALobject self, int32_t data) { PutInteger(self, data, 4); }
int32_t ReadShort(REALobject self) { return TakeInteger(self, 2, true); }
int32_t LookShort(REALobject self) { return TakeInteger(self, 2, false); }
void WriteShort(REALobject self, int32_t data) { PutInteger(self, data, 2); }

// ---- Length-prefixed strings ----

// One look takes the length byte and the text behind it. The read form then moves Position past
// what it took; the look form leaves Position alone, like every other look.
REALstring TakePString(REALobject self, bool move) {
    StreamFields *s = Fields(self);
    if (!s) return nullptr;
    unsigned char bytes[256];
    int32_t got = CopyOut(*s, bytes, sizeof bytes, false);
    if (got == 0) return nullptr;
    int32_t length = bytes[0] < got - 1 ? bytes[0] : got - 1;
    if (move) s->position += 1 + length;
    return RawString(bytes + 1, length);
}

REALstring ReadPString(REALobject self) { return TakePString(self, true); }
REALstring LookPString(REALobject self) { return TakePString(self, false); }

void WritePString(REALobject self, REALstring data) {
    StreamFields *s = Fields(self);
    if (!s || !data) return;
    const unsigned char *buffer = reinterpret_cast<const REALstringRecord *>(data)->buffer;
    static const unsigned char empty[1] = {0};
    if (!buffer) buffer = empty;
    // The length byte is the host's own; one that claims more than the text holds would read
    // past the string, so such a string is not written.
    if (buffer[0] > StringLength(data)) return;
    CopyIn(*s, buffer, buffer[0] + 1);
}

const REALproperty kStreamProperties[] = {
    StandardProperty("Position", "Integer", offsetof(StreamFields, position)),
    StandardProperty("Length", "Integer", offsetof(StreamFields, length), FN(SetLength)),
    StandardProperty("MemoryUsed", "Integer", offsetof(StreamFields, memoryUsed), FN(SetMemoryUsed)),
    ComputedProperty("EOF", "Boolean", FN(AtEnd)),
    StandardProperty("LittleEndian", "Boolean", offsetof(StreamFields, littleEndian)),
};

const REALmethodDefinition kStreamMethods[] = {
    {FN(Close), nullptr, "Close", 0},
    {FN(ReadBlock), nullptr, "ReadBlock(count as integer) as memoryblock", 0},
    {FN(LookBlock), nullptr, "LookBlock(count as integer) as memoryblock", 0},
    {FN(WriteBlock), nullptr, "WriteBlock(data as memoryblock,count as integer)", 0},
    {FN(Read), nullptr, "Read(count as integer) as string", 0},
    {FN(Look), nullptr, "Look(count as integer) as string", 0},
    {FN(Write), nullptr, "Write(data as string)", 0},
    {FN(ReadByte), nullptr, "ReadByte as Integer", 0},
    {FN(LookByte), nullptr, "LookByte as Integer", 0},
    {FN(WriteByte), nullptr, "WriteByte(data as Integer)", 0},
    {FN(ReadLong), nullptr, "ReadLong as Integer", 0},
    {FN(LookLong), nullptr, "LookLong as Integer", 0},
    {FN(WriteLong), nullptr, "WriteLong(data as Integer)", 0},
    {FN(ReadShort), nullptr, "ReadShort as Integer", 0},
    {FN(LookShort), nullptr, "LookShort as Integer", 0},
    {FN(WriteShort), nullptr, "WriteShort(data as Integer)", 0},
    {FN(ReadPString), nullptr, "ReadPString as string", 0},
    {FN(LookPString), nullptr, "LookPString as string", 0},
    {FN(WritePString), nullptr, "WritePString(data as string)", 0},
};

// The destructor closes the stream exactly as Close does.
REALclassDefinition gStreamClass =
    ClassRecord("RamStreamZRK", sizeof(StreamFields), kStreamProperties, kStreamMethods)
        .Destructor(FN(Close));

// ---- The global maker ----

REALobject CreateStream(int32_t guessSize) {
    REALobject self = PluginNewInstance("RamStreamZRK");
    if (!self) return nullptr;
    StreamFields *s = Fields(self);
    s->position = 0;
    s->length = 0;
    s->memoryUsed = 0;
    s->buffer = nullptr;
    // A stream whose buffer cannot be had is still returned, closed, with MemoryUsed 0.
    ResizeBuffer(*s, guessSize > 1 ? guessSize : kGrowthMargin);
    return self;
}

const REALmethodDefinition kRamStreamGlobals[] = {
    {FN(CreateStream), nullptr, "CreateRamStreamZRK(guesssize as integer) as RamStreamZRK", 0},
};

}  // namespace

void RegisterStreamClass() { PluginRegisterClass(&gStreamClass); }

void RegisterRamStreamGlobals() { RegisterGlobals(kRamStreamGlobals); }
