// The script class DirectorySizeZRK, which holds the totals of the last scan, and the folderitem
// method that scans into a new one.
#include "directorysize.h"

namespace {

typedef DirectorySizeFields Fields;

constexpr uint32_t kClassFlags = 4;
constexpr uint32_t kPropertyFlags = 6;
constexpr uint32_t kMethodFlags = 4;

Fields *Block(REALobject instance);  // needs the class record, which follows the functions

void ReleaseDirectory(Fields *f) {
    REALfolderItem old = f->Directory;
    f->Directory = nullptr;
    if (old) REALUnlockObject(old);
}

void ClearTotals(Fields *f) {
    f->VisiblePhysicalDataForkSize = 0;
    f->VisibleLogicalDataForkSize = 0;
    f->VisiblePhysicalResourceForkSize = 0;
    f->VisibleLogicalResourceForkSize = 0;
    f->HiddenPhysicalDataForkSize = 0;
    f->HiddenLogicalDataForkSize = 0;
    f->HiddenPhysicalResourceForkSize = 0;
    f->HiddenLogicalResourceForkSize = 0;
    f->HiddenFilesCount = 0;
    f->HiddenFolderCount = 0;
    f->VisibleFilesCount = 0;
    f->VisibleFolderCount = 0;
}

// True when the scan ran to its end or was cancelled. `Directory` names `folder` afterwards even
// when the scan fails.
bool StartDirectoryScan(Fields *f, REALfolderItem folder, bool recursive, int32_t ticks) {
    f->Cancel = 0;
    f->YieldTicks = ticks;
    f->LastYieldTick = CurrentTick();
    ClearTotals(f);
    // Locked before the old one is dropped: the two may be the same item.
    if (folder) REALLockObject(folder);
    ReleaseDirectory(f);
    f->Directory = folder;

    if (!folder) return false;
    StringRef path(REALpathFromFolderItem(folder));
    if (!path) return false;
    if (ScanTree(f, recursive, path.get()) != 0) return false;
    // Physical sizes are the logical ones, published only for a scan that was not cut short.
    f->VisiblePhysicalDataForkSize = f->VisibleLogicalDataForkSize;
    f->HiddenPhysicalDataForkSize = f->HiddenLogicalDataForkSize;
    return true;
}

// Getter of a size field, or of a sum of them added in the listed order on every read.
template <double Fields::*... M> double SizeOf(REALobject instance) {
    if (!instance) return 0;
    Fields *f = Block(instance);
    return (... + (f->*M));
}

// Stores the one field; no total is stored anywhere.
template <double Fields::*M> void SetSize(REALobject instance, uint32_t, double value) {
    if (!instance) return;
    Block(instance)->*M = value;
}

// Sum of counters, wrapping like the 32-bit integers they are.
template <int32_t Fields::*... M> int32_t CountOf(REALobject instance) {
    if (!instance) return 0;
    Fields *f = Block(instance);
    uint32_t sum = 0;
    ((sum += uint32_t(f->*M)), ...);
    return int32_t(sum);
}

bool Update(REALobject instance, REALfolderItem folder, bool recursive, int32_t ticks) {
    if (!instance) return false;
    return StartDirectoryScan(Block(instance), folder, recursive, ticks);
}

// Also the destructor. The totals stay readable.
void Close(REALobject instance) {
    if (!instance) return;
    ReleaseDirectory(Block(instance));
}

#define SUM(type, ...) FN((type<__VA_ARGS__>))
#define SIZE_FIELD(field) \
    {nullptr, #field, "Double", kPropertyFlags, SUM(SizeOf, &Fields::field), SUM(SetSize, &Fields::field), 0, {}}
#define STANDARD(field, type) \
    {nullptr, #field, type, kPropertyFlags, kStandardAccessor, kStandardAccessor, offsetof(Fields, field), {}}

const REALproperty gProperties[] = {
    {nullptr, "PhysicalDataForkSize", "Double", kPropertyFlags,
     SUM(SizeOf, &Fields::VisiblePhysicalDataForkSize, &Fields::HiddenPhysicalDataForkSize), nullptr, 0, {}},
    {nullptr, "LogicalDataForkSize", "Double", kPropertyFlags,
     SUM(SizeOf, &Fields::VisibleLogicalDataForkSize, &Fields::HiddenLogicalDataForkSize), nullptr, 0, {}},
    {nullptr, "PhysicalResourceForkSize", "Double", kPropertyFlags,
     SUM(SizeOf, &Fields::VisiblePhysicalResourceForkSize, &Fields::HiddenPhysicalResourceForkSize), nullptr, 0, {}},
    {nullptr, "LogicalResourceForkSize", "Double", kPropertyFlags,
     SUM(SizeOf, &Fields::VisibleLogicalResourceForkSize, &Fields::HiddenLogicalResourceForkSize), nullptr, 0, {}},
    {nullptr, "PhysicalTotalSize", "Double", kPropertyFlags,
     SUM(SizeOf, &Fields::VisiblePhysicalResourceForkSize, &Fields::HiddenPhysicalResourceForkSize,
         &Fields::VisiblePhysicalDataForkSize, &Fields::HiddenPhysicalDataForkSize), nullptr, 0, {}},
    {nullptr, "LogicalTotalSize", "Double", kPropertyFlags,
     SUM(SizeOf, &Fields::VisibleLogicalResourceForkSize, &Fields::HiddenLogicalResourceForkSize,
         &Fields::VisibleLogicalDataForkSize, &Fields::HiddenLogicalDataForkSize), nullptr, 0, {}},
    SIZE_FIELD(HiddenPhysicalDataForkSize),
    SIZE_FIELD(HiddenLogicalDataForkSize),
    SIZE_FIELD(HiddenPhysicalResourceForkSize),
    SIZE_FIELD(HiddenLogicalResourceForkSize),
    {nullptr, "HiddenPhysicalTotalSize", "Double", kPropertyFlags,
     SUM(SizeOf, &Fields::HiddenPhysicalResourceForkSize, &Fields::HiddenPhysicalDataForkSize), nullptr, 0, {}},
    {nullptr, "HiddenLogicalTotalSize", "Double", kPropertyFlags,
     SUM(SizeOf, &Fields::HiddenLogicalResourceForkSize, &Fields::HiddenLogicalDataForkSize), nullptr, 0, {}},
    SIZE_FIELD(VisiblePhysicalDataForkSize),
    SIZE_FIELD(VisibleLogicalDataForkSize),
    SIZE_FIELD(VisiblePhysicalResourceForkSize),
    SIZE_FIELD(VisibleLogicalResourceForkSize),
    {nullptr, "VisiblePhysicalTotalSize", "Double", kPropertyFlags,
     SUM(SizeOf, &Fields::VisiblePhysicalResourceForkSize, &Fields::VisiblePhysicalDataForkSize), nullptr, 0, {}},
    {nullptr, "VisibleLogicalTotalSize", "Double", kPropertyFlags,
     SUM(SizeOf, &Fields::VisibleLogicalResourceForkSize, &Fields::VisibleLogicalDataForkSize), nullptr, 0, {}},
    STANDARD(Directory, "Folderitem"),
    {nullptr, "FolderCount", "Integer", kPropertyFlags,
     SUM(CountOf, &Fields::HiddenFolderCount, &Fields::VisibleFolderCount), nullptr, 0, {}},
    {nullptr, "ItemCount", "Integer", kPropertyFlags,
     SUM(CountOf, &Fields::HiddenFilesCount, &Fields::VisibleFilesCount, &Fields::HiddenFolderCount,
         &Fields::VisibleFolderCount), nullptr, 0, {}},
    {nullptr, "FilesCount", "Integer", kPropertyFlags,
     SUM(CountOf, &Fields::HiddenFilesCount, &Fields::VisibleFilesCount), nullptr, 0, {}},
    STANDARD(Cancel, "Boolean"),
    STANDARD(HiddenFolderCount, "Integer"),
    {nullptr, "HiddenItemCount", "Integer", kPropertyFlags,
     SUM(CountOf, &Fields::HiddenFilesCount, &Fields::HiddenFolderCount), nullptr, 0, {}},
    STANDARD(HiddenFilesCount, "Integer"),
    STANDARD(VisibleFolderCount, "Integer"),
    {nullptr, "VisibleItemCount", "Integer", kPropertyFlags,
     SUM(CountOf, &Fields::VisibleFilesCount, &Fields::VisibleFolderCount), nullptr, 0, {}},
    STANDARD(VisibleFilesCount, "Integer"),
    STANDARD(IgnoreHiddenFolderContent, "Boolean"),
};

#undef SUM
#undef SIZE_FIELD
#undef STANDARD

const REALmethodDefinition gMethods[] = {
    {FN(Update), nullptr, "Update(folder as folderitem, recursive as boolean, ticks as integer) as boolean",
     kMethodFlags},
    {FN(Close), nullptr, "Close", kMethodFlags},
};

REALclassDefinition gDirectorySizeClass = {
    kInterfaceVersion, "DirectorySizeZRK", nullptr, sizeof(Fields), 0, nullptr, FN(Close),
    gProperties, sizeof(gProperties) / sizeof(gProperties[0]),
    gMethods, sizeof(gMethods) / sizeof(gMethods[0]), {}, kClassFlags, {},
};

Fields *Block(REALobject instance) { return InstanceData<Fields>(gDirectorySizeClass, instance); }

// A failed scan yields no object.
REALobject CalculateDirectorySizeZRK(REALfolderItem item, bool recursive, int32_t ticks) {
    ObjectRef result(PluginNewInstance("DirectorySizeZRK"));
    if (!result) return nullptr;
    if (!StartDirectoryScan(Block(result.get()), item, recursive, ticks)) return nullptr;
    return result.release();
}

const REALmethodDefinition gFolderItemMethods[] = {
    {FN(CalculateDirectorySizeZRK), nullptr,
     "CalculateDirectorySizeZRK(recursive as boolean, ticks as integer) as DirectorySizeZRK", kMethodFlags},
};

REALclassDefinition gFolderItemExtension = {
    kInterfaceVersion, "folderitem", nullptr, 0, 0, nullptr, nullptr, nullptr, 0,
    gFolderItemMethods, sizeof(gFolderItemMethods) / sizeof(gFolderItemMethods[0]), {}, kClassFlags, {},
};

}  // namespace

void RegisterLibrary() {
    PluginRegisterClass(&gDirectorySizeClass);
    PluginRegisterClassExtension(&gFolderItemExtension);
}
