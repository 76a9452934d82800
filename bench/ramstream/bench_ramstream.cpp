// Times the shipped RamStreamZRK writing 64 MiB in 1-byte, 4-byte and 4 KiB pieces and reading it
// back, against a plain memcpy into a preallocated buffer measured in the same run.
#include "../clock.h"
#include "host.h"

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

const int32_t kTotal = 64 << 20;
const int32_t kPiece = 4096;
const int kSlices = 8;  // the 4 KiB writes are timed per eighth to show how growth scales

struct Bench {
    zrk::Host host;
    const void *create = nullptr, *writeByte = nullptr, *writeLong = nullptr, *write = nullptr;
    const void *readByte = nullptr, *readLong = nullptr, *read = nullptr;
    double memcpyRate = 0;  // bytes per second

    bool Setup() {
        if (!host.Load(zrk::ShippedPluginPath("ZRKRamStreamPlugin"))) {
            std::fprintf(stderr, "cannot load the plug-in: %s\n", host.Error().c_str());
            return false;
        }
        auto method = [&](const char *decl) {
            const zrk::MethodInfo *m = host.FindMethod("RamStreamZRK", decl);
            return m ? m->function : nullptr;
        };
        const zrk::MethodInfo *maker = host.FindGlobal("CreateRamStreamZRK(guesssize as integer) as RamStreamZRK");
        create = maker ? maker->function : nullptr;
        writeByte = method("WriteByte(data as Integer)");
        writeLong = method("WriteLong(data as Integer)");
        write = method("Write(data as string)");
        readByte = method("ReadByte as Integer");
        readLong = method("ReadLong as Integer");
        read = method("Read(count as integer) as string");
        return create && writeByte && writeLong && write && readByte && readLong && read;
    }

    REALobject NewStream(int32_t guess) { return host.Call<REALobject>(create, guess); }

    void Rewind(REALobject s) { host.SetInt(s, "Position", 0); }

    void MeasureMemcpy() {
        std::vector<char> from(size_t(kTotal), 'm');
        std::vector<char> to(size_t(kTotal), 0);
        std::memcpy(to.data(), from.data(), to.size());  // touch every page first
        double best = 1e9;
        for (int i = 0; i < 3; i++) {
            from[size_t(i)] = char(i);
            double t = Now();
            std::memcpy(to.data(), from.data(), to.size());
            best = std::min(best, Now() - t);
        }
        if (to[2] != 2) std::printf("memcpy lost bytes\n");
        memcpyRate = kTotal / best;
        std::printf("plain memcpy of 64 MiB: %.1f ms (%.0f MiB/s)\n", best * 1e3, memcpyRate / (1 << 20));
    }

    void Report(const char *what, double seconds) {
        double rate = kTotal / seconds;
        std::printf("%-34s %9.1f ms  %8.1f MiB/s  ratio %.5f (memcpy %.0fx faster)\n", what, seconds * 1e3,
                    rate / (1 << 20), rate / memcpyRate, memcpyRate / rate);
    }

    bool Check(REALobject s, const char *what) {
        int32_t length = host.GetInt(s, "Length");
        if (length != kTotal) {
            std::printf("%s: Length %d, not %d\n", what, length, kTotal);
            return false;
        }
        return true;
    }

    void Bytes() {
        REALobject s = NewStream(0);
        double t = Now();
        for (int32_t i = 0; i < kTotal; i++) host.Call<void>(writeByte, s, i);
        Report("write 1-byte (WriteByte)", Now() - t);
        Check(s, "1-byte writes");
        Rewind(s);
        uint32_t bad = 0;
        t = Now();
        for (int32_t i = 0; i < kTotal; i++) bad += uint32_t(host.Call<int32_t>(readByte, s) != (i & 0xFF));
        Report("read 1-byte (ReadByte)", Now() - t);
        if (bad) std::printf("  %u bytes read back wrong\n", bad);
        host.Release(s);
    }

    void Longs() {
        REALobject s = NewStream(0);
        double t = Now();
        for (int32_t i = 0; i < kTotal / 4; i++) host.Call<void>(writeLong, s, i);
        Report("write 4-byte (WriteLong)", Now() - t);
        Check(s, "4-byte writes");
        Rewind(s);
        uint32_t bad = 0;
        t = Now();
        for (int32_t i = 0; i < kTotal / 4; i++) bad += uint32_t(host.Call<int32_t>(readLong, s) != i);
        Report("read 4-byte (ReadLong)", Now() - t);
        if (bad) std::printf("  %u longs read back wrong\n", bad);
        host.Release(s);
    }

    void Pieces(int32_t guess, const char *label) {
        std::string text(size_t(kPiece), 'p');
        REALstring piece = host.NewString(text, kEncodingRaw);
        REALobject s = NewStream(guess);
        double slices[kSlices];
        double t = Now(), start = t;
        for (int k = 0; k < kSlices; k++) {
            for (int32_t i = 0; i < kTotal / kPiece / kSlices; i++) host.Call<void>(write, s, piece);
            double now = Now();
            slices[k] = now - t;
            t = now;
        }
        Report(label, t - start);
        std::printf("  per 8 MiB, first to last:");
        for (double d : slices) std::printf(" %.1f", d * 1e3);
        std::printf(" ms\n");
        Check(s, label);
        Rewind(s);
        uint32_t bad = 0;
        t = Now();
        for (int32_t i = 0; i < kTotal / kPiece; i++) {
            REALstring r = host.Call<REALstring>(read, s, kPiece);
            bad += uint32_t(zrk::Host::Text(r) != text);
            host.Release(r);
        }
        Report("read 4 KiB (Read)", Now() - t);
        if (bad) std::printf("  %u pieces read back wrong\n", bad);
        host.Release(s);
        host.Release(piece);
    }
};

}  // namespace

int main() {
    Bench bench;
    if (!bench.Setup()) return 1;
    std::printf("RamStreamZRK, 64 MiB per run, through the host emulator (shipped DLL)\n");
    bench.MeasureMemcpy();
    bench.Bytes();
    bench.Longs();
    bench.Pieces(0, "write 4 KiB (Write), guess 0");
    bench.Pieces(kTotal, "write 4 KiB (Write), guess 64 MiB");
    std::printf("ratio = stream rate / memcpy rate\n");
    return bench.host.LiveCount() == 0 ? 0 : 2;
}
