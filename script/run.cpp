// `zrkhost run SCRIPT [PLUGIN.dll | FOLDER]...`: the run itself. The script is read, the plug-ins
// loaded into one host, the script run, and the exit code says how the run ended.
#include "run.h"

#include "audit.h"
#include "fault.h"
#include "host.h"
#include "interpreter.h"
#include "messageboxes.h"
#include "runoptions.h"
#include "watchdog.h"

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

namespace zrk::script {

namespace {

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
int Execute(Host &host, const RunOptions &o, const std::string &file, const std::string &source) {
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

}  // namespace

int RunScriptCommand(int argc, char **argv) {
    RunOptions o;
    if (int bad = ParseRunOptions(argc, argv, o)) return bad;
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
