// A DLL for the import check to refuse: beside a function of Windows 2000 it imports one that
// came with Windows XP and one that came with Vista.
#include <windows.h>

// Not declared by Windows XP's headers.
__declspec(dllimport) ULONGLONG WINAPI GetTickCount64(void);

__declspec(dllexport) ULONGLONG NewerImports(void) {
    HMODULE module = NULL;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT, "kernel32", &module);
    CloseHandle(module);
    return GetTickCount64();
}
