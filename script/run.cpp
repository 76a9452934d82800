// `zrkhost run SCRIPT [PLUGIN.dll | FOLDER]...`: options, loading, the time limit, unattended
// message boxes, and the exit code that says how the run ended.
#include "run.h"

#include "fault.h"
#include "host.h"
#include "interpreter.h"

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>

namespace zrk::script {

namespace {

int Usage(const char *why) {
    std::fprintf(
        stderr,
        "zrkhost run: %s\n"
        "usage: zrkhost run [--select PATH] [--press N] [--timeout S] SCRIPT [PLUGIN.dll | FOLDER]...\n"
        "       zrkhost run [options] -e CODE [PLUGIN.dll | FOLDER]...\n",
        why);
    return 2;
}

// ---- Message boxes answered at once ----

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

// ---- The time limit ----

struct Watchdog {
    HANDLE done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE thread = nullptr;
    DWORD milliseconds = 0;
    std::string what;

    static DWORD WINAPI Watch(void *self) {
        Watchdog *w = static_cast<Watchdog *>(self);
        if (WaitForSingleObject(w->done, w->milliseconds) == WAIT_TIMEOUT) {
            std::string line = w->what + "\n";
            DWORD written;
            WriteFile(GetStdHandle(STD_ERROR_HANDLE), line.data(), DWORD(line.size()), &written, nullptr);
            TerminateProcess(GetCurrentProcess(), 5);
        }
        return 0;
    }
    void Start(double seconds, const std::string &message) {
        milliseconds = DWORD(std::min(seconds * 1000.0, 4e9));
        what = message;
        thread = CreateThread(nullptr, 0, Watch, this, 0, nullptr);
    }
    ~Watchdog() {
        SetEvent(done);
        if (thread) WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
        CloseHandle(done);
    }
};

// ---- Plug-ins ----

bool IsFolder(const std::string &path) {
    DWORD a = GetFileAttributesA(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

std::vector<std::string> DllsIn(std::string folder) {
    if (!folder.empty() && folder.back() != '\\' && folder.back() != '/') folder += '\\';
    std::vector<std::string> found;
    WIN32_FIND_DATAA data;
    HANDLE h = FindFirstFileA((folder + "*.dll").c_str(), &data);
    if (h == INVALID_HANDLE_VALUE) return found;
    do
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) found.push_back(folder + data.cFileName);
    while (FindNextFileA(h, &data));
    FindClose(h);
    std::sort(found.begin(), found.end());
    return found;
}

bool ReadScript(const std::string &path, std::string &out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    if (out.compare(0, 3, "\xEF\xBB\xBF") == 0) out.erase(0, 3);
    return true;
}

struct Options {
    std::string script, code, select, file;
    bool inline_ = false;
    int press = -1;
    double timeout = 60;
    std::vector<std::string> plugins;
};

bool Number(const char *text, double &out) {
    char *end = nullptr;
    out = std::strtod(text, &end);
    return end && end != text && !*end;
}

int ParseOptions(int argc, char **argv, Options &o) {
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        bool more = i + 1 < argc;
        double n;
        if (a == "-e" && more) {
            o.inline_ = true;
            o.code = argv[++i];
        } else if (a == "--select" && more) {
            o.select = argv[++i];
        } else if (a == "--press" && more) {
            if (!Number(argv[++i], n) || n < 0 || n != int(n)) return Usage("--press takes a button number");
            o.press = int(n);
        } else if (a == "--timeout" && more) {
            if (!Number(argv[++i], n) || !(n > 0))
                return Usage("--timeout takes a number of seconds above 0");
            o.timeout = n;
        } else if (!a.empty() && a[0] == '-') {
            return Usage(("unknown option " + a).c_str());
        } else if (!o.inline_ && o.script.empty()) {
            o.script = a;
        } else {
            o.plugins.push_back(a);
        }
    }
    if (!o.inline_ && o.script.empty()) return Usage("no script given");
    return 0;
}

}  // namespace

bool AnswerMessageBoxes(int button) {
    gButton = button;
    HMODULE user32 = LoadLibraryA("user32.dll");
    bool ok =
        user32 && Redirect(user32, "MessageBoxA", FN(Answer)) && Redirect(user32, "MessageBoxW", FN(Answer));
    if (user32) {
        Redirect(user32, "MessageBoxExA", FN(AnswerEx));
        Redirect(user32, "MessageBoxExW", FN(AnswerEx));
        Redirect(user32, "MessageBoxIndirectA", FN(AnswerIndirect));
        Redirect(user32, "MessageBoxIndirectW", FN(AnswerIndirect));
    }
    return ok;
}

namespace {

// Every DLL named, and every DLL in each folder named; none named: those beside zrkhost.
bool LoadPlugins(Host &host, std::vector<std::string> named) {
    if (named.empty()) named.push_back(ExeDir());
    for (const std::string &p : named)
        for (const std::string &dll : IsFolder(p) ? DllsIn(p) : std::vector<std::string>{p}) {
            FaultPhase phase("loading " + dll);
            if (!host.Load(dll)) {
                std::fprintf(stderr, "zrkhost run: %s\n", host.Error().c_str());
                return false;
            }
        }
    return true;
}

// Runs the script; 1 after a script error, which is printed as FILE:LINE:COLUMN: message.
int Execute(Host &host, const Options &o, const std::string &file, const std::string &source) {
    Binding binding(host);
    binding.selectPath = o.select;
    Interpreter interpreter(binding, std::cout, file);
    try {
        interpreter.Run(source);
    } catch (const ScriptError &e) {
        std::cout.flush();
        std::fprintf(stderr, "%s:%d:%d: %s\n", file.c_str(), e.at.line, e.at.column, e.message.c_str());
        return 1;
    }
    return 0;
}

// What the plug-ins left alive or did wrong since `mark`: 4 when there is anything, else `code`.
int Audit(Host &host, uint64_t mark, size_t violations, const std::string &file, int code) {
    std::string left = host.LiveSince(mark);
    if (!left.empty()) {
        std::fprintf(stderr, "%s: references left alive at the end of the script:\n%s", file.c_str(),
                     left.c_str());
        if (!code) code = 4;
    }
    for (size_t i = violations; i < host.violations.size(); i++) {
        std::fprintf(stderr, "%s: host rule broken: %s\n", file.c_str(), host.violations[i].c_str());
        if (!code) code = 4;
    }
    return code;
}

}  // namespace

int RunScriptCommand(int argc, char **argv) {
    Options o;
    if (int bad = ParseOptions(argc, argv, o)) return bad;
    std::string source = o.code, file = o.inline_ ? "-e" : o.script;
    if (!o.inline_ && !ReadScript(o.script, source)) {
        std::fprintf(stderr, "zrkhost run: cannot read %s\n", o.script.c_str());
        return 2;
    }
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    SetFaultExitCode(3);
    _setmode(_fileno(stdout), _O_BINARY);
    char limit[64];
    std::snprintf(limit, sizeof limit, "%g", o.timeout);
    Watchdog watchdog;
    watchdog.Start(o.timeout, file + ": stopped after " + limit + " s (--timeout)");
    Host host;
    if (!LoadPlugins(host, o.plugins)) return 2;
    if (o.press >= 0 && !AnswerMessageBoxes(o.press)) {
        std::fprintf(stderr, "zrkhost run: message boxes cannot be answered on this system\n");
        return 2;
    }
    uint64_t mark = host.Mark();
    size_t violations = host.violations.size();
    int code = Execute(host, o, file, source);
    std::cout.flush();
    code = Audit(host, mark, violations, file, code);
    std::fflush(stderr);
    return code;
}

}  // namespace zrk::script
