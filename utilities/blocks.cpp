// Memory-block tools: copies between strings and blocks, clones, and blocks over a string's bytes.
#include "utilities.h"

#include <cstring>

namespace {

// How many of `length` bytes may be read from a block: the request cut to the size the block
// records. A block of unknown size (-1, made over outside memory) is taken at its word.
int32_t ReadableLength(REALmemoryBlock block, int32_t length) {
    if (length <= 0) return 0;
    int32_t size = memoryBlockGetSize(block);
    if (size < 0) return length;
    return length < size ? length : size;
}

struct StringMemoryBlockData {
    REALstring storageString;
};

REALstring StorageStringGetter(REALobject instance) {
    REALstring s = InstanceData<StringMemoryBlockData>(gStringMemoryBlockClass, instance)->storageString;
    if (s) REALLockString(s);
    return s;
}

void StringMemoryBlockDestructor(REALobject instance) {
    StringMemoryBlockData *data = InstanceData<StringMemoryBlockData>(gStringMemoryBlockClass, instance);
    if (data->storageString) REALUnlockString(data->storageString);
    data->storageString = nullptr;
}

// The host record words searched for the data address of a memory block.
constexpr int kProbeWords = 20;

REALmemoryBlock StringToMemoryBlock(REALstring s) {
    if (!s) return nullptr;
    int32_t n = StringLength(s);
    REALmemoryBlock block = newMemoryBlock(n);
    if (!block || n == 0) return block;
    void *data = memoryBlockGetPtr(block);
    if (!data) {
        REALUnlockObject(block);
        return nullptr;
    }
    std::memcpy(data, StringText(s), size_t(n));
    return block;
}

REALmemoryBlock StringToMemoryBlockByReference(REALstring s) {
    if (!s) return nullptr;
    return PtrToMemoryBlock(StringText(s));
}

REALstring MemoryBlockToString(REALmemoryBlock block) {
    if (!block) return nullptr;
    return StringFromBytes(memoryBlockGetPtr(block), memoryBlockGetSize(block), kEncodingRaw);
}

REALstring MemoryBlockToStringWithLength(REALmemoryBlock block, int32_t length) {
    if (!block) return nullptr;
    return StringFromBytes(memoryBlockGetPtr(block), ReadableLength(block, length), kEncodingRaw);
}

REALmemoryBlock CloneMemoryBlock(REALmemoryBlock block) {
    if (!block) return nullptr;
    return MemoryBlockFromBytes(memoryBlockGetPtr(block), memoryBlockGetSize(block));
}

REALmemoryBlock CloneMemoryBlockWithLength(REALmemoryBlock block, int32_t length) {
    if (!block) return nullptr;
    return MemoryBlockFromBytes(memoryBlockGetPtr(block), ReadableLength(block, length));
}

// The host offers no service to set a block's data address, so the word that holds it is found
// in a throwaway block whose data address is known, and the same word of the result is set.
REALobject NewStringMemoryBlock(REALstring data) {
    if (!data) return nullptr;
    ObjectRef result(PluginNewInstance("StringMemoryBlockZRK"));
    if (!result) return nullptr;
    REALLockString(data);
    InstanceData<StringMemoryBlockData>(gStringMemoryBlockClass, result.get())->storageString = data;

    ObjectRef probe(PtrToMemoryBlock(data));
    if (!probe) return nullptr;
    const uint32_t known = uint32_t(reinterpret_cast<uintptr_t>(data));
    const uint32_t *probeWords = reinterpret_cast<const uint32_t *>(probe.get());
    for (int i = 0; i < kProbeWords; i++) {
        if (probeWords[i] != known) continue;
        reinterpret_cast<uint32_t *>(result.get())[i] =
            uint32_t(reinterpret_cast<uintptr_t>(StringText(data)));
        return result.release();
    }
    return nullptr;
}

const REALproperty kStringMemoryBlockProperties[] = {
    ComputedProperty("StorageString", "String", FN(StorageStringGetter)),
};

// The area's global methods, in three runs of the library's registration order.
const REALmethodDefinition kConversionGlobals[] = {
    {FN(StringToMemoryBlock), nullptr, "StringToMemoryBlockZRK(s as string) as memoryblock", 0},
    {FN(StringToMemoryBlockByReference), nullptr,
     "StringToMemoryBlockByReferenceZRK(s as string) as memoryblock", 0},
    {FN(MemoryBlockToString), nullptr, "MemoryBlockToStringZRK(s as memoryblock) as string", 0},
    {FN(MemoryBlockToStringWithLength), nullptr,
     "MemoryBlockToStringWithLengthZRK(s as memoryblock,len as integer) as string", 0},
};

const REALmethodDefinition kCloneBlockGlobals[] = {
    {FN(CloneMemoryBlock), nullptr, "CloneMemoryBlockZRK(s as memoryblock) as memoryblock", 0},
    {FN(CloneMemoryBlockWithLength), nullptr,
     "CloneMemoryBlockWithLengthZRK(s as memoryblock,len as integer) as memoryblock", 0},
};

const REALmethodDefinition kStringMemoryBlockGlobals[] = {
    {FN(NewStringMemoryBlock), nullptr, "NewStringMemoryBlockZRK(data as string) as StringMemoryBlockZRK", 0},
};

}  // namespace

REALclassDefinition gStringMemoryBlockClass =
    ClassRecord("StringMemoryBlockZRK", sizeof(StringMemoryBlockData), kStringMemoryBlockProperties, nullptr)
        .Super("MemoryBlock")
        .Destructor(FN(StringMemoryBlockDestructor));

void RegisterConversionGlobals() { RegisterGlobals(kConversionGlobals); }
void RegisterCloneBlockGlobals() { RegisterGlobals(kCloneBlockGlobals); }
void RegisterStringMemoryBlockGlobals() { RegisterGlobals(kStringMemoryBlockGlobals); }
