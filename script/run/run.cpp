// `zrkhost run SCRIPT [PLUGIN.dll | FOLDER]...`: the run itself. The process started from the
// command line watches (supervisor.h); in the one it starts, the script is read whole, the plug-ins
// loaded into one host, the script run, the plug-ins unloaded, and the exit code says how the run
// ended.
#include "run/run.h"

#include "run/audit.h"
#include "commandline.h"
#include "fault.h"
#include "host.h"
#include "run/interpreter.h"
#include "loaderror.h"
#include "library/messageboxes.h"
#include "library/trace.h"
#include "run/runoptions.h"
#include "run/supervisor.h"
#include "run/watchdog.h"

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <new>
#include <vector>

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

std::wstring Widened(const std::string &text, UINT codePage) {
    int n = MultiByteToWideChar(codePage, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring wide(size_t(std::max(n, 0)), L'\0');
    if (n > 0) MultiByteToWideChar(codePage, 0, text.data(), int(text.size()), &wide[0], n);
    return wide;
}
std::string Narrowed(const std::wstring &wide, UINT codePage) {
    int n = WideCharToMultiByte(codePage, 0, wide.data(), int(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string text(size_t(std::max(n, 0)), '\0');
    if (n > 0) WideCharToMultiByte(codePage, 0, wide.data(), int(wide.size()), &text[0], n, nullptr, nullptr);
    return text;
}

// The run's arguments in UTF-8. The 8-bit argv holds only what the system's code page can, so
// that a script named "日本.rbs" arrived as "??.rbs", and -e code was bytes of that code page
// that its literals, tagged UTF-8, were not. The run's arguments are the last of the wide command
// line; where it splits otherwise than the 8-bit one, the 8-bit arguments are read by the code page.
std::vector<std::string> Utf8Arguments(int argc, char **argv) {
    std::vector<std::string> utf8;
    int n = 0;
    LPWSTR *wide = CommandLineToArgvW(GetCommandLineW(), &n);
    for (int i = 0; wide && n >= argc && i < argc; i++) {
        std::wstring arg = wide[n - argc + i];
        if (Narrowed(arg, CP_ACP) != argv[i]) break;
        utf8.push_back(Narrowed(arg, CP_UTF8));
    }
    if (wide) LocalFree(wide);
    if (utf8.size() == size_t(argc)) return utf8;
    utf8.clear();
    for (int i = 0; i < argc; i++) utf8.push_back(Narrowed(Widened(argv[i], CP_ACP), CP_UTF8));
    return utf8;
}

// The whole script, its UTF-8 mark dropped; false, and why, when it cannot be opened or read whole.
// `path` is UTF-8.
bool ReadScript(const std::string &path, std::string &out, std::string &why) {
    HANDLE f = CreateFileW(Widened(path, CP_UTF8).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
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

// "FILE:LINE:COLUMN: stopped after S s (--timeout)", and a message box it was waiting for; outside
// the script, what was running then (the text the record holds: this runs on another thread).
std::string Stopped(Progress &progress, const std::string &file, double seconds, const RunRecord &r) {
    char limit[64];
    std::snprintf(limit, sizeof limit, "%g", seconds);
    Position at = progress.At();
    std::string where =
        at.line ? file + ":" + std::to_string(at.line) + ":" + std::to_string(at.column) : file;
    std::string text = where + ": stopped after " + limit + " s (--timeout)";
    std::string running(r.running, strnlen(r.running, sizeof r.running));
    if (!at.line && !running.empty()) text += " during " + running;
    if (MessageBoxShown()) text += " while a message box waited for an answer: --press N answers it";
    return text;
}

// Every DLL named, and every DLL in each folder named; none named: those of the Plugins folder
// beside zrkhost, else those beside it. A DLL whose registration the host refused is not run half
// registered.
// The names are UTF-8; the loader takes the system's code page.
bool LoadPlugins(Host &host, std::vector<std::string> named) {
    for (std::string &p : named) p = Narrowed(Widened(p, CP_UTF8), CP_ACP);
    if (named.empty()) named.push_back(DefaultPluginFolder());
    for (const std::string &p : named)
        for (const std::string &dll : IsFolder(p) ? DllsIn(p) : std::vector<std::string>{p}) {
            NowRunning running("loading " + dll);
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

// Runs the script; 1 after a script error, which is printed as FILE:LINE:COLUMN: message (each
// of them, for the errors found before the run).
int Execute(Host &host, const RunOptions &o, const std::string &file, const std::string &source,
            Progress &progress, std::FILE *traceOut) {
    Binding binding(host);
    binding.selectPath = o.select;
    binding.selectCancel = o.cancel;
    std::unique_ptr<CallTrace> trace;
    if (traceOut) binding.trace = (trace = std::make_unique<CallTrace>(host, traceOut, file)).get();
    Interpreter interpreter(binding, std::cout, file);
    int code = 0;
    progress.Set(&interpreter);
    try {
        interpreter.Run(source);
    } catch (const ScriptError &e) {
        std::cout.flush();
        std::fputs(ErrorLines(e, file).c_str(), stderr);
        code = kExitFinding;
    }
    progress.Set(nullptr);
    return code;
}

// Where --trace writes: standard error, or its file made anew; nullptr without --trace, or after a
// message when the file cannot be made.
std::FILE *OpenTrace(const RunOptions &o, bool &failed) {
    failed = false;
    if (!o.trace) return nullptr;
    if (o.traceFile.empty()) return stderr;
    std::FILE *f = _wfopen(Widened(o.traceFile, CP_UTF8).c_str(), L"wb");
    if (!f) {
        std::fprintf(stderr, "zrkhost run: cannot write the trace to %s\n", o.traceFile.c_str());
        failed = true;
    }
    return f;
}

bool PutStandIns(StandIns standIns, const RunOptions &o) {
    if (!standIns) {
        std::fprintf(stderr, "zrkhost run: --stand-ins is not available in this program\n");
        return false;
    }
    standIns(o.selected ? Narrowed(Widened(o.select, CP_UTF8), CP_ACP) : "");
    return true;
}

// The run itself, on the running side; the plug-ins are unloaded before it returns.
int RunHere(const RunOptions &o, StandIns standIns, HANDLE stop, HANDLE watcher, RunRecord *record) {
    std::string source = o.code, file = o.inline_ ? "-e" : o.script, why;
    if (!o.inline_ && !ReadScript(o.script, source, why)) {
        std::fprintf(stderr, "zrkhost run: cannot read %s%s\n", o.script.c_str(), why.c_str());
        return kExitUsage;
    }
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    SetFaultExitCode(kExitRunFault);
    _setmode(_fileno(stdout), _O_BINARY);
    Progress progress;
    Watchdog watchdog;
    watchdog.Start(stop, watcher, record, [&] { return Stopped(progress, file, o.timeout, *record); });
    Host host(o.hostVersion > 0 ? o.hostVersion : Host::kDefaultVersion);
    host.WatchHandedStringsOnly();  // a script may hold many strings no plug-in ever sees
    if (o.standIns && !PutStandIns(standIns, o)) return kExitUsage;
    if (!LoadPlugins(host, o.plugins)) return kExitUsage;
    host.SetGuarded(o.guarded);
    if (!o.fail.empty()) host.FailCall(o.fail, o.failAt);
    if (o.press >= 0 && !AnswerMessageBoxes(o.press)) {
        std::fprintf(stderr, "zrkhost run: message boxes cannot be answered on this system\n");
        return kExitUsage;
    }
    uint64_t mark = host.Mark();
    size_t violations = host.violations.size();
    bool traceFailed = false;
    std::FILE *traceOut = OpenTrace(o, traceFailed);
    if (traceFailed) return kExitUsage;
    int code = Execute(host, o, file, source, progress, traceOut);
    if (traceOut && traceOut != stderr) std::fclose(traceOut);
    std::cout.flush();
    code = Audit(host, mark, violations, file, code);
    std::fflush(stderr);
    return code;
}

// The running side: argv is "run --supervised MAPPING EVENT WATCHER" and the command line given.
int RunSupervised(int argc, char **argv, StandIns standIns) {
    HANDLE stop = nullptr, watcher = nullptr;
    RunRecord *record = JoinSupervisor(argc, argv, stop, watcher);
    if (!record) {
        std::fprintf(stderr, "zrkhost run: --supervised is zrkhost's own\n");
        return kExitUsage;
    }
    std::vector<char *> args(argv + 4, argv + argc);
    args[0] = argv[0];
    RunOptions o;
    int code = ParseRunOptions(int(args.size()), args.data(), o);
    if (!code) code = RunHere(o, standIns, stop, watcher, record);
    std::cout.flush();
    std::fflush(stdout);
    std::fflush(stderr);
    record->code = code;
    InterlockedExchange(&record->ended, 1);
    return code;
}

}  // namespace

int RunScriptCommand(int argc, char **argv, StandIns standIns) {
    // Read as UTF-8 on both sides, so a name beyond the code page reaches the running side whole.
    std::vector<std::string> args = Utf8Arguments(argc, argv);
    std::vector<char *> utf8;
    for (std::string &a : args) utf8.push_back(&a[0]);
    utf8.push_back(nullptr);
    if (Supervised(argc, utf8.data())) return RunSupervised(argc, utf8.data(), standIns);
    RunOptions o;
    if (int bad = ParseRunOptions(argc, utf8.data(), o)) return bad;
    if (o.help) {
        _setmode(_fileno(stdout), _O_BINARY);
        std::fputs(RunUsageText(), stdout);
        return kExitDone;
    }
    return SuperviseRun(argc, utf8.data(), o.inline_ ? "-e" : o.script, o.timeout);
}

}  // namespace zrk::script
