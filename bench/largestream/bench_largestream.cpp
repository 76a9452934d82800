// Times the shipped stream's ReadBlock, Read, WriteBlock and ReadByte against direct ReadFile and
// WriteFile calls of the same sizes on the same files, in the same run. The floor of a block or
// string read is a direct ReadFile into a freshly made host block of the same size: every such
// read returns a new host value, so it pays at least that.
#include "../clock.h"
#include "host.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const int kChunk = 1 << 20;  // 1 MiB per block transfer
const int kChunks = 256;     // 256 MiB file
const int kBytes = 1 << 20;  // single-byte reads

struct Bench {
    zrk::Host host;
    std::string folder;
    std::string pluginPath;  // default: the shipped DLL
    const void *readBlock = nullptr, *read = nullptr, *writeBlock = nullptr, *readByte = nullptr;
    const void *open = nullptr, *create = nullptr;

    bool Setup() {
        std::string path = pluginPath.empty() ? zrk::ShippedPluginPath("ZRKLargeStreamPlugin") : pluginPath;
        std::printf("plug-in: %s\n", path.c_str());
        zrk::Plugin *plugin = host.Load(path);
        if (!plugin) {
            std::fprintf(stderr, "cannot load the plug-in: %s\n", host.Error().c_str());
            return false;
        }
        auto method = [&](const char *decl) {
            const zrk::MethodInfo *m = host.FindMethod("LargeBinaryStreamZRK", decl);
            return m ? m->function : nullptr;
        };
        auto extension = [&](const char *decl) {
            const zrk::MethodInfo *m = host.FindExtensionMethod("folderitem", decl);
            return m ? m->function : nullptr;
        };
        readBlock = method("ReadBlock(count as integer) as memoryblock");
        read = method("Read(count as integer) as string");
        writeBlock = method("WriteBlock(data as memoryblock,count as integer)");
        readByte = method("ReadByte as Integer");
        open = extension("OpenAsLargeBinaryStreamZRK(write as Boolean) as LargeBinaryStreamZRK");
        create = extension(
            "CreateLargeBinaryStreamZRK(MacType as string, MacCreator as string) as LargeBinaryStreamZRK");
        char temp[MAX_PATH];
        GetTempPathA(sizeof(temp), temp);
        folder = std::string(temp) + "zrk-bench-largestream-" + std::to_string(GetCurrentProcessId());
        return readBlock && read && writeBlock && readByte && open && create &&
               CreateDirectoryA(folder.c_str(), nullptr);
    }
    void Cleanup() {
        DeleteFileA(Path("plugin.bin").c_str());
        DeleteFileA(Path("direct.bin").c_str());
        RemoveDirectoryA(folder.c_str());
    }
    std::string Path(const char *name) const { return folder + "\\" + name; }

    // The script's view: folderitem, stream, calls through the registered functions.
    REALobject Stream(const char *name, bool make) {
        REALfolderItem item = host.NewFolderItem(Path(name));
        REALstring type = host.NewString("BINA");
        REALobject s =
            make ? host.Call<REALobject>(create, item, type, type) : host.Call<REALobject>(open, item, false);
        host.Release(type);
        host.Release(item);
        if (!s) std::fprintf(stderr, "no stream over %s\n", name);
        return s;
    }
    HANDLE File(const char *name, bool make) {
        return make ? CreateFileA(Path(name).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr)
                    : CreateFileA(Path(name).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  0, nullptr);
    }

    double PluginWrite() {
        REALmemoryBlock block = host.NewMemoryBlock(kChunk);
        std::fill_n(static_cast<char *>(host.BlockData(block)), kChunk, 'w');
        REALobject s = Stream("plugin.bin", true);
        double start = Now();
        for (int i = 0; i < kChunks; i++) host.Call<void>(writeBlock, s, block, kChunk);
        double t = Now() - start;
        host.Release(s);
        host.Release(block);
        return t;
    }
    double DirectBlocks(bool write) {
        std::vector<char> buffer(kChunk, 'w');
        HANDLE f = File("direct.bin", write);
        DWORD done = 0;
        double start = Now();
        for (int i = 0; i < kChunks; i++) {
            if (write)
                WriteFile(f, buffer.data(), kChunk, &done, nullptr);
            else
                ReadFile(f, buffer.data(), kChunk, &done, nullptr);
        }
        double t = Now() - start;
        CloseHandle(f);
        return t;
    }
    // ReadBlock or Read: each call returns a new host value of one chunk.
    double PluginRead(const void *fn) {
        REALobject s = Stream("plugin.bin", false);
        double start = Now();
        for (int i = 0; i < kChunks; i++) host.Release(host.Call<void *>(fn, s, kChunk));
        double t = Now() - start;
        host.Release(s);
        return t;
    }
    // The floor of ReadBlock and Read: a new host block per call, read straight into.
    double DirectReadIntoHostBlocks() {
        HANDLE f = File("direct.bin", false);
        DWORD done = 0;
        double start = Now();
        for (int i = 0; i < kChunks; i++) {
            REALmemoryBlock block = host.NewMemoryBlock(kChunk);
            ReadFile(f, host.BlockData(block), kChunk, &done, nullptr);
            host.Release(block);
        }
        double t = Now() - start;
        CloseHandle(f);
        return t;
    }
    // The same reads into plain allocations of the same size: what the emulator's own block
    // making adds to the floor above. With `touched`, every page is written before the read:
    // under Wine a read into pages never touched costs far more than one into mapped pages.
    double DirectReadIntoMallocs(bool touched) {
        HANDLE f = File("direct.bin", false);
        DWORD done = 0;
        double start = Now();
        for (int i = 0; i < kChunks; i++) {
            volatile char *block = static_cast<char *>(std::malloc(kChunk));
            if (touched)
                for (int k = 0; k < kChunk; k += 4096) block[k] = 0;
            ReadFile(f, const_cast<char *>(block), kChunk, &done, nullptr);
            std::free(const_cast<char *>(block));
        }
        double t = Now() - start;
        CloseHandle(f);
        return t;
    }
    // What a read through a temporary buffer pays besides the read: a zero-filled temporary
    // buffer per call, and the new block that the bytes are copied into.
    double DirectReadWithBuffers() {
        HANDLE f = File("direct.bin", false);
        DWORD done = 0;
        double start = Now();
        for (int i = 0; i < kChunks; i++) {
            void *temporary = GlobalAlloc(GMEM_ZEROINIT, kChunk);
            ReadFile(f, temporary, kChunk, &done, nullptr);
            void *block = std::calloc(1, kChunk);
            std::memcpy(block, temporary, done);
            std::free(block);
            GlobalFree(temporary);
        }
        double t = Now() - start;
        CloseHandle(f);
        return t;
    }
    double PluginBytes() {
        REALobject s = Stream("plugin.bin", false);
        int32_t sum = 0;
        double start = Now();
        for (int i = 0; i < kBytes; i++) sum += host.Call<int32_t>(readByte, s);
        double t = Now() - start;
        host.Release(s);
        if (sum != 'w' * kBytes) std::fprintf(stderr, "ReadByte read the wrong bytes\n");
        return t;
    }
    double DirectBytes() {
        HANDLE f = File("direct.bin", false);
        unsigned char byte = 0;
        DWORD done = 0;
        double start = Now();
        for (int i = 0; i < kBytes; i++) ReadFile(f, &byte, 1, &done, nullptr);
        double t = Now() - start;
        CloseHandle(f);
        return t;
    }
};

void Report(const char *what, const std::vector<double> &plugin, const char *floor,
            const std::vector<double> &direct) {
    double p = Median(plugin), d = Median(direct);
    std::printf("%-30s plug-in %8.1f ms   %-28s %8.1f ms   ratio %.2f\n", what, p * 1000, floor, d * 1000,
                p / d);
}

}  // namespace

int main(int argc, char **argv) {
    int rounds = 3;
    Bench b;
    for (int i = 1; i < argc; i++) {
        if (!std::strcmp(argv[i], "--plugin") && i + 1 < argc)
            b.pluginPath = argv[++i];
        else
            rounds = std::max(1, std::atoi(argv[i]));
    }
    if (!b.Setup()) return 1;
    std::vector<double> pw, dw, pr, ps, dr, dh, dm, dt, drb, pb, db;
    // Alternating the sides in every round keeps cache and disk state comparable.
    for (int r = 0; r < rounds; r++) {
        dw.push_back(b.DirectBlocks(true));
        pw.push_back(b.PluginWrite());
        dr.push_back(b.DirectBlocks(false));
        // The plug-in's reads right after their floor: the reference lines below leave the heap
        // and the page tables in states that slow the next reads down.
        dh.push_back(b.DirectReadIntoHostBlocks());
        pr.push_back(b.PluginRead(b.readBlock));
        ps.push_back(b.PluginRead(b.read));
        dm.push_back(b.DirectReadIntoMallocs(false));
        dt.push_back(b.DirectReadIntoMallocs(true));
        drb.push_back(b.DirectReadWithBuffers());
        db.push_back(b.DirectBytes());
        pb.push_back(b.PluginBytes());
    }
    std::printf("median of %d rounds\n", rounds);
    Report("WriteBlock 256 x 1 MiB", pw, "direct WriteFile", dw);
    Report("ReadBlock 256 x 1 MiB", pr, "direct into new host blocks", dh);
    Report("Read 256 x 1 MiB", ps, "direct into new host blocks", dh);
    Report("ReadBlock 256 x 1 MiB", pr, "direct into one buffer", dr);
    Report("ReadBlock 256 x 1 MiB", pr, "direct, temporary + copy", drb);
    Report("  new host blocks", dh, "direct into new mallocs", dm);
    Report("  new host blocks", dh, "mallocs, pages touched first", dt);
    Report("ReadByte 1 MiB (1048576 calls)", pb, "direct ReadFile of 1 byte", db);
    b.Cleanup();
    int leaks = int(b.host.LiveCount());
    if (leaks) std::fprintf(stderr, "%d host references left alive\n", leaks);
    return leaks ? 1 : 0;
}
