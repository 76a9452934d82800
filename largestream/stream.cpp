// LargeBinaryStreamZRK: a file read and written through its handle, with 64-bit sizes and
// positions carried as doubles.
#include "largestream.h"

#include <cstring>

namespace {

struct StreamFields {
    uint8_t canWrite;
    uint8_t noCache;       // kept for scripts; every transfer goes straight to the file
    uint8_t littleEndian;  // byte order of the 16- and 32-bit integers
    HANDLE file;           // 0 when the stream has no file
    uint8_t *readBuffer;   // the temporary buffer of reads, kept until Close (0: none yet)
    int32_t readBufferSize;
};
const uint32_t kStreamDataSize = 16;
static_assert(sizeof(StreamFields) <= kStreamDataSize, "stream fields fit the instance data block");

// Defined after the class records, whose instance data offset it reads.
StreamFields *Fields(REALobject self);

// Truncation toward zero. NaN and values outside the signed 64-bit range have no defined
// conversion, so they are refused.
bool Int64FromDouble(double v, int64_t *out) {
    if (!(v >= -9223372036854775808.0 && v < 9223372036854775808.0)) return false;
    *out = int64_t(v);
    return true;
}

// SetFilePointer reports failure as a low part of 0xFFFFFFFF with a last error; a position of
// 4 GiB - 1 has the same low part, hence the reset before the call.
bool SeekFile(HANDLE file, int64_t to, DWORD method, int64_t *now) {
    LONG high = LONG(uint32_t(uint64_t(to) >> 32));
    SetLastError(0);
    DWORD low = SetFilePointer(file, LONG(uint32_t(uint64_t(to))), &high, method);
    if (low == INVALID_SET_FILE_POINTER && GetLastError() != 0) return false;
    if (now) *now = Int64From(uint32_t(high), low);
    return true;
}

bool FileSize(HANDLE file, int64_t *size) {
    DWORD high = 0;
    SetLastError(0);
    DWORD low = GetFileSize(file, &high);
    if (low == INVALID_FILE_SIZE && GetLastError() != 0) return false;
    *size = Int64From(high, low);
    return true;
}

// One direct ReadFile or WriteFile of the requested size; the count that moved, 0 on failure.
int32_t Transfer(const StreamFields *f, const void *bytes, int32_t count, bool write) {
    if (!f || !f->file || !bytes || count <= 0) return 0;
    DWORD done = 0;
    BOOL ok = write ? WriteFile(f->file, bytes, DWORD(count), &done, nullptr)
                    : ReadFile(f->file, const_cast<void *>(bytes), DWORD(count), &done, nullptr);
    return ok ? int32_t(done) : 0;
}

// ---- Lifecycle ----

void StreamConstructor(REALobject self) {
    StreamFields *f = Fields(self);
    if (!f) return;
    f->noCache = 0;
    f->littleEndian = 0;
    f->readBuffer = nullptr;
    f->readBufferSize = 0;
}

// Also the destructor: the handle is closed once, whichever comes first.
void StreamClose(REALobject self) {
    StreamFields *f = Fields(self);
    if (!f) return;
    if (f->readBuffer) gSystem.globalFree(f->readBuffer);
    f->readBuffer = nullptr;
    f->readBufferSize = 0;
    if (!f->file) return;
    CloseHandle(f->file);
    f->file = nullptr;
}

double StreamAllocate(REALobject, double, int32_t) { return 0.0; }

// ---- Bytes, strings and blocks ----

REALstring RawString(const uint8_t *bytes, int32_t count) {
    return StringFromBytes(bytes, count, kEncodingRaw);
}
REALmemoryBlock NewBlock(const uint8_t *bytes, int32_t count) { return MemoryBlockFromBytes(bytes, count); }

// Reads of up to this many bytes keep their temporary buffer with the stream: its pages are then
// mapped already, and a read into fresh pages costs far more than the copy out of it. Larger
// reads make theirs for the one read, so no stream holds more than this beyond what it returned.
const int32_t kKeptReadBuffer = 4 << 20;

// The stream's kept buffer, made larger where `count` needs it (doubling, up to the limit).
uint8_t *KeptBuffer(StreamFields &f, int32_t count) {
    if (f.readBufferSize >= count) return f.readBuffer;
    int32_t size = f.readBufferSize > kKeptReadBuffer / 2 ? kKeptReadBuffer : 2 * f.readBufferSize;
    if (size < count) size = count;
    uint8_t *larger = static_cast<uint8_t *>(gSystem.globalAlloc(GMEM_FIXED, SIZE_T(size)));
    if (!larger) return nullptr;
    if (f.readBuffer) gSystem.globalFree(f.readBuffer);
    f.readBuffer = larger;
    f.readBufferSize = size;
    return larger;
}

template <class Result>
Result ReadThrough(StreamFields *f, uint8_t *buffer, int32_t count,
                   Result (*make)(const uint8_t *, int32_t)) {
    int32_t got = Transfer(f, buffer, count, false);
    return got > 0 ? make(buffer, got) : nullptr;
}

// The bytes pass through a temporary buffer of the requested count, whatever the file still
// holds, so a count too large for memory gives nil before anything is read. Its bytes are never
// read beyond what came, so it is not cleared first.
template <class Result>
Result ReadCount(REALobject self, int32_t count, Result (*make)(const uint8_t *, int32_t)) {
    StreamFields *f = Fields(self);
    if (!f || !f->file || count <= 0) return nullptr;
    if (count <= kKeptReadBuffer) {
        uint8_t *kept = KeptBuffer(*f, count);
        return kept ? ReadThrough(f, kept, count, make) : nullptr;
    }
    GlobalBlock buffer =
        GlobalBlock::Adopt(gSystem.globalAlloc(GMEM_FIXED, SIZE_T(count)), gSystem.globalFree);
    return buffer ? ReadThrough(f, buffer.as<uint8_t>(), count, make) : nullptr;
}

REALstring StreamRead(REALobject self, int32_t count) {
    return ReadCount<REALstring>(self, count, RawString);
}

// Read straight into a new host block of the count. Where the host has no such block, the bytes
// take the temporary buffer; where fewer came, they move into a block of exactly their size.
REALmemoryBlock StreamReadBlock(REALobject self, int32_t count) {
    StreamFields *f = Fields(self);
    if (!f || !f->file || count <= 0) return nullptr;
    {
        ObjectRef block(newMemoryBlock(count));
        uint8_t *bytes = block ? static_cast<uint8_t *>(memoryBlockGetPtr(block.get())) : nullptr;
        if (bytes) {
            int32_t got = Transfer(f, bytes, count, false);
            if (got == count) return block.release();
            return got > 0 ? NewBlock(bytes, got) : nullptr;
        }
    }
    return ReadCount<REALmemoryBlock>(self, count, NewBlock);
}

void StreamWrite(REALobject self, REALstring data) {
    if (!data) return;
    Transfer(Fields(self), StringText(data), StringLength(data), true);
}

void StreamWriteBlock(REALobject self, REALmemoryBlock data, int32_t count) {
    StreamFields *f = Fields(self);
    if (!f || !f->file || !data || count <= 0) return;
    // A block of known size is never read past its end. Only a block over outside bytes
    // (negative size) is taken at the caller's word.
    int32_t size = memoryBlockGetSize(data);
    if (size >= 0 && count > size) count = size;
    Transfer(f, memoryBlockGetPtr(data), count, true);
}

int32_t StreamReadByte(REALobject self) {
    uint8_t byte = 0;
    return Transfer(Fields(self), &byte, 1, false) == 1 ? byte : 0;
}

void StreamWriteByte(REALobject self, int32_t data) {
    uint8_t byte = uint8_t(uint32_t(data));
    Transfer(Fields(self), &byte, 1, true);
}

// `width` bytes in the stream's byte order; 0 when fewer came.
uint32_t ReadInteger(REALobject self, int32_t width) {
    StreamFields *f = Fields(self);
    uint8_t bytes[4] = {};
    if (Transfer(f, bytes, width, false) != width) return 0;
    uint32_t v = 0;
    for (int32_t i = 0; i < width; i++) v = (v << 8) | bytes[f->littleEndian ? width - 1 - i : i];
    return v;
}

void WriteInteger(REALobject self, uint32_t v, int32_t width) {
    StreamFields *f = Fields(self);
    if (!f) return;
    uint8_t bytes[4];
    for (int32_t i = 0; i < width; i++) bytes[i] = uint8_t(v >> (8 * (f->littleEndian ? i : width - 1 - i)));
    Transfer(f, bytes, width, true);
}

int32_t StreamReadLong(REALobject self) { return int32_t(ReadInteger(self, 4)); }
void StreamWriteLong(REALobject self, int32_t data) { WriteInteger(self, uint32_t(data), 4); }

// Sign extension from 16 bits, kept in defined arithmetic.
int32_t StreamReadShort(REALobject self) { return int32_t(ReadInteger(self, 2) ^ 0x8000u) - 0x8000; }
void StreamWriteShort(REALobject self, int32_t data) { WriteInteger(self, uint32_t(data), 2); }

REALstring StreamReadPString(REALobject self) {
    StreamFields *f = Fields(self);
    uint8_t length = 0;
    if (Transfer(f, &length, 1, false) != 1 || length == 0) return nullptr;
    uint8_t text[256];
    return RawString(text, Transfer(f, text, length, false));
}

// The length byte and its text go out as one write.
void StreamWritePString(REALobject self, REALstring data) {
    if (!data) return;
    const REALstringRecord *record = reinterpret_cast<const REALstringRecord *>(data);
    // The host's length byte never takes the copy past the string's own text.
    int32_t length = record->buffer ? record->buffer[0] : 0;
    if (length > StringLength(data)) length = StringLength(data);
    uint8_t bytes[256];
    bytes[0] = uint8_t(length);
    std::memcpy(bytes + 1, StringText(data), size_t(length));
    Transfer(Fields(self), bytes, length + 1, true);
}

// ---- Properties (setters get the instance, a word they ignore, then the value) ----

bool Flag(REALobject self, uint8_t StreamFields::*field) {
    StreamFields *f = Fields(self);
    return f && f->*field != 0;
}

// Only the low byte of a Boolean argument counts.
void SetFlag(REALobject self, uint8_t StreamFields::*field, uint32_t v) {
    StreamFields *f = Fields(self);
    if (f) f->*field = uint8_t(v);
}

bool GetCanWrite(REALobject self) { return Flag(self, &StreamFields::canWrite); }
bool GetNoCache(REALobject self) { return Flag(self, &StreamFields::noCache); }
void SetNoCache(REALobject self, uint32_t, uint32_t v) { SetFlag(self, &StreamFields::noCache, v); }
bool GetLittleEndian(REALobject self) { return Flag(self, &StreamFields::littleEndian); }
void SetLittleEndian(REALobject self, uint32_t, uint32_t v) { SetFlag(self, &StreamFields::littleEndian, v); }

// A closed stream, or a failed query, is at its end.
bool GetEOF(REALobject self) {
    StreamFields *f = Fields(self);
    int64_t size = 0, position = 0;
    if (!f || !f->file || !FileSize(f->file, &size) || !SeekFile(f->file, 0, FILE_CURRENT, &position))
        return true;
    return position == size;
}

double GetLength(REALobject self) {
    StreamFields *f = Fields(self);
    int64_t size = 0;
    if (!f || !f->file || !FileSize(f->file, &size)) return 0.0;
    return double(size);
}

// Cuts or extends the file; the position stays where it was, perhaps beyond the new end.
void SetLength(REALobject self, uint32_t, double v) {
    StreamFields *f = Fields(self);
    int64_t length = 0, position = 0;
    if (!f || !f->file || !(v >= 0.0) || !Int64FromDouble(v, &length)) return;
    if (!SeekFile(f->file, 0, FILE_CURRENT, &position)) return;
    // Where the move is refused, SetEndOfFile would cut the file at the old position instead.
    if (SeekFile(f->file, length, FILE_BEGIN, nullptr)) SetEndOfFile(f->file);
    SeekFile(f->file, position, FILE_BEGIN, nullptr);
}

double GetPosition(REALobject self) {
    StreamFields *f = Fields(self);
    int64_t position = 0;
    if (!f || !f->file || !SeekFile(f->file, 0, FILE_CURRENT, &position)) return 0.0;
    return double(position);
}

// The system refuses a negative position and the stream stays where it was.
void SetPosition(REALobject self, uint32_t, double v) {
    StreamFields *f = Fields(self);
    int64_t position = 0;
    if (!f || !f->file || !Int64FromDouble(v, &position)) return;
    SeekFile(f->file, position, FILE_BEGIN, nullptr);
}

// Every property is computed, with the library's flag word.
REALproperty StreamProperty(const char *name, const char *type, const void *getter,
                            const void *setter = nullptr) {
    return WithFlags(kPropertyFlags, ComputedProperty(name, type, getter, setter));
}

const REALproperty kStreamProperties[] = {
    StreamProperty("CanWrite", "Boolean", FN(GetCanWrite)),
    StreamProperty("NoCache", "Boolean", FN(GetNoCache), FN(SetNoCache)),
    StreamProperty("LittleEndian", "Boolean", FN(GetLittleEndian), FN(SetLittleEndian)),
    StreamProperty("EOF", "Boolean", FN(GetEOF)),
    StreamProperty("Length", "Double", FN(GetLength), FN(SetLength)),
    StreamProperty("Position", "Double", FN(GetPosition), FN(SetPosition)),
};

const REALmethodDefinition kStreamMethods[] = {
    {FN(Nothing), nullptr, "Flush", kMethodFlags},
    {FN(StreamClose), nullptr, "Close", kMethodFlags},
    {FN(StreamReadBlock), nullptr, "ReadBlock(count as integer) as memoryblock", kMethodFlags},
    {FN(StreamWriteBlock), nullptr, "WriteBlock(data as memoryblock,count as integer)", kMethodFlags},
    {FN(StreamRead), nullptr, "Read(count as integer) as string", kMethodFlags},
    {FN(StreamWrite), nullptr, "Write(data as string)", kMethodFlags},
    {FN(StreamReadByte), nullptr, "ReadByte as Integer", kMethodFlags},
    {FN(StreamWriteByte), nullptr, "WriteByte(data as Integer)", kMethodFlags},
    {FN(StreamReadLong), nullptr, "ReadLong as Integer", kMethodFlags},
    {FN(StreamWriteLong), nullptr, "WriteLong(data as Integer)", kMethodFlags},
    {FN(StreamReadShort), nullptr, "ReadShort as Integer", kMethodFlags},
    {FN(StreamWriteShort), nullptr, "WriteShort(data as Integer)", kMethodFlags},
    {FN(StreamReadPString), nullptr, "ReadPString as string", kMethodFlags},
    {FN(StreamWritePString), nullptr, "WritePString(data as string)", kMethodFlags},
    {FN(StreamAllocate), nullptr, "Allocate(count as double, flags as integer) as double", kMethodFlags},
};

REALclassDefinition gStreamClass =
    ClassRecord("LargeBinaryStreamZRK", kStreamDataSize, kStreamProperties, kStreamMethods)
        .Constructor(FN(StreamConstructor))
        .Destructor(FN(StreamClose))
        .Flags(kClassFlags);

// Its instances carry LargeBinaryStreamZRK's block, found at that class's offset.
REALclassDefinition gResStreamClass =
    ClassRecord("ResStreamZRK", 0, nullptr, nullptr).Super("LargeBinaryStreamZRK").Flags(kClassFlags);

StreamFields *Fields(REALobject self) {
    return self ? InstanceData<StreamFields>(gStreamClass, self) : nullptr;
}

}  // namespace

REALobject NewFileStream(HANDLE file, bool canWrite) {
    REALobject stream = PluginNewInstance("LargeBinaryStreamZRK");
    if (!stream) return nullptr;
    StreamFields *f = Fields(stream);
    f->file = file;
    f->canWrite = canWrite ? 1 : 0;
    return stream;
}

void RegisterStreamClasses() {
    PluginRegisterClass(&gStreamClass);
    PluginRegisterClass(&gResStreamClass);
}
