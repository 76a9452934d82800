// A second small plug-in for the frame's tests: the helpers that keep paths to files (a path from
// a folder item, device names, disk-file handles), each reached through one global or method.
#include "records.h"

namespace {

REALstring PathOf(REALfolderItem item) { return SystemPathFromFolderItem(item).release(); }
REALstring RawPathOf(REALfolderItem item) { return PathFromFolderItem(item).release(); }

// 1: a path; 0: none; -1: a path that names no file. Both helpers must agree (99 when not).
int32_t PathStatus(REALfolderItem item) {
    bool raw = true, system = true;
    StringRef a(PathFromFolderItem(item, &raw)), b(SystemPathFromFolderItem(item, &system));
    if (bool(a) != bool(b) || raw != system) return 99;
    return a ? 1 : raw ? -1 : 0;
}

const REALmethodDefinition folderMethods[] = {
    {FN(PathOf), nullptr, "FilePathZRK as String", 0},
    {FN(RawPathOf), nullptr, "FileRawPathZRK as String", 0},
    {FN(PathStatus), nullptr, "FilePathStatusZRK as Integer", 0},
};
REALclassDefinition folderExtension = ExtensionRecord("folderitem", folderMethods);

// The 8-bit reading takes the string's bytes, the wide one its UTF-16 form.
bool Device(REALstring path, bool wide) {
    if (!wide) return NamesDevice(reinterpret_cast<const char *>(StringText(path)));
    GlobalBlock w = WidePathFromString(path);
    return w && NamesDevice(w.as<WCHAR>());
}

int32_t KeepDisk(int32_t handle) {
    return int32_t(uintptr_t(KeepDiskFile(reinterpret_cast<HANDLE>(uintptr_t(uint32_t(handle))))));
}

const REALmethodDefinition globals[] = {
    {FN(Device), nullptr, "FileDeviceZRK(path as String, wide as Boolean) as Boolean", 0},
    {FN(KeepDisk), nullptr, "FileKeepDiskZRK(handle as Integer) as Integer", 0},
};

}  // namespace

void RegisterLibrary() {
    PluginRegisterClassExtension(&folderExtension);
    RegisterGlobals(globals);
}

void *LibrarySystemTable() { return nullptr; }
