// `zrkhost run SCRIPT [PLUGIN.dll | FOLDER]...`: the run itself. The script is read whole, the plug-ins
// loaded into one host, the script run, and the exit code says how the run ended.
#include "run.h"

#include "audit.h"
#include "fault.h"
#include "host.h"
#include "interpreter.h"
#include "loaderror.h"
#include "messageboxes.h"
#include "runoptions.h"
#include "watchdog.h"

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <new>

namespace zrk::script {

namespace {

// The system's text for the error, or its number when the system has none.
std::string SystemText(DWORD error) {
    std::string text = SystemMessage(error);
    return text.empty() ? "error " + std::to_string(error) : text;
}

// All the bytes of the open file, or why not.
bool ReadWhole(HANDLE f, std::string &out, std::string &why) {
    LARGE_INTEGER size;
    if (!GetFileSizeEx(f, &size)) {
        why = SystemText(GetLastError());
        return false;
    }
    std::string bytes = std::to_string(size.QuadPart) + " bytes";
    try {
        if (uint64_t(size.QuadPart) >= out.max_size()) throw std::bad_alloc();
        out.resize(size_t(size.QuadPart));
    } catch (const std::bad_alloc &) {
        why = "its " + bytes + " do not fit in memory";
        return false;
    }
    for (size_t done = 0; done < out.size();) {
        DWORD n = 0, ask = DWORD(std::min<size_t>(out.size() - done, size_t(1) << 24));
        if (!ReadFile(f, &out[done], ask, &n, nullptr) || n == 0) {
            why = (n ? SystemText(GetLastError()) : "it ended") + " after " + std::to_string(done) +
                  " of its " + bytes;
            return false;
        }
        done += n;
    }
    return true;
}

// The whole script, its UTF-8 mark dropped; false, and why, when it cannot be opened or read whole.
bool ReadScript(const std::string &path, std::string &out, std::string &why) {
    HANDLE f = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (f == INVALID_HANDLE_VALUE) {
        why = ": " + SystemText(GetLastError());
        return false;
    }
    bool whole = ReadWhole(f, out, why);
    CloseHandle(f);
    if (!whole) why = " whole: " + why;
    if (whole && out.compare(0, 3, "\xEF\xBB\xBF") == 0) out.erase(0, 3);
    return whole;
}

// Where the run is, for the time limit: the interpreter running the script, while one does.
class Progress {
public:
    Progress() { InitializeCriticalSection(&lock_); }
    ~Progress() { DeleteCriticalSection(&lock_); }
    Progress(const Progress &) = delete;
    Progress &operator=(const Progress &) = delete;
    void Set(const Interpreter *running) {
        EnterCriticalSection(&lock_);
        running_ = running;
        LeaveCriticalSection(&lock_);
    }
    Position At() {
        EnterCriticalSection(&lock_);
        Position at = running_ ? running_->Running() : Position{0, 0};
        LeaveCriticalSection(&lock_);
        return at;
    }

private:
    CRITICAL_SECTION lock_;
    const Interpreter *running_ = nullptr;
};

// "FILE:LINE:COLUMN: stopped after S s (--timeout)", and a message box it was waiting for.
std::string Stopped(Progress &progress, const std::string &file, double seconds) {
    char limit[64];
    std::snprintf(limit, sizeof limit, "%g", seconds);
    Position at = progress.At();
    std::string where =
        at.line ? file + ":" + std::to_string(at.line) + ":" + std::to_string(at.column) : file;
    std::string text = where + ": stopped after " + limit + " s (--timeout)";
    if (MessageBoxShown()) text += " while a message box waited for an answer: --press N answers it";
    return text;
}

// Every DLL named, and every DLL in each folder named; none named: those of the Plugins folder
// beside zrkhost, else those beside it. A DLL whose registration the host refused is not run half
// registered.
bool LoadPlugins(Host &host, std::vector<std::string> named) {
    if (named.empty()) named.push_back(DefaultPluginFolder());
    for (const std::string &p : named)
        for (const std::string &dll : IsFolder(p) ? DllsIn(p) : std::vector<std::string>{p}) {
            FaultPhase phase("loading " + dll);
            const Plugin *plugin = host.Load(dll);
            if (!plugin) {
                std::fprintf(stderr, "zrkhost run: %s\n", host.Error().c_str());
                return false;
            }
            if (!plugin->errors.empty()) {
                std::fprintf(stderr, "zrkhost run: %s: malformed registration: %s\n", dll.c_str(),
                             plugin->errors.front().c_str());
                return false;
            }
        }
    return true;
}

// Runs the script; 1 after a script error, which is printed as FILE:LINE:COLUMN: message.
int Execute(Host &host, const RunOptions &o, const std::string &file, const std::string &source,
            Progress &progress) {
    Binding binding(host);
    binding.selectPath = o.select;
    binding.selectCancel = o.cancel;
    Interpreter interpreter(binding, std::cout, file);
    int code = 0;
    progress.Set(&interpreter);
    try {
        interpreter.Run(source);
    } catch (const ScriptError &e) {
        std::cout.flush();
        std::fprintf(stderr, "%s:%d:%d: %s\n", file.c_str(), e.at.line, e.at.column, e.message.c_str());
        code = 1;
    }
    progress.Set(nullptr);
    return code;
}

bool PutStandIns(StandIns standIns, const RunOptions &o) {
    if (!standIns) {
        std::fprintf(stderr, "zrkhost run: --stand-ins is not available in this program\n");
        return false;
    }
    standIns(o.selected ? o.select : "");
    return true;
}

}  // namespace

int RunScriptCommand(int argc, char **argv, StandIns standIns) {
    RunOptions o;
    if (int bad = ParseRunOptions(argc, argv, o)) return bad;
    std::string source = o.code, file = o.inline_ ? "-e" : o.script, why;
    if (!o.inline_ && !ReadScript(o.script, source, why)) {
        std::fprintf(stderr, "zrkhost run: cannot read %s%s\n", o.script.c_str(), why.c_str());
        return 2;
    }
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    SetFaultExitCode(3);
    _setmode(_fileno(stdout), _O_BINARY);
    Progress progress;
    Watchdog watchdog;
    watchdog.Start(o.timeout, [&] { return Stopped(progress, file, o.timeout); });
    Host host(o.hostVersion > 0 ? o.hostVersion : Host::kDefaultVersion);
    host.WatchHandedStringsOnly();  // a script may hold many strings no plug-in ever sees
    if (o.standIns && !PutStandIns(standIns, o)) return 2;
    if (!LoadPlugins(host, o.plugins)) return 2;
    host.SetGuarded(o.guarded);
    if (!o.fail.empty()) host.FailCall(o.fail, o.failAt);
    if (o.press >= 0 && !AnswerMessageBoxes(o.press)) {
        std::fprintf(stderr, "zrkhost run: message boxes cannot be answered on this system\n");
        return 2;
    }
    uint64_t mark = host.Mark();
    size_t violations = host.violations.size();
    int code = Execute(host, o, file, source, progress);
    std::cout.flush();
    code = Audit(host, mark, violations, file, code);
    std::fflush(stderr);
    return code;
}

}  // namespace zrk::script
