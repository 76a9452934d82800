// Times the shipped RamStreamZRK: 4 KiB writes into a stream that must grow against the same
// writes into a preallocated one, the 1- and 4-byte methods from an empty stream against a
// preallocated one, the reads, and where the time of one small call goes. Every figure is the
// median of the rounds and is printed as a ratio against a floor measured in the same run.
#include "../clock.h"
#include "host.h"

#include <algorithm>
#include <iterator>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Drives the plug-in's stream methods through the host emulator and prints their times beside a
// plain memcpy of the same total size. Setup resolves every function pointer once, and the timing
// methods of Bench then call through those pointers, each on streams it creates and releases
// itself. Lengths and contents are checked outside the timed spans. main runs Memcpy first because
// the write figures are divided by its result, and turns host references still alive at the end
// into exit code 2.
const int32_t kPiece = 4096;
const int32_t kSlice = 8 << 20;  // the 4 KiB writes are timed per 8 MiB, to show how growth scales

// Parse keeps total a multiple of 8 MiB and rounds at 1 or more. The loops rely on both: total
// must divide evenly into slices, pieces and 4-byte values, and a median needs at least one run.
struct Options {
    std::string plugin;  // default: the shipped DLL
    int32_t total = 64 << 20;
    int rounds = 3;
    bool piecesOnly = false;  // only the 4 KiB writes (for long runs)
    bool callsOnly = false;   // only the cost of one small call
};

// A plain cdecl function of the small methods' shape: what the emulator's call path costs alone.
int32_t Nothing(REALobject self) { return self ? 1 : 0; }

// Holds the host, the resolved functions and the options for all measurements. The function
// pointers belong to the loaded plug-in, so they are usable only after Setup has returned true and
// while host lives.
struct Bench {
    Options opt;
    zrk::Host host;
    const void *create = nullptr, *writeByte = nullptr, *writeLong = nullptr, *write = nullptr;
    const void *readByte = nullptr, *readLong = nullptr, *read = nullptr, *readBlock = nullptr;
    uint32_t dataOffset = 0;

    bool Setup() {
        std::string path = opt.plugin.empty() ? zrk::ShippedPluginPath("ZRKRamStreamPlugin") : opt.plugin;
        if (!host.Load(path)) {
            std::fprintf(stderr, "cannot load the plug-in: %s\n", host.Error().c_str());
            return false;
        }
        // A declaration that is not found gives null instead of stopping here; the return at the
        // end of Setup then rejects the whole set, so no timing loop has to test its pointer.
        auto method = [&](const char *decl) {
            const zrk::MethodInfo *m = host.FindMethod("RamStreamZRK", decl);
            return m ? m->function : nullptr;
        };
        const zrk::MethodInfo *maker =
            host.FindGlobal("CreateRamStreamZRK(guesssize as integer) as RamStreamZRK");
        create = maker ? maker->function : nullptr;
        writeByte = method("WriteByte(data as Integer)");
        writeLong = method("WriteLong(data as Integer)");
        write = method("Write(data as string)");
        readByte = method("ReadByte as Integer");
        readLong = method("ReadLong as Integer");
        read = method("Read(count as integer) as string");
        readBlock = method("ReadBlock(count as integer) as memoryblock");
        const zrk::ClassInfo *cls = host.FindClass("RamStreamZRK");
        dataOffset = cls ? cls->dataOffset : 0;
        std::printf("plug-in: %s\n", path.c_str());
        return create && writeByte && writeLong && write && readByte && readLong && read && readBlock && cls;
    }

    REALobject NewStream(int32_t guess) { return host.Call<REALobject>(create, guess); }
    // Moves only the position. The contents and Length stay, so a filled stream can be read again
    // from the start.
    void Rewind(REALobject s) { host.SetInt(s, "Position", 0); }
    // The stream's block, from the fourth field of its instance data.
    HGLOBAL Block(REALobject s) {
        // Skips 12 bytes, three 4-byte fields, past the start of the instance data. The handle is
        // copied out with memcpy, which needs no alignment or matching type. It still belongs to
        // the stream, so callers may query it but must not free it.
        HGLOBAL block;
        std::memcpy(&block, reinterpret_cast<char *>(s) + dataOffset + 12, sizeof block);
        return block;
    }
    // Every write test must end with exactly opt.total bytes. A mismatch is printed and returned,
    // but it does not stop the benchmark.
    bool Check(REALobject s, const char *what) {
        int32_t length = host.GetInt(s, "Length");
        if (length == opt.total) return true;
        std::printf("  %s: Length %d, not %d\n", what, length, opt.total);
        return false;
    }

    // The floor of every write figure: a plain memcpy of the whole size into a touched buffer.
    double Memcpy() {
        std::vector<char> from(size_t(opt.total), 'm'), to(size_t(opt.total), 0);
        // This untimed copy brings both buffers into memory and cache before the first timed one.
        std::memcpy(to.data(), from.data(), to.size());
        std::vector<double> t;
        for (int i = 0; i < 3; i++) {
            // Changes the source before each copy. The third pass sets from[2] to 2, so the test
            // of to[2] below passes only if that last copy really took place, and the copies have
            // a visible result.
            from[size_t(i)] = char(i);
            double start = Now();
            std::memcpy(to.data(), from.data(), to.size());
            t.push_back(Now() - start);
        }
        if (to[2] != 2) std::printf("memcpy lost bytes\n");
        return Median(t);
    }

    // ---- Where one small call goes ----

    // The bodies run in turn, round after round, so that a busy spell of the machine falls on all
    // of them; each keeps its fastest round, the usual reading of a figure this small.
    void CallCosts() {
        const int32_t calls = 1 << 20;
        // The bodies below are plain function pointers, and a lambda converts to one only if it
        // captures nothing. Static variables can be used without capture, so the stream and the
        // block are handed over this way.
        static REALobject sStream;
        static HGLOBAL sBlock;
        sStream = NewStream(1 << 20);
        sBlock = GlobalAlloc(GMEM_MOVEABLE, 1 << 20);
        // best is in seconds per call and starts at 1, far above any real figure, so the first
        // round replaces it. The order of the array matters: the first two entries are the
        // overheads that the report subtracts from the others.
        struct Body {
            const char *name;
            void (*run)(Bench &, int32_t);
            double best;
        } bodies[] = {
            {"emulator's call path alone",
             [](Bench &b, int32_t n) {
                 // Nothing returns 1 for a non-null object, so the sum must equal n. Using the
                 // result also gives the empty calls a purpose that can be checked.
                 int32_t sum = 0;
                 for (int32_t i = 0; i < n; i++)
                     sum += b.host.Call<int32_t>(reinterpret_cast<const void *>(Nothing), sStream);
                 if (sum != n) std::printf("  the empty call went wrong\n");
             },
             1},
            {"GlobalLock+GlobalUnlock",
             [](Bench &, int32_t n) {
                 for (int32_t i = 0; i < n; i++) {
                     volatile unsigned char *p = static_cast<unsigned char *>(GlobalLock(sBlock));
                     // The mask keeps the index within 0 to 1,048,575, the bounds of the 1 MiB
                     // block. The volatile write makes the locked pointer actually get used.
                     p[i & 0xFFFFF] = 1;
                     GlobalUnlock(sBlock);
                 }
             },
             1},
            {"WriteByte",
             [](Bench &b, int32_t n) {
                 // Starting from 0, the 1,048,576 one-byte writes fill the 1 MiB stream exactly,
                 // so no call has to grow it.
                 b.host.SetInt(sStream, "Position", 0);
                 for (int32_t i = 0; i < n; i++) b.host.Call<void>(b.writeByte, sStream, i);
             },
             1},
            {"ReadByte",
             [](Bench &b, int32_t n) {
                 // WriteByte has run just before in the same round, so there is a full 1 MiB to
                 // read from position 0.
                 b.host.SetInt(sStream, "Position", 0);
                 for (int32_t i = 0; i < n; i++) b.host.Call<int32_t>(b.readByte, sStream);
             },
             1},
            {"WriteLong",
             [](Bench &b, int32_t n) {
                 for (int32_t i = 0; i < n; i++) {
                     // Four-byte values fill 1 MiB after 262,144 calls, so the position returns to
                     // 0 whenever the low 18 bits of i are zero: at 0, 262,144, 524,288 and
                     // 786,432. Without this the writes would run past the guessed size and time
                     // growth too. Four rewinds in a million calls hardly affect the average.
                     if ((i & 0x3FFFF) == 0) b.host.SetInt(sStream, "Position", 0);
                     b.host.Call<void>(b.writeLong, sStream, i);
                 }
             },
             1},
            {"ReadLong",
             [](Bench &b, int32_t n) {
                 for (int32_t i = 0; i < n; i++) {
                     // Rewinds at the same interval as WriteLong, so that reads never pass the end
                     // of the 1 MiB.
                     if ((i & 0x3FFFF) == 0) b.host.SetInt(sStream, "Position", 0);
                     b.host.Call<int32_t>(b.readLong, sStream);
                 }
             },
             1},
        };
        // Four passes per requested round, 12 by default, give each body more chances at an
        // undisturbed run.
        for (int r = 0; r < 4 * opt.rounds; r++)
            for (Body &body : bodies) {
                double start = Now();
                body.run(*this, calls);
                body.best = std::min(body.best, (Now() - start) / calls);
            }
        GlobalFree(sBlock);
        host.Release(sStream);
        double call = bodies[0].best, lock = bodies[1].best;
        std::printf("one call, in ns, fastest of %d rounds (inside a 1 MiB stream, no growth):\n",
                    4 * opt.rounds);
        std::printf("  emulator's call path alone %6.1f   GlobalLock+GlobalUnlock %6.1f\n", call * 1e9,
                    lock * 1e9);
        // Starts after the two overheads. A method's own share is its best time less one bare call
        // and one lock pair: 40 ns with 15 and 10 leaves 15. Since the three minima come from
        // separate runs, a very cheap method could even show a slightly negative share.
        for (size_t i = 2; i < std::size(bodies); i++)
            std::printf("  %-26s %6.1f   library's own share %6.1f\n", bodies[i].name, bodies[i].best * 1e9,
                        (bodies[i].best - call - lock) * 1e9);
    }

    // ---- Small writes from an empty stream against a preallocated one ----

    double SmallWrites(const void *fn, int32_t width, int32_t guess) {
        // Each round uses a new stream, because growth happens only once in a stream's life. At 64
        // MiB this means 67,108,864 calls for width 1 and 16,777,216 for width 4.
        std::vector<double> t;
        for (int r = 0; r < opt.rounds; r++) {
            REALobject s = NewStream(guess);
            double start = Now();
            for (int32_t i = 0; i < opt.total / width; i++) host.Call<void>(fn, s, i);
            t.push_back(Now() - start);
            Check(s, "small writes");
            // Contents are verified in the first round only, after the clock has been read, as
            // reading back costs as many calls as writing.
            if (r == 0) ReadBack(s, width);
            host.Release(s);
        }
        return Median(t);
    }
    // Expects the values SmallWrites stored, which are the loop indexes. A byte keeps just the low
    // 8 bits, so index 300 must come back as 44, while a 4-byte value must return unchanged.
    // Mismatches are counted and reported once, not printed one by one.
    void ReadBack(REALobject s, int32_t width) {
        Rewind(s);
        uint32_t bad = 0;
        const void *fn = width == 1 ? readByte : readLong;
        for (int32_t i = 0; i < opt.total / width; i++)
            bad += uint32_t(host.Call<int32_t>(fn, s) != (width == 1 ? (i & 0xFF) : i));
        if (bad) std::printf("  %u values read back wrong\n", bad);
    }

    void Small(double floor) {
        struct Row {
            const char *name;
            const void *fn;
            int32_t width;
        } rows[] = {{"WriteByte", writeByte, 1}, {"WriteLong", writeLong, 4}};
        for (const Row &row : rows) {
            // A guess of 0 makes the stream grow as it fills; a guess of opt.total gives it the
            // full size up front. Everything else is equal, so grown / ready shows what growth
            // costs, with 1.00 meaning nothing.
            double grown = SmallWrites(row.fn, row.width, 0);
            double ready = SmallWrites(row.fn, row.width, opt.total);
            std::printf(
                "%-9s %3d MiB: from empty %9.1f ms   preallocated %9.1f ms   ratio %.2f   (memcpy %.0fx "
                "faster)\n",
                row.name, opt.total >> 20, grown * 1e3, ready * 1e3, grown / ready, grown / floor);
        }
    }

    // ---- 4 KiB writes, per slice ----

    struct PieceRun {
        // The sum of the slice times, so the queries made between slices are not part of it.
        double total = 0;
        std::vector<double> slices;
        double held = 0;  // the largest block size / MemoryUsed seen after a slice
    };

    // Fills one stream with copies of piece, timing each slice separately. text must hold the same
    // bytes as piece, since it is what the read-back compares against. The caller keeps ownership
    // of piece.
    PieceRun Pieces(int32_t guess, REALstring piece, const std::string &text) {
        REALobject s = NewStream(guess);
        PieceRun run;
        // 8 MiB in pieces of 4 KiB is 2,048 writes per slice, and the default 64 MiB makes 8
        // slices.
        int32_t perSlice = kSlice / kPiece;
        for (int32_t done = 0; done < opt.total; done += kSlice) {
            double start = Now();
            for (int32_t i = 0; i < perSlice; i++) host.Call<void>(write, s, piece);
            run.slices.push_back(Now() - start);
            run.total += run.slices.back();
            // Outside the timed span: how much address space the growth holds beyond MemoryUsed.
            int32_t used = host.GetInt(s, "MemoryUsed");
            // The test avoids a division by zero. A 12 MiB block with 8 MiB used gives 1.50, and
            // the maximum keeps the worst moment of the run. The handle is fetched again for each
            // slice, not kept across writes.
            if (used > 0) run.held = std::max(run.held, double(GlobalSize(Block(s))) / used);
        }
        // Check stands first so that the length is tested for both kinds of stream; only the one
        // that had to grow is also read back, where moving the data could have damaged it.
        if (Check(s, "4 KiB writes") && guess == 0) {
            Rewind(s);
            uint32_t bad = 0;
            for (int32_t i = 0; i < opt.total / kPiece; i++) {
                REALstring r = host.Call<REALstring>(read, s, kPiece);
                bad += uint32_t(zrk::Host::Text(r) != text);
                // Each Read returns a new host string, which must be released here or it would
                // show up in the final LiveCount.
                host.Release(r);
            }
            if (bad) std::printf("  %u pieces read back wrong\n", bad);
        }
        host.Release(s);
        return run;
    }

    void PieceWrites(double floor) {
        std::string text(size_t(kPiece), 'p');
        // One host string serves every write of every run, so making strings is not part of the
        // timings. It is released only after the last run.
        REALstring piece = host.NewString(text, kEncodingRaw);
        std::vector<PieceRun> grown, ready;
        // Growing and preallocated runs alternate, so slow drift in the machine's speed touches
        // both sides.
        for (int r = 0; r < opt.rounds; r++) {
            grown.push_back(Pieces(0, piece, text));
            ready.push_back(Pieces(opt.total, piece, text));
        }
        host.Release(piece);
        // Prints one group of runs and returns its median total, which the closing ratio needs.
        auto summary = [&](const char *label, const std::vector<PieceRun> &runs) {
            std::vector<double> totals;
            for (const PieceRun &run : runs) totals.push_back(run.total);
            std::printf("%-32s %9.1f ms  (memcpy %.0fx faster)\n", label, Median(totals) * 1e3,
                        Median(totals) / floor);
            std::printf("  per 8 MiB, first to last:");
            std::vector<double> medians;
            // Takes the median of slice k across the runs, not across one run's slices, so the
            // position within the stream is preserved. All runs have the same number of slices
            // because they share opt.total.
            for (size_t k = 0; k < runs[0].slices.size(); k++) {
                std::vector<double> slice;
                for (const PieceRun &run : runs) slice.push_back(run.slices[k]);
                medians.push_back(Median(slice));
                std::printf(" %.1f", medians.back() * 1e3);
            }
            // Last over first shows how the cost scales: near 1 means a write costs the same at
            // any size, while copying the whole stream at each growth step would push it up. The
            // held figure is taken from the first run alone.
            std::printf(" ms\n  last slice / first %.2f; largest block / MemoryUsed after a slice %.2f\n",
                        medians.back() / medians.front(), runs[0].held);
            return Median(totals);
        };
        char label[64];
        std::snprintf(label, sizeof label, "4 KiB Write, %d MiB, guess 0", opt.total >> 20);
        double g = summary(label, grown);
        std::snprintf(label, sizeof label, "4 KiB Write, %d MiB, guess %d MiB", opt.total >> 20,
                      opt.total >> 20);
        double p = summary(label, ready);
        std::printf("growth / preallocated ratio %.2f\n", g / p);
    }

    // ---- Reads ----

    void Reads() {
        // Filled once, untimed, and then shared by both kinds of read in all rounds, since reading
        // leaves the contents in place.
        REALobject s = NewStream(opt.total);
        std::string text(size_t(kPiece), 'r');
        REALstring piece = host.NewString(text, kEncodingRaw);
        for (int32_t i = 0; i < opt.total / kPiece; i++) host.Call<void>(write, s, piece);
        host.Release(piece);
        struct Row {
            const char *name;
            const void *fn;
            bool block;
        } rows[] = {{"4 KiB Read", read, false}, {"4 KiB ReadBlock", readBlock, true}};
        for (const Row &row : rows) {
            std::vector<double> t;
            for (int r = 0; r < opt.rounds; r++) {
                // The previous round left the position at the end, where there would be nothing
                // left to read.
                Rewind(s);
                double start = Now();
                // The host value that each call returns is released inside the timed span, so its
                // making and freeing are part of the figure. The void * result type lets one loop
                // serve both strings and memory blocks.
                for (int32_t i = 0; i < opt.total / kPiece; i++)
                    host.Release(host.Call<void *>(row.fn, s, kPiece));
                t.push_back(Now() - start);
            }
            std::printf("%-32s %9.1f ms\n", row.name, Median(t) * 1e3);
        }
        host.Release(s);
    }
};

// Rounds --mib down to a multiple of 8 with a minimum of 8: 20 becomes 16 and 3 becomes 8. An
// option whose value is missing fails the i + 1 test and falls through to the usage text, as an
// unknown word does.
bool Parse(int argc, char **argv, Options &opt) {
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        if (a == "--plugin" && i + 1 < argc)
            opt.plugin = argv[++i];
        else if (a == "--mib" && i + 1 < argc)
            opt.total = std::max(8, std::atoi(argv[++i]) / 8 * 8) << 20;
        else if (a == "--rounds" && i + 1 < argc)
            opt.rounds = std::max(1, std::atoi(argv[++i]));
        else if (a == "--pieces-only")
            opt.piecesOnly = true;
        else if (a == "--calls-only")
            opt.callsOnly = true;
        else {
            std::fprintf(stderr,
                         "usage: bench_ramstream [--plugin DLL] [--mib N] [--rounds R] [--pieces-only | "
                         "--calls-only]\n");
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char **argv) {
    Bench bench;
    // Parse has to come first because Setup reads the plug-in path from the options; if it fails,
    // nothing is loaded.
    if (!Parse(argc, argv, bench.opt) || !bench.Setup()) return 1;
    std::printf("RamStreamZRK, %d MiB per run, median of %d round(s), through the host emulator\n",
                bench.opt.total >> 20, bench.opt.rounds);
    double floor = bench.Memcpy();
    std::printf("plain memcpy of %d MiB: %.1f ms\n", bench.opt.total >> 20, floor * 1e3);
    if (!bench.opt.piecesOnly) bench.CallCosts();
    // Every exit from here on returns 2 if a host object or string was not released, so a
    // reference leak fails the run even when all the timings were printed.
    if (bench.opt.callsOnly) return bench.host.LiveCount() == 0 ? 0 : 2;
    if (!bench.opt.piecesOnly) bench.Small(floor);
    bench.PieceWrites(floor);
    if (!bench.opt.piecesOnly) bench.Reads();
    return bench.host.LiveCount() == 0 ? 0 : 2;
}
