// Times CalculateDirectorySizeZRK of the shipped plug-in on a generated tree of 100,000 files in
// 1,000 folders against a bare recursive FindFirstFileA walk of the same tree, in the same run.
#include "../clock.h"
#include "host.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Builds a temporary folder tree, lists it in turns through the plug-in's folder item extension
// and through Walk, then deletes it and prints both timings. MakeTree has to finish before the
// first round, since both sides read the same files on disk. Each side yields files, folders and
// bytes, and main compares the two sets of totals, so a fast but wrong listing ends with a
// non-zero exit code. RemoveTree runs after a failed build as well as after the rounds.
const int kGroups = 10;           // folders at the top of the tree
const int kLeavesPerGroup = 99;   // folders inside each group: 10 + 990 = 1,000 folders
const int kFilesPerFolder = 100;  // in every folder: 100,000 files
const char kCalculate[] =
    "CalculateDirectorySizeZRK(recursive as boolean, ticks as integer) as DirectorySizeZRK";

// Walk only adds to these totals, so the caller must pass a fresh Count for each listing. The
// starting folder itself is not counted, which is why the generated tree gives 1,000 folders and
// not 1,001.
struct Count {
    long files = 0, folders = 0;
    double bytes = 0;
};

// The baseline: the same listing work with nothing else around it.
void Walk(const std::string &folder, Count &count) {
    // Each level of the recursion has its own find data and handle, so a nested Walk cannot
    // disturb the entry its caller is still reading.
    WIN32_FIND_DATAA e;
    HANDLE h = FindFirstFileA((folder + "\\*.*").c_str(), &e);
    if (h == INVALID_HANDLE_VALUE) return;
    do {
        if (e.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            // Skips "." and "..", which would otherwise recurse without end; a name such as ".git"
            // still counts. In a do-while, continue jumps to the FindNextFileA test, so the
            // listing moves on.
            if (e.cFileName[0] == '.' && (!e.cFileName[1] || (e.cFileName[1] == '.' && !e.cFileName[2])))
                continue;
            count.folders++;
            Walk(folder + "\\" + e.cFileName, count);
        } else {
            count.files++;
            // Joins the two 32-bit halves before converting: a high part of 1 and a low part of 5
            // give 4,294,967,301 bytes.
            count.bytes += double((uint64_t(e.nFileSizeHigh) << 32) | e.nFileSizeLow);
        }
    } while (FindNextFileA(h, &e));
    FindClose(h);
}

// Creates one folder and fills it. The parent must already exist, because CreateDirectoryA makes a
// single level, and an existing folder of that name counts as failure. The made counter runs on
// across calls, so sizes keep cycling through 0 to 4,095 over the whole tree: 100,000 files add up
// to 202,714,800 bytes.
bool MakeFiles(const std::string &folder, long &made) {
    if (!CreateDirectoryA(folder.c_str(), nullptr)) return false;
    for (int i = 0; i < kFilesPerFolder; i++) {
        std::string name = folder + "\\file" + std::to_string(i) + ".dat";
        HANDLE h = CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
        if (h == INVALID_HANDLE_VALUE) return false;
        // Sizes without data: the length is what the listing reports.
        SetFilePointer(h, LONG(made % 4096), nullptr, FILE_BEGIN);
        SetEndOfFile(h);
        CloseHandle(h);
        made++;
    }
    return true;
}

// Stops at the first failure and leaves what was already made for the caller to remove. Each group
// folder is filled before its leaves because they are created inside it.
bool MakeTree(const std::string &top) {
    if (!CreateDirectoryA(top.c_str(), nullptr)) return false;
    long made = 0;
    for (int g = 0; g < kGroups; g++) {
        std::string group = top + "\\group" + std::to_string(g);
        if (!MakeFiles(group, made)) return false;
        for (int l = 0; l < kLeavesPerGroup; l++)
            if (!MakeFiles(group + "\\leaf" + std::to_string(l), made)) return false;
    }
    return true;
}

// Deletes depth first, since RemoveDirectoryA only removes an empty folder. It copes with a
// half-built tree because it deletes whatever it finds and ignores failures.
void RemoveTree(const std::string &folder) {
    WIN32_FIND_DATAA e;
    HANDLE h = FindFirstFileA((folder + "\\*").c_str(), &e);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            std::string name = e.cFileName;
            if (name == "." || name == "..") continue;
            if (e.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(folder + "\\" + name);
            else
                DeleteFileA((folder + "\\" + name).c_str());
        } while (FindNextFileA(h, &e));
        // The search handle has to be closed before the folder is removed, as an open one keeps
        // the directory in use.
        FindClose(h);
    }
    RemoveDirectoryA(folder.c_str());
}

}  // namespace

int main(int argc, char **argv) {
    // Text that is not a number becomes 0 in atoi and is raised to 1, so at least one round is
    // counted.
    int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    zrk::Host host;
    if (!host.Load(zrk::ShippedPluginPath("ZRKDirectorySizePlugin"))) {
        std::fprintf(stderr, "cannot load the plug-in: %s\n", host.Error().c_str());
        return 1;
    }
    char temp[MAX_PATH];
    GetTempPathA(sizeof(temp), temp);
    // The process id keeps simultaneous runs apart. GetTempPathA ends its path with a backslash,
    // so none is added here.
    std::string top = std::string(temp) + "zrk-bench-directorysize-" + std::to_string(GetCurrentProcessId());
    std::printf("making %d files in %d folders under %s\n", kGroups * (kLeavesPerGroup + 1) * kFilesPerFolder,
                kGroups * (kLeavesPerGroup + 1), top.c_str());
    double made = Now();
    if (!MakeTree(top)) {
        // The error code is read before RemoveTree, whose own system calls would overwrite it.
        std::fprintf(stderr, "cannot make the tree (error %lu)\n", GetLastError());
        RemoveTree(top);
        return 1;
    }
    std::printf("tree made in %.1f s\n", Now() - made);

    REALfolderItem item = host.NewFolderItem(top);
    std::vector<double> plugin, bare;
    Count count;
    long scannedFiles = -1, scannedFolders = -1;
    double scannedBytes = -1;
    // Round 0 warms the caches and is not counted; the two sides alternate within every round.
    for (int round = 0; round <= rounds; round++) {
        double t0 = Now();
        REALobject result = host.CallExtension<REALobject>("folderitem", item, kCalculate, true, int32_t(1));
        double t1 = Now();
        // Without this reset the totals of earlier rounds would pile up and the final comparison
        // would fail.
        count = Count();
        Walk(top, count);
        double t2 = Now();
        if (!result) {
            std::fprintf(stderr, "the scan failed\n");
            break;
        }
        scannedFiles = host.GetInt(result, "FilesCount");
        scannedFolders = host.GetInt(result, "FolderCount");
        scannedBytes = host.GetDouble(result, "LogicalTotalSize");
        host.Release(result);
        if (round == 0) continue;
        plugin.push_back(t1 - t0);
        bare.push_back(t2 - t1);
    }
    host.Release(item);
    RemoveTree(top);
    // Nothing was timed if the scan failed in round 0 or 1; min_element and Median below need at
    // least one value.
    if (plugin.empty()) return 1;

    // Compares the totals of the last round. Byte sums this small are whole numbers that a double
    // holds exactly, so == is reliable.
    bool same = scannedFiles == count.files && scannedFolders == count.folders && scannedBytes == count.bytes;
    std::printf(
        "plug-in: %ld files, %ld folders, %.0f bytes; bare walk: %ld files, %ld folders, %.0f bytes%s\n",
        scannedFiles, scannedFolders, scannedBytes, count.files, count.folders, count.bytes,
        same ? "" : "  MISMATCH");
    double bestPlugin = *std::min_element(plugin.begin(), plugin.end());
    double bestBare = *std::min_element(bare.begin(), bare.end());
    std::printf("%d rounds, best: plug-in %.3f s, bare walk %.3f s, ratio %.3f\n", rounds, bestPlugin,
                bestBare, bestPlugin / bestBare);
    std::printf("%d rounds, median: plug-in %.3f s, bare walk %.3f s, ratio %.3f\n", rounds, Median(plugin),
                Median(bare), Median(plugin) / Median(bare));
    return same ? 0 : 1;
}
