// The time limit of `zrkhost run`, on the side that runs the script: a thread that words where the
// run stood when the watcher asks, and ends the process.
#include "run/watchdog.h"

#include "commandline.h"

#include <algorithm>
#include <cstring>

namespace zrk::script {

Watchdog::Watchdog() : done(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}

DWORD WINAPI Watchdog::Watch(void *self) {
    Watchdog *w = static_cast<Watchdog *>(self);
    HANDLE all[] = {w->done, w->stop, w->watcher};
    DWORD which = WaitForMultipleObjects(w->watcher ? 3 : 2, all, FALSE, INFINITE);
    if (which == WAIT_OBJECT_0 + 2) TerminateProcess(GetCurrentProcess(), kExitRunTimedOut);
    if (which == WAIT_OBJECT_0 + 1) {
        std::string line = w->what();
        RunRecord &r = *w->record;
        size_t n = std::min(line.size(), sizeof r.stopped - 1);
        std::memcpy(r.stopped, line.data(), n);
        r.stopped[n] = 0;
        InterlockedExchange(&r.told, 1);
        r.code = 5;
        InterlockedExchange(&r.ended, 1);
        TerminateProcess(GetCurrentProcess(), kExitRunTimedOut);
    }
    return 0;
}

void Watchdog::Start(HANDLE stopEvent, HANDLE watcherProcess, RunRecord *runRecord,
                     std::function<std::string()> message) {
    stop = stopEvent;
    watcher = watcherProcess;
    record = runRecord;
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
