// Times the shipped stream's ReadBlock, WriteBlock and ReadByte against direct ReadFile and
// WriteFile calls of the same sizes on the same files, in the same run.
#include "../clock.h"
#include "host.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const int kChunk = 1 << 20;        // 1 MiB per block transfer
const int kChunks = 256;           // 256 MiB file
const int kBytes = 1 << 20;        // single-byte reads

struct Bench {
    zrk::Host host;
    std::string folder;
    const void *readBlock = nullptr, *writeBlock = nullptr, *readByte = nullptr, *open = nullptr, *create = nullptr;

    bool Setup() {
        zrk::Plugin *plugin = host.Load(zrk::ShippedPluginPath("ZRKLargeStreamPlugin"));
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
        writeBlock = method("WriteBlock(data as memoryblock,count as integer)");
        readByte = method("ReadByte as Integer");
        open = extension("OpenAsLargeBinaryStreamZRK(write as Boolean) as LargeBinaryStreamZRK");
        create = extension("CreateLargeBinaryStreamZRK(MacType as string, MacCreator as string) as LargeBinaryStreamZRK");
        char temp[MAX_PATH];
        GetTempPathA(sizeof(temp), temp);
        folder = std::string(temp) + "zrk-bench-largestream-" + std::to_string(GetCurrentProcessId());
        return readBlock && writeBlock && readByte && open && create && CreateDirectoryA(folder.c_str(), nullptr);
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
        REALobject s = make ? host.Call<REALobject>(create, item, type, type) : host.Call<REALobject>(open, item, false);
        host.Release(type);
        host.Release(item);
        if (!s) std::fprintf(stderr, "no stream over %s\n", name);
        return s;
    }
    HANDLE File(const char *name, bool make) {
        return make ? CreateFileA(Path(name).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr)
                    : CreateFileA(Path(name).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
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
            if (write) WriteFile(f, buffer.data(), kChunk, &done, nullptr);
            else ReadFile(f, buffer.data(), kChunk, &done, nullptr);
        }
        double t = Now() - start;
        CloseHandle(f);
        return t;
    }
    double PluginRead() {
        REALobject s = Stream("plugin.bin", false);
        double start = Now();
        for (int i = 0; i < kChunks; i++) host.Release(host.Call<REALmemoryBlock>(readBlock, s, kChunk));
        double t = Now() - start;
        host.Release(s);
        return t;
    }
    // What ReadBlock does besides the read: a zero-filled temporary buffer per call, and the
    // host's new block that the bytes are copied into.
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

void Report(const char *what, const std::vector<double> &plugin, const std::vector<double> &direct) {
    double p = *std::min_element(plugin.begin(), plugin.end());
    double d = *std::min_element(direct.begin(), direct.end());
    std::printf("%-34s plug-in %9.1f ms   direct %9.1f ms   ratio %.2f\n", what, p * 1000, d * 1000, p / d);
}

}  // namespace

int main(int argc, char **argv) {
    int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    Bench b;
    if (!b.Setup()) return 1;
    std::vector<double> pw, dw, pr, dr, drb, pb, db;
    // Alternating the two sides in every round keeps cache and disk state comparable.
    for (int r = 0; r < rounds; r++) {
        dw.push_back(b.DirectBlocks(true));
        pw.push_back(b.PluginWrite());
        dr.push_back(b.DirectBlocks(false));
        pr.push_back(b.PluginRead());
        drb.push_back(b.DirectReadWithBuffers());
        db.push_back(b.DirectBytes());
        pb.push_back(b.PluginBytes());
    }
    std::printf("best of %d rounds\n", rounds);
    Report("WriteBlock 256 x 1 MiB", pw, dw);
    Report("ReadBlock 256 x 1 MiB", pr, dr);
    Report("  direct with ReadBlock's buffers", pr, drb);
    Report("ReadByte 1 MiB (1048576 calls)", pb, db);
    b.Cleanup();
    int leaks = int(b.host.LiveCount());
    if (leaks) std::fprintf(stderr, "%d host references left alive\n", leaks);
    return leaks ? 1 : 0;
}
