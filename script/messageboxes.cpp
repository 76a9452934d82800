// Message boxes answered at once, for runs that nobody watches (`zrkhost run --press N`), and
// whether one is waiting for an answer.
#include "messageboxes.h"

#include <windows.h>

#include <cstdint>
#include <cstring>

namespace zrk::script {

namespace {

int gButton = 0;
int WINAPI Answer(HWND, LPCVOID, LPCVOID, UINT) { return gButton; }
int WINAPI AnswerEx(HWND, LPCVOID, LPCVOID, UINT, WORD) { return gButton; }
int WINAPI AnswerIndirect(const void *) { return gButton; }

// The system function starts with a jump to the answer. A shipped plug-in has no table of system
// calls to swap, and it may hold the function's address itself (taken when it was loaded), so
// patching its import table would not reach every call: the function itself is redirected.
bool Redirect(HMODULE module, const char *name, const void *to) {
    unsigned char *at = reinterpret_cast<unsigned char *>(GetProcAddress(module, name));
    if (!at) return false;
    DWORD old;
    if (!VirtualProtect(at, 5, PAGE_EXECUTE_READWRITE, &old)) return false;
    int32_t rel = int32_t(reinterpret_cast<const unsigned char *>(to) - (at + 5));
    at[0] = 0xE9;  // jmp rel32
    std::memcpy(at + 1, &rel, 4);
    VirtualProtect(at, 5, old, &old);
    FlushInstructionCache(GetCurrentProcess(), at, 5);
    return true;
}

// A visible window of the system's dialog class that belongs to this process.
BOOL CALLBACK FindDialog(HWND window, LPARAM found) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    char name[16] = "";
    GetClassNameA(window, name, sizeof name);
    if (process != GetCurrentProcessId() || std::strcmp(name, "#32770") != 0 || !IsWindowVisible(window))
        return TRUE;
    *reinterpret_cast<bool *>(found) = true;
    return FALSE;
}

}  // namespace

bool MessageBoxShown() {
    bool found = false;
    EnumWindows(FindDialog, reinterpret_cast<LPARAM>(&found));
    return found;
}

bool AnswerMessageBoxes(int button) {
    gButton = button;
    HMODULE user32 = LoadLibraryA("user32.dll");
    bool ok = user32 && Redirect(user32, "MessageBoxA", reinterpret_cast<const void *>(Answer)) &&
              Redirect(user32, "MessageBoxW", reinterpret_cast<const void *>(Answer));
    if (user32) {
        Redirect(user32, "MessageBoxExA", reinterpret_cast<const void *>(AnswerEx));
        Redirect(user32, "MessageBoxExW", reinterpret_cast<const void *>(AnswerEx));
        Redirect(user32, "MessageBoxIndirectA", reinterpret_cast<const void *>(AnswerIndirect));
        Redirect(user32, "MessageBoxIndirectW", reinterpret_cast<const void *>(AnswerIndirect));
    }
    return ok;
}

}  // namespace zrk::script
