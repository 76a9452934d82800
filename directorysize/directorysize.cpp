// The script class DirectorySizeZRK, which holds the totals of the last scan, and the folderitem
// method that scans into a new one.
#include "directorysize.h"

namespace {

typedef DirectorySizeFields Fields;

constexpr uint32_t kClassFlags = 4;
constexpr uint32_t kPropertyFlags = 6;
constexpr uint32_t kMethodFlags = 4;

Fields *Block(REALobject instance);  // needs the class record, which follows the functions

// The field is emptied before the unlock, so anything the unlock sets off finds null rather than
// an item on its way out. A second call finds null and does nothing, so each lock is dropped once.
void ReleaseDirectory(Fields *f) {
    REALfolderItem old = f->Directory;
    f->Directory = nullptr;
    if (old) REALUnlockObject(old);
}

// Resets the eight stored sizes and four counters only. IgnoreHiddenFolderContent is left alone,
// so a script's setting survives from one Update to the next. A new stored total has to be added
// here, or it would carry over between scans.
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
    // A Cancel set before the scan is wiped here, so only one set while the scan is running can
    // count.
    f->Cancel = 0;
    f->YieldTicks = ticks;
    // Starting from the current tick keeps the time since an earlier scan out of this one's yield
    // interval.
    f->LastYieldTick = CurrentTick();
    ClearTotals(f);
    // Locked before the old one is dropped: the two may be the same item.
    if (folder) REALLockObject(folder);
    // The lock just taken now belongs to the field and is given back by the next ReleaseDirectory,
    // from another scan or from Close.
    ReleaseDirectory(f);
    f->Directory = folder;

    // By now a null folder has already cleared the totals and dropped the previous Directory, so
    // the failed call does not leave old results behind.
    if (!folder) return false;
    // A nonzero result leaves before the physical sizes are copied. Whatever the scan had already
    // written to the fields is not cleared, so after a false return the totals should not be read
    // as complete.
    if (ScanTree(f, recursive, folder) != 0) return false;
    // Physical sizes are the logical ones, published only for a scan that was not cut short.
    f->VisiblePhysicalDataForkSize = f->VisibleLogicalDataForkSize;
    f->HiddenPhysicalDataForkSize = f->HiddenLogicalDataForkSize;
    return true;
}

// Getter of a size field, or of a sum of them added in the listed order on every read.
template <double Fields::*...M> double SizeOf(REALobject instance) {
    // A null instance reads as 0, since Block needs a real one.
    if (!instance) return 0;
    Fields *f = Block(instance);
    // The fold adds from the left: four fields a, b, c, d give ((a + b) + c) + d. Double addition
    // can round differently in another order, so reordering the list may change the last digits.
    // At least one field must be listed, as an empty `+` fold does not compile.
    return (... + (f->*M));
}

// Stores the one field; no total is stored anywhere.
template <double Fields::*M> void SetSize(REALobject instance, uint32_t, double value) {
    // The unnamed second argument is ignored. Sums are worked out when read, so a value stored
    // here shows up in every total that lists the field, without further updating.
    if (!instance) return;
    Block(instance)->*M = value;
}

// Sum of counters, wrapping like the 32-bit integers they are.
template <int32_t Fields::*...M> int32_t CountOf(REALobject instance) {
    if (!instance) return 0;
    Fields *f = Block(instance);
    // The adding is done unsigned because signed overflow is undefined in C++. 2147483647 + 1
    // becomes 2147483648 here and comes back as -2147483648.
    uint32_t sum = 0;
    ((sum += uint32_t(f->*M)), ...);
    return int32_t(sum);
}

// Rescans into the same object, replacing its totals, where CalculateDirectorySizeZRK makes a new
// one. A null instance returns false, just like a failed scan.
bool Update(REALobject instance, REALfolderItem folder, bool recursive, int32_t ticks) {
    if (!instance) return false;
    return StartDirectoryScan(Block(instance), folder, recursive, ticks);
}

// Also the destructor. The totals stay readable.
void Close(REALobject instance) {
    // Scripts can call this and the destructor runs it again, which is harmless because
    // ReleaseDirectory leaves null behind. A closed object can still be filled again by Update.
    if (!instance) return;
    ReleaseDirectory(Block(instance));
}

// The property records: each with the host's flag word of this library.
REALproperty Standard(const char *name, const char *type, size_t offset) {
    // Nothing checks that the field at `offset` really has the type named in `type`, so the two
    // must be kept in step by hand.
    return WithFlags(kPropertyFlags, StandardProperty(name, type, offset));
}
// No setter is passed, unlike in SizeField, because a sum has no single field to store into. The
// getter arrives as an untyped pointer, so "Double" must go with SizeOf and "Integer" with
// CountOf.
REALproperty Total(const char *name, const char *type, const void *getter) {
    return WithFlags(kPropertyFlags, ComputedProperty(name, type, getter));
}
template <double Fields::*M> REALproperty SizeField(const char *name) {
    return WithFlags(kPropertyFlags, ComputedProperty(name, "Double", FN((SizeOf<M>)), FN((SetSize<M>))));
}

// Stored counters and flags are exposed by offset, stored sizes through a getter and setter, and
// sums through a getter alone. The doubled parentheses after FN keep the commas between template
// arguments from splitting the macro's argument.
const REALproperty kDirectorySizeProperties[] = {
    Total("PhysicalDataForkSize", "Double",
          FN((SizeOf<&Fields::VisiblePhysicalDataForkSize, &Fields::HiddenPhysicalDataForkSize>))),
    Total("LogicalDataForkSize", "Double",
          FN((SizeOf<&Fields::VisibleLogicalDataForkSize, &Fields::HiddenLogicalDataForkSize>))),
    Total("PhysicalResourceForkSize", "Double",
          FN((SizeOf<&Fields::VisiblePhysicalResourceForkSize, &Fields::HiddenPhysicalResourceForkSize>))),
    Total("LogicalResourceForkSize", "Double",
          FN((SizeOf<&Fields::VisibleLogicalResourceForkSize, &Fields::HiddenLogicalResourceForkSize>))),
    Total("PhysicalTotalSize", "Double",
          FN((SizeOf<&Fields::VisiblePhysicalResourceForkSize, &Fields::HiddenPhysicalResourceForkSize,
                     &Fields::VisiblePhysicalDataForkSize, &Fields::HiddenPhysicalDataForkSize>))),
    Total("LogicalTotalSize", "Double",
          FN((SizeOf<&Fields::VisibleLogicalResourceForkSize, &Fields::HiddenLogicalResourceForkSize,
                     &Fields::VisibleLogicalDataForkSize, &Fields::HiddenLogicalDataForkSize>))),
    SizeField<&Fields::HiddenPhysicalDataForkSize>("HiddenPhysicalDataForkSize"),
    SizeField<&Fields::HiddenLogicalDataForkSize>("HiddenLogicalDataForkSize"),
    SizeField<&Fields::HiddenPhysicalResourceForkSize>("HiddenPhysicalResourceForkSize"),
    SizeField<&Fields::HiddenLogicalResourceForkSize>("HiddenLogicalResourceForkSize"),
    Total("HiddenPhysicalTotalSize", "Double",
          FN((SizeOf<&Fields::HiddenPhysicalResourceForkSize, &Fields::HiddenPhysicalDataForkSize>))),
    Total("HiddenLogicalTotalSize", "Double",
          FN((SizeOf<&Fields::HiddenLogicalResourceForkSize, &Fields::HiddenLogicalDataForkSize>))),
    SizeField<&Fields::VisiblePhysicalDataForkSize>("VisiblePhysicalDataForkSize"),
    SizeField<&Fields::VisibleLogicalDataForkSize>("VisibleLogicalDataForkSize"),
    SizeField<&Fields::VisiblePhysicalResourceForkSize>("VisiblePhysicalResourceForkSize"),
    SizeField<&Fields::VisibleLogicalResourceForkSize>("VisibleLogicalResourceForkSize"),
    Total("VisiblePhysicalTotalSize", "Double",
          FN((SizeOf<&Fields::VisiblePhysicalResourceForkSize, &Fields::VisiblePhysicalDataForkSize>))),
    Total("VisibleLogicalTotalSize", "Double",
          FN((SizeOf<&Fields::VisibleLogicalResourceForkSize, &Fields::VisibleLogicalDataForkSize>))),
    Standard("Directory", "Folderitem", offsetof(Fields, Directory)),
    Total("FolderCount", "Integer", FN((CountOf<&Fields::HiddenFolderCount, &Fields::VisibleFolderCount>))),
    Total("ItemCount", "Integer",
          FN((CountOf<&Fields::HiddenFilesCount, &Fields::VisibleFilesCount, &Fields::HiddenFolderCount,
                      &Fields::VisibleFolderCount>))),
    Total("FilesCount", "Integer", FN((CountOf<&Fields::HiddenFilesCount, &Fields::VisibleFilesCount>))),
    Standard("Cancel", "Boolean", offsetof(Fields, Cancel)),
    Standard("HiddenFolderCount", "Integer", offsetof(Fields, HiddenFolderCount)),
    Total("HiddenItemCount", "Integer", FN((CountOf<&Fields::HiddenFilesCount, &Fields::HiddenFolderCount>))),
    Standard("HiddenFilesCount", "Integer", offsetof(Fields, HiddenFilesCount)),
    Standard("VisibleFolderCount", "Integer", offsetof(Fields, VisibleFolderCount)),
    Total("VisibleItemCount", "Integer",
          FN((CountOf<&Fields::VisibleFilesCount, &Fields::VisibleFolderCount>))),
    Standard("VisibleFilesCount", "Integer", offsetof(Fields, VisibleFilesCount)),
    Standard("IgnoreHiddenFolderContent", "Boolean", offsetof(Fields, IgnoreHiddenFolderContent)),
};

// The declaration strings leave out the instance, which the C++ functions take first. The
// remaining parameters must match in order and type, so change a signature and its string
// together.
const REALmethodDefinition kDirectorySizeMethods[] = {
    {FN(Update), nullptr, "Update(folder as folderitem, recursive as boolean, ticks as integer) as boolean",
     kMethodFlags},
    {FN(Close), nullptr, "Close", kMethodFlags},
};

// sizeof(Fields) sets the size of the instance data, and Block uses this same record to find it.
// With Close as the destructor, an object dropped without an explicit Close still unlocks its
// Directory.
REALclassDefinition gDirectorySizeClass =
    ClassRecord("DirectorySizeZRK", sizeof(Fields), kDirectorySizeProperties, kDirectorySizeMethods)
        .Destructor(FN(Close))
        .Flags(kClassFlags);

// There is no null check here, so each caller tests its instance first.
Fields *Block(REALobject instance) { return InstanceData<Fields>(gDirectorySizeClass, instance); }

// A failed scan yields no object.
REALobject CalculateDirectorySizeZRK(REALfolderItem item, bool recursive, int32_t ticks) {
    // The class is looked up by name, so this string must equal the one in gDirectorySizeClass;
    // Block then reads the new object through that record.
    ObjectRef result(PluginNewInstance("DirectorySizeZRK"));
    if (!result) return nullptr;
    if (!StartDirectoryScan(Block(result.get()), item, recursive, ticks)) return nullptr;
    // Ownership passes to the caller only here, after the scan has succeeded. A cancelled scan
    // counts as success and also returns its object.
    return result.release();
}

// The folderitem the method is called on arrives as `item`, so the declaration lists only the
// other two parameters.
const REALmethodDefinition kFolderItemMethods[] = {
    {FN(CalculateDirectorySizeZRK), nullptr,
     "CalculateDirectorySizeZRK(recursive as boolean, ticks as integer) as DirectorySizeZRK", kMethodFlags},
};

REALclassDefinition gFolderItemExtension =
    ExtensionRecord("folderitem", kFolderItemMethods).Flags(kClassFlags);

}  // namespace

// The folderitem method creates its result by class name, so this class has to be registered
// before a script calls that method.
void RegisterDirectorySizeClass() { PluginRegisterClass(&gDirectorySizeClass); }

void RegisterFolderItemMethods() { PluginRegisterClassExtension(&gFolderItemExtension); }
