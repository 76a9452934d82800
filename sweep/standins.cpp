// The system functions a sweep's worker stands in for. Each is redirected in place, since a
// plug-in not built here calls the system directly, perhaps through addresses it took itself.
#include "standins.h"

#include "library/messageboxes.h"
#include "redirect.h"

#include <windows.h>
#include <commdlg.h>
#include <mmsystem.h>
#include <winsock.h>

#include <cstring>
#include <set>

namespace zrk {
namespace {

std::string gSelect;
volatile LONG gDialogs = 0;

// ---- Time: every reading of the clock is 2^24 ms after the last one, and sleeps end at once,
// so that timed waits and fades of any length end after a few hundred passes ----

volatile LONG gTicks = 0;
DWORD WINAPI FastTicks() { return DWORD(InterlockedExchangeAdd(&gTicks, 1 << 24)) + (1u << 24); }
ULONGLONG WINAPI FastTicks64() { return FastTicks(); }
void WINAPI NoSleep(DWORD) {}
DWORD WINAPI NoSleepEx(DWORD, BOOL) { return 0; }

// ---- Name look-ups: localhost and 127.x.x.x are known, every other name and address is not;
// nothing is asked of a name server ----

hostent *Loopback(const unsigned char *address) {
    static char name[] = "localhost";
    static char *aliases[] = {nullptr};
    static unsigned char bytes[4];
    static char *addresses[] = {reinterpret_cast<char *>(bytes), nullptr};
    static hostent answer = {name, aliases, AF_INET, 4, addresses};
    std::memcpy(bytes, address, 4);
    return &answer;
}

hostent *NotFound() {
    WSASetLastError(WSAHOST_NOT_FOUND);
    return nullptr;
}

hostent *WINAPI LocalHostByName(const char *name) {
    static const unsigned char loopback[4] = {127, 0, 0, 1};
    if (!name) return NotFound();
    if (lstrcmpiA(name, "localhost") == 0) return Loopback(loopback);
    unsigned long a = inet_addr(name);
    const unsigned char *bytes = reinterpret_cast<const unsigned char *>(&a);
    return a != INADDR_NONE && bytes[0] == 127 ? Loopback(bytes) : NotFound();
}

hostent *WINAPI LocalHostByAddress(const char *address, int length, int type) {
    const unsigned char *bytes = reinterpret_cast<const unsigned char *>(address);
    return address && length == 4 && type == AF_INET && bytes[0] == 127 ? Loopback(bytes) : NotFound();
}

int WINAPI NoAddressInfo(const void *, const void *, const void *, void **result) {
    if (result) *result = nullptr;
    return WSAHOST_NOT_FOUND;
}

int WINAPI NoNameInfo(const void *, int, void *, DWORD, void *, DWORD, int) { return WSAHOST_NOT_FOUND; }

// ---- Dialogs: open and save answer --select, or are cancelled; folder browsing is cancelled ----

BOOL WINAPI AnswerFileA(OPENFILENAMEA *dialog) {
    InterlockedIncrement(&gDialogs);
    if (gSelect.empty() || !dialog || !dialog->lpstrFile || dialog->nMaxFile <= gSelect.size()) return FALSE;
    lstrcpynA(dialog->lpstrFile, gSelect.c_str(), int(dialog->nMaxFile));
    return TRUE;
}

BOOL WINAPI AnswerFileW(OPENFILENAMEW *dialog) {
    InterlockedIncrement(&gDialogs);
    if (gSelect.empty() || !dialog || !dialog->lpstrFile) return FALSE;
    int n = MultiByteToWideChar(CP_ACP, 0, gSelect.c_str(), -1, dialog->lpstrFile, int(dialog->nMaxFile));
    return n > 0;
}

void *WINAPI CancelBrowse(const void *) {
    InterlockedIncrement(&gDialogs);
    return nullptr;
}

// ---- The machine as it is: display changes, gamma ramps and volumes are answered as done ----

LONG WINAPI DisplayChanged(const void *, DWORD) { return DISP_CHANGE_SUCCESSFUL; }
LONG WINAPI DisplayChangedEx(const void *, const void *, HWND, DWORD, void *) {
    return DISP_CHANGE_SUCCESSFUL;
}
BOOL WINAPI RampSet(HDC, void *) { return TRUE; }
MMRESULT WINAPI VolumeSet(const void *, const void *, DWORD) { return MMSYSERR_NOERROR; }
MMRESULT WINAPI WaveVolumeSet(HWAVEOUT, DWORD) { return MMSYSERR_NOERROR; }

struct StandIn {
    const char *module, *name;
    const void *to;
};

const StandIn kStandIns[] = {
    {"kernel32.dll", "GetTickCount", reinterpret_cast<const void *>(FastTicks)},
    {"kernel32.dll", "GetTickCount64", reinterpret_cast<const void *>(FastTicks64)},
    {"winmm.dll", "timeGetTime", reinterpret_cast<const void *>(FastTicks)},
    {"kernel32.dll", "Sleep", reinterpret_cast<const void *>(NoSleep)},
    {"kernel32.dll", "SleepEx", reinterpret_cast<const void *>(NoSleepEx)},
    {"ws2_32.dll", "gethostbyname", reinterpret_cast<const void *>(LocalHostByName)},
    {"ws2_32.dll", "gethostbyaddr", reinterpret_cast<const void *>(LocalHostByAddress)},
    {"ws2_32.dll", "getaddrinfo", reinterpret_cast<const void *>(NoAddressInfo)},
    {"ws2_32.dll", "GetAddrInfoW", reinterpret_cast<const void *>(NoAddressInfo)},
    {"ws2_32.dll", "getnameinfo", reinterpret_cast<const void *>(NoNameInfo)},
    {"ws2_32.dll", "GetNameInfoW", reinterpret_cast<const void *>(NoNameInfo)},
    {"wsock32.dll", "gethostbyname", reinterpret_cast<const void *>(LocalHostByName)},
    {"wsock32.dll", "gethostbyaddr", reinterpret_cast<const void *>(LocalHostByAddress)},
    {"comdlg32.dll", "GetOpenFileNameA", reinterpret_cast<const void *>(AnswerFileA)},
    {"comdlg32.dll", "GetSaveFileNameA", reinterpret_cast<const void *>(AnswerFileA)},
    {"comdlg32.dll", "GetOpenFileNameW", reinterpret_cast<const void *>(AnswerFileW)},
    {"comdlg32.dll", "GetSaveFileNameW", reinterpret_cast<const void *>(AnswerFileW)},
    {"shell32.dll", "SHBrowseForFolderA", reinterpret_cast<const void *>(CancelBrowse)},
    {"shell32.dll", "SHBrowseForFolderW", reinterpret_cast<const void *>(CancelBrowse)},
    {"user32.dll", "ChangeDisplaySettingsA", reinterpret_cast<const void *>(DisplayChanged)},
    {"user32.dll", "ChangeDisplaySettingsW", reinterpret_cast<const void *>(DisplayChanged)},
    {"user32.dll", "ChangeDisplaySettingsExA", reinterpret_cast<const void *>(DisplayChangedEx)},
    {"user32.dll", "ChangeDisplaySettingsExW", reinterpret_cast<const void *>(DisplayChangedEx)},
    {"gdi32.dll", "SetDeviceGammaRamp", reinterpret_cast<const void *>(RampSet)},
    {"winmm.dll", "mixerSetControlDetails", reinterpret_cast<const void *>(VolumeSet)},
    {"winmm.dll", "waveOutSetVolume", reinterpret_cast<const void *>(WaveVolumeSet)},
};

// A module that forwards a name to another (wsock32 to ws2_32) hands out the same function:
// it is redirected once.
bool Install(const StandIn &s, std::set<FARPROC> &done) {
    HMODULE module = LoadLibraryA(s.module);
    FARPROC at = module ? GetProcAddress(module, s.name) : nullptr;
    if (!at) return false;
    if (!done.insert(at).second) return true;
    return RedirectFunction(module, s.name, s.to);
}

}  // namespace

void InstallSystemStandIns(const std::string &select) {
    gSelect = select;
    std::set<FARPROC> done;
    for (const StandIn &s : kStandIns) Install(s, done);
}

bool InstallStandIns(const StandInAnswers &answers, std::string &error) {
    if (!script::AnswerMessageBoxes(answers.press)) {
        error = "message boxes cannot be answered on this system";
        return false;
    }
    InstallSystemStandIns(answers.select);
    return true;
}

long QuestionsAnswered() { return script::MessageBoxesAnswered() + gDialogs; }

}  // namespace zrk
