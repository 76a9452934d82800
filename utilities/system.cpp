// The library's system table, filled with the real calls, and the run-time binding of QuickTime.
#include "utilities.h"

namespace {

struct RoutineSlot {
    bool tried;
    void *address;
};

// Each routine is looked up once per load of this library: a missing QuickTime stays missing
// instead of being searched for on every pass of a wait loop.
template <class F> F QuickTimeRoutine(RoutineSlot &slot, const char *name) {
    if (!slot.tried) {
        slot.tried = true;
        if (gSystem.quickTimeLibrary) slot.address = GetLibraryFunction(gSystem.quickTimeLibrary, name);
    }
    return reinterpret_cast<F>(slot.address);
}

RoutineSlot gMoviesTask, gToFSSpec, gFromFSSpec;

// What the conversions answer without QuickTime: a non-zero error code, nothing written.
constexpr short kQuickTimeMissing = -2;

void BoundMoviesTask(void *movie, long maxMilliseconds) {
    if (MoviesTaskFn fn = QuickTimeRoutine<MoviesTaskFn>(gMoviesTask, "MoviesTask"))
        fn(movie, maxMilliseconds);
}

short BoundNativePathNameToFSSpec(char *path, void *fsspec, long flags) {
    NativePathNameToFSSpecFn fn =
        QuickTimeRoutine<NativePathNameToFSSpecFn>(gToFSSpec, "NativePathNameToFSSpec");
    return fn ? fn(path, fsspec, flags) : kQuickTimeMissing;
}

short BoundFSSpecToNativePathName(const void *fsspec, char *path, long pathLength, long flags) {
    FSSpecToNativePathNameFn fn =
        QuickTimeRoutine<FSSpecToNativePathNameFn>(gFromFSSpec, "FSSpecToNativePathName");
    return fn ? fn(fsspec, path, pathLength, flags) : kQuickTimeMissing;
}

}  // namespace

UtilitiesSystem gSystem = {
    mixerOpen,
    mixerClose,
    mixerGetLineInfoA,
    mixerGetLineControlsA,
    mixerGetControlDetailsA,
    mixerSetControlDetails,
    GetTickCount,
    Sleep,
    GetAsyncKeyState,
    GetTimeZoneInformation,
    CreateFileA,
    GetDiskFreeSpaceExA,
    "QTMLClient.dll",
    BoundMoviesTask,
    BoundNativePathNameToFSSpec,
    BoundFSSpecToNativePathName,
};

void *LibrarySystemTable() { return &gSystem; }
