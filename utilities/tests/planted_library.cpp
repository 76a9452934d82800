// A library that must never be loaded: copied into a folder under a trusted library's name, it
// leaves a marker file next to itself the moment it is mapped, before any of its routines runs.
#include <windows.h>

#include <cstring>

extern "C" {

__declspec(dllexport) void MoviesTask(void *, long) {}
__declspec(dllexport) short NativePathNameToFSSpec(char *, void *, long) { return 0; }
__declspec(dllexport) short FSSpecToNativePathName(const void *, char *, long, long) { return 0; }

BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID) {
    if (reason != DLL_PROCESS_ATTACH) return TRUE;
    char marker[MAX_PATH + 8];
    DWORD n = GetModuleFileNameA(self, marker, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return TRUE;
    std::memcpy(marker + n, ".loaded", 8);
    HANDLE h = CreateFileA(marker, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    return TRUE;
}

}  // extern "C"
