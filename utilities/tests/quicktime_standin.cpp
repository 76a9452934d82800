// A stand-in for QuickTime for Windows' client library, for the tests only: the three routines the
// plug-in binds by name, with file specifications that really round-trip, and counters to read.
#include "quicktime_standin.h"

#include <windows.h>

#include <cstring>

namespace {

// The file specification as QuickTime lays it out: volume, parent folder, length-prefixed name.
#pragma pack(push, 2)
struct FSSpec {
    short vRefNum;
    long parID;
    unsigned char name[256];
};
#pragma pack(pop)
static_assert(sizeof(FSSpec) == 262, "QuickTime's file specification is 262 bytes");

constexpr short kNoErr = 0, kFileNotFound = -43, kBadName = -37;

// Folders seen so far; a specification's parent folder number is an index into this table.
char gFolders[64][1024];
int gFolderCount = 0;

}  // namespace

extern "C" {

static StandInCounters gCounters;

StandInCounters *StandInCalls() { return &gCounters; }

void MoviesTask(void *, long) { gCounters.moviesTask++; }

short NativePathNameToFSSpec(char *path, FSSpec *spec, long) {
    gCounters.toFSSpec++;
    std::strncpy(gCounters.lastPath, path ? path : "", sizeof gCounters.lastPath - 1);
    const char *slash = path ? std::strrchr(path, '\\') : nullptr;
    if (!slash || !slash[1]) return kFileNotFound;
    size_t folderLength = size_t(slash - path), nameLength = std::strlen(slash + 1);
    if (folderLength >= sizeof gFolders[0] || nameLength > 255) return kBadName;
    int folder = 0;
    while (folder < gFolderCount && !(std::strlen(gFolders[folder]) == folderLength &&
                                      std::strncmp(gFolders[folder], path, folderLength) == 0))
        folder++;
    if (folder == gFolderCount) {
        if (gFolderCount == 64) return kBadName;
        std::memcpy(gFolders[folder], path, folderLength);
        gFolders[folder][folderLength] = 0;
        gFolderCount++;
    }
    std::memset(spec, 0, sizeof *spec);
    spec->vRefNum = -1;
    spec->parID = folder + 1;
    spec->name[0] = (unsigned char)nameLength;
    std::memcpy(spec->name + 1, slash + 1, nameLength);
    return kNoErr;
}

short FSSpecToNativePathName(const FSSpec *spec, char *out, long outLength, long) {
    gCounters.fromFSSpec++;
    gCounters.lastSpec = spec;
    if (spec->vRefNum != -1 || spec->parID < 1 || spec->parID > gFolderCount) return kFileNotFound;
    const char *folder = gFolders[spec->parID - 1];
    size_t folderLength = std::strlen(folder), nameLength = spec->name[0];
    if (folderLength + 1 + nameLength + 1 > size_t(outLength)) return kBadName;
    std::memcpy(out, folder, folderLength);
    out[folderLength] = '\\';
    std::memcpy(out + folderLength + 1, spec->name + 1, nameLength);
    out[folderLength + 1 + nameLength] = 0;
    return kNoErr;
}

}  // extern "C"
