// The time limit of `zrkhost run`: a thread that ends the process when the run outlasts it.
#include "run/watchdog.h"

#include <algorithm>

namespace zrk::script {

Watchdog::Watchdog() : done(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}

DWORD WINAPI Watchdog::Watch(void *self) {
    Watchdog *w = static_cast<Watchdog *>(self);
    if (WaitForSingleObject(w->done, w->milliseconds) == WAIT_TIMEOUT) {
        std::string line = w->what() + "\n";
        DWORD written;
        WriteFile(GetStdHandle(STD_ERROR_HANDLE), line.data(), DWORD(line.size()), &written, nullptr);
        TerminateProcess(GetCurrentProcess(), 5);
    }
    return 0;
}

void Watchdog::Start(double seconds, std::function<std::string()> message) {
    milliseconds = DWORD(std::min(seconds * 1000.0, 4e9));
    what = std::move(message);
    thread = CreateThread(nullptr, 0, Watch, this, 0, nullptr);
}

Watchdog::~Watchdog() {
    SetEvent(done);
    if (thread) WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    CloseHandle(done);
}

}  // namespace zrk::script
