// The system calls of ZRKMainPlugin that tests must control: mixer, clock, sleep, key state,
// time zone, disk space and the QuickTime routines.
#pragma once

#include <windows.h>
#include <mmsystem.h>

// The parts of QuickTime for Windows the library uses. The file specification is opaque here.
typedef void (*MoviesTaskFn)(void *movie, long maxMilliseconds);
typedef short (*NativePathNameToFSSpecFn)(char *path, void *fsspec, long flags);
typedef short (*FSSpecToNativePathNameFn)(const void *fsspec, char *path, long pathLength, long flags);

struct UtilitiesSystem {
    MMRESULT(WINAPI *mixerOpen)
    (LPHMIXER mixer, UINT device, DWORD_PTR callback, DWORD_PTR instance, DWORD flags);
    MMRESULT(WINAPI *mixerClose)(HMIXER mixer);
    MMRESULT(WINAPI *mixerGetLineInfoA)(HMIXEROBJ mixer, LPMIXERLINEA line, DWORD flags);
    MMRESULT(WINAPI *mixerGetLineControlsA)(HMIXEROBJ mixer, LPMIXERLINECONTROLSA controls, DWORD flags);
    MMRESULT(WINAPI *mixerGetControlDetailsA)(HMIXEROBJ mixer, LPMIXERCONTROLDETAILS details, DWORD flags);
    MMRESULT(WINAPI *mixerSetControlDetails)(HMIXEROBJ mixer, LPMIXERCONTROLDETAILS details, DWORD flags);

    DWORD(WINAPI *getTickCount)();
    void(WINAPI *sleep)(DWORD milliseconds);
    SHORT(WINAPI *getAsyncKeyState)(int key);
    DWORD(WINAPI *getTimeZoneInformation)(LPTIME_ZONE_INFORMATION info);
    // Wine shows no open's flags to the file or pipe opened.
    HANDLE(WINAPI *createFileA)
    (LPCSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security, DWORD disposition, DWORD flags,
     HANDLE templateFile);
    // No test volume is 2 TiB or larger: the sizes that wrap come from a fake.
    BOOL(WINAPI *getDiskFreeSpaceExA)
    (LPCSTR path, PULARGE_INTEGER available, PULARGE_INTEGER total, PULARGE_INTEGER totalFree);

    // QuickTime's client library, bound at the first call of one of its routines: the module of
    // this name the process has loaded, else the file of this name in the system folder.
    const char *quickTimeLibrary;
    // By default these bind the routine of that library by name and answer as QuickTime does
    // when it is missing (nothing done, or a non-zero error code).
    MoviesTaskFn moviesTask;
    NativePathNameToFSSpecFn nativePathNameToFSSpec;
    FSSpecToNativePathNameFn fsSpecToNativePathName;
};
