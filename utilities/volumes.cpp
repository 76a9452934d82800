// Folder-item queries: volume sizes, the exclusive-open test, QuickTime file specifications, and
// the Mac-only file references that answer nothing here.
#include "system.h"
#include "utilities.h"

#include <string>

namespace {

// QuickTime's file specification: volume, parent folder and a name of up to 255 bytes.
constexpr int32_t kFSSpecSize = 262;
constexpr long kNativePathLength = 1024;

// The item's own path is asked about, whatever it names: it is not cut down to the volume root.
// A device has no volume size, and is not asked: the system opens the path, and the open alone
// changes a serial port's control lines.
bool DiskSpace(REALfolderItem item, bool freeSpace, uint64_t &bytes) {
    StringRef path(SystemPathFromFolderItem(item));
    if (!path) return false;
    ULARGE_INTEGER available, total, totalFree;
    if (!gSystem.getDiskFreeSpaceExA(path.text(), &available, &total, &totalFree)) return false;
    bytes = freeSpace ? totalFree.QuadPart : total.QuadPart;
    return true;
}

// KiB counts keep only their low 32 bits: 2 TiB and more wrap.
int32_t SpaceInKB(REALfolderItem item, bool freeSpace) {
    uint64_t bytes = 0;
    if (!DiskSpace(item, freeSpace, bytes)) return -1;
    return int32_t(uint32_t(bytes >> 10));
}

double SpaceInBytes(REALfolderItem item, bool freeSpace) {
    uint64_t bytes = 0;
    if (!DiskSpace(item, freeSpace, bytes)) return -1.0;
    return double(bytes);
}

int32_t VolumeSizeKB(REALfolderItem item) { return SpaceInKB(item, false); }
double VolumeSize(REALfolderItem item) { return SpaceInBytes(item, false); }
int32_t VolumeFreeSizeKB(REALfolderItem item) { return SpaceInKB(item, true); }
double VolumeFreeSize(REALfolderItem item) { return SpaceInBytes(item, true); }

REALmemoryBlock FSSpecOf(REALfolderItem item) {
    if (!item) return nullptr;
    // QuickTime takes the path as writable text: it gets a copy, not the host's buffer.
    std::string path;
    bool namesNoFile = false;
    {
        StringRef hostPath(SystemPathFromFolderItem(item, &namesNoFile));
        path.assign(hostPath.text(), size_t(hostPath.length()));
    }
    if (namesNoFile) return nullptr;
    unsigned char spec[kFSSpecSize] = {};
    if (gSystem.nativePathNameToFSSpec(&path[0], spec, 0) != 0) return nullptr;
    return MemoryBlockFromBytes(spec, kFSSpecSize);
}

// True for anything that stops an exclusive read-write open: held open elsewhere, missing,
// read-only, a folder, or not writable by this user. A path that names no file, or names a
// device, answers as a missing file: a device is never opened (a serial port's control lines
// would change), and what opens as anything but a disk file is closed at once. The open names
// the caller at the identification level only: a pipe's server cannot act as the user.
bool IsDataForkOpenReadWrite(REALfolderItem item) {
    bool namesNoFile = false;
    StringRef path(SystemPathFromFolderItem(item, &namesNoFile));
    if (!path) return namesNoFile;
    SetLastError(0);
    HANDLE h = gSystem.createFileA(path.text(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                   SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION, nullptr);
    DWORD error = GetLastError();
    if (h == INVALID_HANDLE_VALUE) return error != 0;
    if (KeepDiskFile(h) == INVALID_HANDLE_VALUE) return true;
    CloseHandle(h);
    return false;
}

const REALmethodDefinition kFolderItemMethods[] = {
    {FN(VolumeSizeKB), nullptr, "VolumeSizeKBZRK as Integer", 0},
    {FN(VolumeSize), nullptr, "VolumeSizeZRK as Double", 0},
    {FN(VolumeFreeSizeKB), nullptr, "VolumeFreeSizeKBZRK as Integer", 0},
    {FN(VolumeFreeSize), nullptr, "VolumeFreeSizeZRK as Double", 0},
    {FN(FSSpecOf), nullptr, "FSSpecZRK as memoryblock", 0},
    // The Mac-only file references are nil, a volume flush answers -1.
    {FN(NoObject), nullptr, "FSRefZRK as memoryblock", 0},
    {FN(NoObject), nullptr, "FSRefNameZRK(byref name as string) as memoryblock", 0},
    {FN(MinusOne), nullptr, "FlushVolumeZRK as integer", 0},
    {FN(IsDataForkOpenReadWrite), nullptr, "IsFileDataForkOpenReadWriteZRK as boolean", 0},
    // Files have no resource fork here.
    {FN(AlwaysFalse), nullptr, "IsFileResourceForkOpenReadWriteZRK as boolean", 0},
};

// A block that records a size too small for a file specification is refused rather than read
// past its end; a block of unknown size (-1) is taken to hold one.
REALfolderItem NewFolderItemFSSpec(REALmemoryBlock fsspec) {
    if (!fsspec) return nullptr;
    const void *spec = memoryBlockGetPtr(fsspec);
    if (!spec) return nullptr;
    int32_t size = memoryBlockGetSize(fsspec);
    if (size >= 0 && size < kFSSpecSize) return nullptr;
    GlobalBlock block{kNativePathLength};
    char *path = block.as<char>();
    if (!path || gSystem.fsSpecToNativePathName(spec, path, kNativePathLength, 0) != 0) return nullptr;
    path[kNativePathLength - 1] = 0;
    return FolderItemFromPath(path);
}

REALfolderItem NewFolderItemFSRef(REALmemoryBlock) { return nullptr; }
REALfolderItem NewFolderItemFSRefName(REALmemoryBlock, REALstring) { return nullptr; }

const REALmethodDefinition kFileSpecGlobals[] = {
    {FN(NewFolderItemFSSpec), nullptr, "NewFolderItemFSSpecZRK(fsspec as memoryblock) as FolderItem", 0},
    {FN(NewFolderItemFSRef), nullptr, "NewFolderItemFSRefZRK(fsref as memoryblock) as FolderItem", 0},
    {FN(NewFolderItemFSRefName), nullptr,
     "NewFolderItemFSRefNameZRK(fsref as memoryblock,name as string) as FolderItem", 0},
};

}  // namespace

REALclassDefinition gFolderItemExtension = ExtensionRecord("folderitem", kFolderItemMethods);

void RegisterFileSpecGlobals() { RegisterGlobals(kFileSpecGlobals); }
