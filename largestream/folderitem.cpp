// The folderitem methods: streams opened or created over files, and the size and attribute
// queries of a file.
#include "largestream.h"

namespace {

// Every open names the file or pipe it gets by the identification level only: the server of a
// named pipe given as a path may learn who the host's user is, but cannot act as that user.
constexpr DWORD kOpenSecurity = SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION;

struct OpenMode {
    DWORD access, share, disposition, attributes;
    bool canWrite;
    bool throughHelper;  // the wide open goes through CreateFileWide
};

// The streams are about files: what opened as a device, a pipe or a console is closed again and
// answers like a missing file (a serial port would block a read until data came).
REALobject StreamOver(HANDLE file, bool canWrite) {
    file = KeepDiskFile(file);
    if (!file || file == INVALID_HANDLE_VALUE) return nullptr;
    REALobject stream = NewFileStream(file, canWrite);
    if (!stream) CloseHandle(file);
    return stream;
}

// The wide open, or nullptr when it cannot be tried: no wide path, no wide open function, or
// one that only answers that it is not implemented (Windows 98 and ME export it so). Any other
// failure is the file's answer and gives INVALID_HANDLE_VALUE.
HANDLE OpenWide(REALstring path, const OpenMode &m) {
    GlobalBlock wide = WidePathFromString(path);
    if (!wide) return nullptr;
    const WCHAR *name = wide.as<WCHAR>();
    // A device name is not opened at all: the open alone changes a serial port's control lines.
    if (NamesDevice(name)) return INVALID_HANDLE_VALUE;
    DWORD flags = m.attributes | kOpenSecurity;
    SetLastError(0);
    HANDLE file =
        m.throughHelper
            ? gSystem.createFileWide(name, m.access, m.share, nullptr, m.disposition, flags, nullptr)
            : gSystem.createFileW(name, m.access, m.share, nullptr, m.disposition, flags, nullptr);
    if (file == INVALID_HANDLE_VALUE && GetLastError() == ERROR_CALL_NOT_IMPLEMENTED) return nullptr;
    return file;
}

// The 8-bit open, over the path in the system's encoding: the host's own text names another file
// wherever the host's paths are not in the ANSI code page.
HANDLE OpenAnsi(REALfolderItem item, const OpenMode &m) {
    StringRef path(SystemPathFromFolderItem(item));
    if (!path) return INVALID_HANDLE_VALUE;
    return gSystem.createFileA(path.text(), m.access, m.share, nullptr, m.disposition,
                               m.attributes | kOpenSecurity, nullptr);
}

// The wide open first. The 8-bit one is tried only when the wide open could not be tried at
// all: after a refusal its text could name another file, one with no exact 8-bit form (and a
// create would empty that one).
REALobject OpenStream(REALfolderItem item, const OpenMode &m) {
    if (!item) return nullptr;
    StringRef path(PathFromFolderItem(item));
    if (!path) return nullptr;
    HANDLE file = OpenWide(path.get(), m);
    if (!file) file = OpenAnsi(item, m);
    return StreamOver(file, m.canWrite);
}

// Only the low byte of a Boolean argument counts. A reader shares the file with other readers;
// a writer shares it with nobody.
REALobject OpenAsLargeBinaryStream(REALfolderItem item, uint32_t write) {
    bool canWrite = (write & 0xFF) != 0;
    OpenMode m = {canWrite ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ,
                  canWrite ? 0u : DWORD(FILE_SHARE_READ),
                  OPEN_EXISTING,
                  0,
                  canWrite,
                  false};
    return OpenStream(item, m);
}

// The Mac file type and creator have no meaning here.
REALobject CreateLargeBinaryStream(REALfolderItem item, REALstring, REALstring) {
    OpenMode m = {GENERIC_READ | GENERIC_WRITE, 0, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, true, true};
    return OpenStream(item, m);
}

// Data fork, logical and physical sizes alike: the size the directory entry gives. Asked of the
// path itself, not of a search: a name with wildcards in it names no file and answers 0.
double FileLength(REALfolderItem item) {
    StringRef path(SystemPathFromFolderItem(item));
    if (!path) return 0.0;
    WIN32_FILE_ATTRIBUTE_DATA found;
    if (!GetFileAttributesExA(path.text(), GetFileExInfoStandard, &found)) return 0.0;
    return double(Int64From(found.nFileSizeHigh, found.nFileSizeLow));
}

// A low part of 0xFFFFFFFF is a failure only with a last error: a compressed size of
// 4 GiB - 1 has the same low part, hence the reset before the call. A device is not asked: the
// system opens the path, and the open alone changes a serial port's control lines.
double CompressedFileLength(REALfolderItem item) {
    StringRef path(SystemPathFromFolderItem(item));
    if (!path) return 0.0;
    DWORD high = 0;
    SetLastError(0);
    DWORD low = gSystem.getCompressedFileSizeA(path.text(), &high);
    if (low == INVALID_FILE_SIZE && GetLastError() != 0) return 0.0;
    return double(Int64From(high, low));
}

bool HasAttribute(REALfolderItem item, DWORD mask) {
    StringRef path(SystemPathFromFolderItem(item));
    if (!path) return false;
    DWORD attributes = gSystem.getFileAttributesA(path.text());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & mask) != 0;
}

bool IsCompressedFile(REALfolderItem item) { return HasAttribute(item, FILE_ATTRIBUTE_COMPRESSED); }
bool IsEncryptedFile(REALfolderItem item) { return HasAttribute(item, FILE_ATTRIBUTE_ENCRYPTED); }

// Files have no resource fork on this system, and the data fork is the file itself.
double ResourceForkLength(REALfolderItem) { return 0.0; }

const REALmethodDefinition kFolderItemMethods[] = {
    {FN(FileLength), nullptr, "PhysicalFileDataLengthZRK as double", kMethodFlags},
    {FN(FileLength), nullptr, "LogicalFileDataLengthZRK as double", kMethodFlags},
    {FN(ResourceForkLength), nullptr, "PhysicalFileResLengthZRK as double", kMethodFlags},
    {FN(ResourceForkLength), nullptr, "LogicalFileResLengthZRK as double", kMethodFlags},
    {FN(FileLength), nullptr, "PhysicalFileTotalLengthZRK as double", kMethodFlags},
    {FN(FileLength), nullptr, "LogicalFileTotalLengthZRK as double", kMethodFlags},
    {FN(OpenAsLargeBinaryStream), nullptr,
     "OpenAsLargeBinaryStreamZRK(write as Boolean) as LargeBinaryStreamZRK", kMethodFlags},
    {FN(CreateLargeBinaryStream), nullptr,
     "CreateLargeBinaryStreamZRK(MacType as string, MacCreator as string) as LargeBinaryStreamZRK",
     kMethodFlags},
    {FN(IsCompressedFile), nullptr, "IsCompressedFileZRK as boolean", kMethodFlags},
    {FN(IsEncryptedFile), nullptr, "IsEncryptedFileZRK as boolean", kMethodFlags},
    {FN(CompressedFileLength), nullptr, "CompressedFileLengthZRK as double", kMethodFlags},
    {FN(NoObject), nullptr, "OpenAsResStreamZRK(write as Boolean) as ResStreamZRK", kMethodFlags},
    {FN(NoObject), nullptr, "CreateResStreamZRK(MacType as string, MacCreator as string) as ResStreamZRK",
     kMethodFlags},
    {FN(Nothing), nullptr, "DeleteResourceForkZRK", kMethodFlags},
    {FN(Nothing), nullptr, "DeleteDataForkZRK", kMethodFlags},
};

REALclassDefinition gFolderItemExtension =
    ExtensionRecord("folderitem", kFolderItemMethods).Flags(kClassFlags);

}  // namespace

void RegisterFolderItemMethods() { PluginRegisterClassExtension(&gFolderItemExtension); }
