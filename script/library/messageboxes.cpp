// Message boxes answered at once, for runs that nobody watches (`zrkhost run --press N`), and
// whether one is waiting for an answer.
#include "library/messageboxes.h"

#include "redirect.h"

#include <windows.h>

#include <cstring>

namespace zrk::script {

namespace {

int gButton = 0;
volatile LONG gAnswered = 0;
int WINAPI Answer(HWND, LPCVOID, LPCVOID, UINT) {
    InterlockedIncrement(&gAnswered);
    return gButton;
}
int WINAPI AnswerEx(HWND, LPCVOID, LPCVOID, UINT, WORD) { return Answer(nullptr, nullptr, nullptr, 0); }
int WINAPI AnswerIndirect(const void *) { return Answer(nullptr, nullptr, nullptr, 0); }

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
    bool ok = user32 && RedirectFunction(user32, "MessageBoxA", reinterpret_cast<const void *>(Answer)) &&
              RedirectFunction(user32, "MessageBoxW", reinterpret_cast<const void *>(Answer));
    if (user32) {
        RedirectFunction(user32, "MessageBoxExA", reinterpret_cast<const void *>(AnswerEx));
        RedirectFunction(user32, "MessageBoxExW", reinterpret_cast<const void *>(AnswerEx));
        RedirectFunction(user32, "MessageBoxIndirectA", reinterpret_cast<const void *>(AnswerIndirect));
        RedirectFunction(user32, "MessageBoxIndirectW", reinterpret_cast<const void *>(AnswerIndirect));
    }
    return ok;
}

long MessageBoxesAnswered() { return gAnswered; }

}  // namespace zrk::script
