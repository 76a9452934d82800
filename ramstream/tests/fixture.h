// Fixture of the stream tests: a fresh library per test, streams from the global maker, direct
// views of the buffer, and counting stand-ins for the global memory calls.
#pragma once

#include "system.h"
#include "testing.h"

#include <climits>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace ramstream_test {

// What the stand-ins saw. The nth later call (1 = next) of a kind fails while its counter runs;
// a reallocation beyond `reAllocLimit` bytes always fails, as on a system short of room.
struct MemoryLog {
    int failAlloc = 0;
    int failReAlloc = 0;
    SIZE_T reAllocLimit = SIZE_T(-1);
    std::map<HGLOBAL, SIZE_T> live;    // blocks the library holds
    std::vector<SIZE_T> reAllocSizes;  // every size asked of GlobalReAlloc
    std::vector<UINT> allocFlags;
};

inline MemoryLog &Log() {
    static MemoryLog log;
    return log;
}

inline bool Due(int &countdown) { return countdown > 0 && --countdown == 0; }

inline HGLOBAL WINAPI CountingAlloc(UINT flags, SIZE_T bytes) {
    Log().allocFlags.push_back(flags);
    if (Due(Log().failAlloc)) return nullptr;
    HGLOBAL block = GlobalAlloc(flags, bytes);
    if (block) Log().live[block] = bytes;
    return block;
}

inline HGLOBAL WINAPI CountingReAlloc(HGLOBAL block, SIZE_T bytes, UINT flags) {
    Log().reAllocSizes.push_back(bytes);
    if (Due(Log().failReAlloc) || bytes > Log().reAllocLimit) return nullptr;
    HGLOBAL moved = GlobalReAlloc(block, bytes, flags);
    if (moved) {
        Log().live.erase(block);
        Log().live[moved] = bytes;
    }
    return moved;
}

inline HGLOBAL WINAPI CountingFree(HGLOBAL block) {
    Log().live.erase(block);
    return GlobalFree(block);
}

struct StreamState {
    int32_t position, length, memoryUsed;
    bool eof;
};

class RamStreamTest : public zrk::PluginTest {
protected:
    explicit RamStreamTest(bool shipped = false) : PluginTest("ZRKRamStreamPlugin", shipped) {}

    void SetUp() override {
        PluginTest::SetUp();
        if (HasFatalFailure()) return;
        Log() = MemoryLog();
        RamStreamSystem *system = table<RamStreamSystem>();
        ASSERT_NE(system, nullptr);
        system->globalAlloc = CountingAlloc;
        system->globalReAlloc = CountingReAlloc;
        system->globalFree = CountingFree;
    }
    void TearDown() override {
        // Every stream a test made is released by now, so no block may be left.
        EXPECT_TRUE(Log().live.empty()) << Log().live.size() << " global block(s) left allocated";
        PluginTest::TearDown();
    }

    REALobject Create(int32_t guess = 0) {
        return host().CallGlobal<REALobject>("CreateRamStreamZRK(guesssize as integer) as RamStreamZRK",
                                             guess);
    }

    // The handle in the instance data block (fourth field).
    HGLOBAL Buffer(REALobject s) {
        const zrk::ClassInfo *cls = host().FindClass("RamStreamZRK");
        HGLOBAL block;
        std::memcpy(&block, reinterpret_cast<char *>(s) + cls->dataOffset + 12, sizeof block);
        return block;
    }
    static UINT LockCount(HGLOBAL block) { return GlobalFlags(block) & GMEM_LOCKCOUNT; }

    // The first `count` bytes of the buffer, read around the stream.
    std::string Bytes(REALobject s, int32_t count) {
        HGLOBAL block = Buffer(s);
        if (!block || count <= 0) return std::string();
        const char *p = static_cast<const char *>(GlobalLock(block));
        std::string bytes = p ? std::string(p, size_t(count)) : std::string();
        if (p) GlobalUnlock(block);
        return bytes;
    }
    std::string Content(REALobject s) { return Bytes(s, Length(s)); }
    // Fills the whole buffer with a pattern, so bytes never written show as 0xA5.
    void Poison(REALobject s) {
        HGLOBAL block = Buffer(s);
        void *p = GlobalLock(block);
        ASSERT_NE(p, nullptr);
        std::memset(p, 0xA5, size_t(MemoryUsed(s)));
        GlobalUnlock(block);
    }

    int32_t Position(REALobject s) { return host().GetInt(s, "Position"); }
    int32_t Length(REALobject s) { return host().GetInt(s, "Length"); }
    int32_t MemoryUsed(REALobject s) { return host().GetInt(s, "MemoryUsed"); }
    bool Eof(REALobject s) { return host().GetBool(s, "EOF"); }
    StreamState State(REALobject s) { return {Position(s), Length(s), MemoryUsed(s), Eof(s)}; }

    void Write(REALobject s, const std::string &bytes) {
        REALstring data = host().NewString(bytes, kEncodingRaw);
        host().CallMethod<void>(s, "Write(data as string)", data);
        host().Release(data);
    }
    // A string method's result as bytes, released; "<nil>" for nil.
    std::string TakeString(REALobject s, const std::string &decl) {
        REALstring r = host().CallMethod<REALstring>(s, decl);
        return Consume(r);
    }
    std::string TakeString(REALobject s, const std::string &decl, int32_t count) {
        REALstring r = host().CallMethod<REALstring>(s, decl, count);
        return Consume(r);
    }
    std::string TakeBlock(REALobject s, const std::string &decl, int32_t count) {
        REALmemoryBlock b = host().CallMethod<REALmemoryBlock>(s, decl, count);
        if (!b) return "<nil>";
        std::string bytes = host().BlockBytes(b);
        EXPECT_EQ(host().BlockSize(b), int(bytes.size()));
        host().Release(b);
        return bytes;
    }

private:
    std::string Consume(REALstring r) {
        if (!r) return "<nil>";
        std::string bytes = zrk::Host::Text(r);
        EXPECT_EQ(zrk::Host::Encoding(r), kEncodingRaw) << "strings from the stream are raw bytes";
        host().Release(r);
        return bytes;
    }
};

inline std::string Hex(const std::string &bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        if (!out.empty()) out += ' ';
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

}  // namespace ramstream_test
