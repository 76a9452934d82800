// Times the language's workloads and four loops written in the host's language, run by
// zrkhost.exe, against the same in Lua 5.4 and, for the plug-in call, against the same calls made
// straight from the emulator. Each script and each Lua chunk times its own work and prints the
// microseconds; every figure is the median of the rounds, and the rounds run in turn so that a
// busy spell of the machine falls on every side alike.
#include "../clock.h"
#include "host.h"
#include "workloads.h"

#include <cmath>
#include <map>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Loop {
    const char *name;
    const char *script;  // the host's language; prints the loop's result, then its microseconds
    const char *lua;     // the same in Lua 5.4; os.clock is its finest clock
    const char *check;   // what the loop computes
};

const Loop kLoops[] = {
    {"For i = 1 To 3000000: s = s + i Mod 7",
     "Dim s, i As Integer\nDim t As Double = Microseconds\nFor i = 1 To 3000000\ns = s + i Mod 7\nNext\n"
     "t = Microseconds - t\nPrint s\nPrint t",
     "local s = 0 local t = os.clock() for i = 1, 3000000 do s = s + i % 7 end "
     "t = os.clock() - t print(s) print(t * 1e6)",
     "8999997"},
    {"For i = 1 To 1000000: n = n + Len(Str(i))",
     "Dim n, i As Integer\nDim t As Double = Microseconds\nFor i = 1 To 1000000\nn = n + Len(Str(i))\nNext\n"
     "t = Microseconds - t\nPrint n\nPrint t",
     "local n = 0 local t = os.clock() for i = 1, 1000000 do n = n + #tostring(i) end "
     "t = os.clock() - t print(n) print(t * 1e6)",
     "5888896"},
    {"For i = 1 To 1000000: s = s + Twice(i) Mod 7, Twice a script Function",
     "Function Twice(n As Integer) As Integer\n  Return n + n\nEnd Function\nDim s, i As Integer\n"
     "Dim t As Double = Microseconds\nFor i = 1 To 1000000\ns = s + Twice(i) Mod 7\nNext\n"
     "t = Microseconds - t\nPrint s\nPrint t",
     "local function twice(n) return n + n end local s = 0 local t = os.clock() for i = 1, 1000000 do "
     "s = s + twice(i) % 7 end t = os.clock() - t print(s) print(t * 1e6)",
     "2999999"},
    {"300,000 r.WriteByte(i), preallocated",
     "Dim r As RamStreamZRK = CreateRamStreamZRK(300000)\nDim i As Integer\nDim t As Double = "
     "Microseconds\nFor i = 1 To 300000\nr.WriteByte(i)\nNext\nt = Microseconds - t\nPrint r.Length\nPrint t",
     nullptr, "300000"},
};

struct Options {
    std::vector<std::string> zrkhosts;  // default: the one built beside this program
    std::string lua = "Z:\\usr\\bin\\lua5.4";
    int rounds = 5;
    bool loops = true, language = true;  // --only loops | language
    std::string group;                   // --only GROUP: that workload of the language alone
};

std::string Quote(const std::string &a) {
    std::string q = "\"";
    for (char c : a) q += c == '"' ? std::string("\\\"") : std::string(1, c);
    return q + "\"";
}

// Runs a command line and returns what it wrote on standard output ("" when it could not start).
std::string Output(const std::string &command) {
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE read = nullptr, write = nullptr;
    if (!CreatePipe(&read, &write, &inherit, 0)) return "";
    SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    si.hStdOutput = write;
    si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION pi = {};
    std::vector<char> line(command.begin(), command.end());
    line.push_back(0);
    BOOL started =
        CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi);
    CloseHandle(write);
    std::string out;
    char buffer[4096];
    DWORD n;
    while (started && ReadFile(read, buffer, sizeof buffer, &n, nullptr) && n) out.append(buffer, n);
    CloseHandle(read);
    if (started) {
        WaitForSingleObject(pi.hProcess, INFINITE);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
    return out;
}

// The loop's microseconds from its output (result line, then time line); -1 when it went wrong.
double Microseconds(const std::string &out, const Loop &loop, const std::string &who) {
    size_t eol = out.find('\n');
    std::string result = out.substr(0, eol);
    while (!result.empty() && (result.back() == '\r' || result.back() == ' ')) result.pop_back();
    if (eol == std::string::npos || result != loop.check) {
        std::printf("  %s gave \"%s\" for %s, not %s\n", who.c_str(), out.c_str(), loop.name, loop.check);
        return -1;
    }
    return std::atof(out.c_str() + eol + 1);
}

// A workload's output: its result line and its microseconds (-1 when there is no time line).
struct Outcome {
    std::string result;
    double us = -1;
};

Outcome Split(const std::string &out) {
    Outcome o;
    size_t eol = out.find('\n');
    o.result = out.substr(0, eol);
    while (!o.result.empty() && (o.result.back() == '\r' || o.result.back() == ' ')) o.result.pop_back();
    if (eol != std::string::npos && eol + 1 < out.size()) o.us = std::atof(out.c_str() + eol + 1);
    return o;
}

double RunScript(const std::string &zrkhost, const Loop &loop) {
    std::string command = Quote(zrkhost) + " run -e " + Quote(loop.script) + " " +
                          Quote(zrk::ShippedPluginPath("ZRKRamStreamPlugin"));
    return Microseconds(Output(command), loop, zrkhost);
}

// Wine hands a Unix program none of its standard handles and no handle to wait on: the chunk
// writes into a file named by its Unix path and renames it when done, which this side waits for.
std::string UnixPath(const std::string &windows) {
    using ToUnix = char *(CDECL *)(const wchar_t *);
    auto toUnix = reinterpret_cast<ToUnix>(reinterpret_cast<void *>(
        GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
    std::wstring wide(windows.begin(), windows.end());
    char *unix = toUnix ? toUnix(wide.c_str()) : nullptr;
    std::string path = unix ? unix : windows;
    if (unix) HeapFree(GetProcessHeap(), 0, unix);
    return path;
}

std::string WaitForFile(const std::string &path, double seconds) {
    for (double start = Now(); Now() - start < seconds; Sleep(10)) {
        FILE *f = std::fopen(path.c_str(), "rb");
        if (!f) continue;
        std::string text;
        char buffer[256];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
        std::fclose(f);
        DeleteFileA(path.c_str());
        return text;
    }
    return "";
}

// What a chunk of Lua printed (print writes into the file this side reads).
std::string LuaOutput(const std::string &lua, const std::string &body) {
    char folder[MAX_PATH], file[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    GetTempFileNameA(folder, "lua", 0, file);
    DeleteFileA(file);
    std::string done = UnixPath(file), part = done + ".part";
    std::string chunk = "local out = io.open([[" + part +
                        "]], 'w') local function print(v) out:write(tostring(v), '\\n') end " + body +
                        " out:close() os.rename([[" + part + "]], [[" + done + "]])";
    Output(Quote(lua) + " -e " + Quote(chunk));
    return WaitForFile(file, 600);
}

double RunLua(const std::string &lua, const Loop &loop) {
    return Microseconds(LuaOutput(lua, loop.lua), loop, "lua");
}

// The same WriteByte calls made straight from the emulator, in microseconds.
double DirectWriteBytes(int rounds) {
    zrk::Host host;
    if (!host.Load(zrk::ShippedPluginPath("ZRKRamStreamPlugin"))) return -1;
    const zrk::MethodInfo *create =
        host.FindGlobal("CreateRamStreamZRK(guesssize as integer) as RamStreamZRK");
    const zrk::MethodInfo *write = host.FindMethod("RamStreamZRK", "WriteByte(data as Integer)");
    if (!create || !write) return -1;
    std::vector<double> t;
    for (int r = 0; r < rounds; r++) {
        REALobject s = host.Call<REALobject>(create->function, int32_t(300000));
        double start = Now();
        for (int32_t i = 1; i <= 300000; i++) host.Call<void>(write->function, s, i);
        t.push_back((Now() - start) * 1e6);
        if (host.GetInt(s, "Length") != 300000) std::printf("  the direct calls wrote a wrong length\n");
        host.Release(s);
    }
    return Median(t);
}

bool Parse(int argc, char **argv, Options &o) {
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        if (a == "--zrkhost" && i + 1 < argc)
            o.zrkhosts.push_back(argv[++i]);
        else if (a == "--lua" && i + 1 < argc)
            o.lua = argv[++i];
        else if (a == "--rounds" && i + 1 < argc)
            o.rounds = std::max(1, std::atoi(argv[++i]));
        else if (a == "--only" && i + 1 < argc) {
            std::string only = argv[++i];
            o.loops = only == "loops";
            o.language = !o.loops;
            if (only != "loops" && only != "language") o.group = only;
        } else {
            std::fprintf(stderr,
                         "usage: bench_script [--zrkhost EXE]... [--lua LUA] [--rounds R] [--only "
                         "loops|language|GROUP]\n");
            return false;
        }
    }
    if (o.zrkhosts.empty()) o.zrkhosts.push_back(zrk::ExeDir() + "zrkhost.exe");
    return true;
}

}  // namespace

// The four loops, each against its floor.
void TimeLoops(const Options &o) {
    const size_t loops = sizeof kLoops / sizeof *kLoops;
    // times[loop][0] the floor (Lua, or the direct calls), then one per zrkhost.
    std::vector<std::vector<std::vector<double>>> times(
        loops, std::vector<std::vector<double>>(1 + o.zrkhosts.size()));
    for (int r = 0; r < o.rounds; r++)
        for (size_t l = 0; l < loops; l++) {
            if (kLoops[l].lua) times[l][0].push_back(RunLua(o.lua, kLoops[l]));
            for (size_t z = 0; z < o.zrkhosts.size(); z++)
                times[l][1 + z].push_back(RunScript(o.zrkhosts[z], kLoops[l]));
        }
    times[loops - 1][0].push_back(DirectWriteBytes(o.rounds));
    std::printf(
        "median of %d round(s); the floor is Lua 5.4 for the loops, the emulator's own call for "
        "WriteByte\n",
        o.rounds);
    for (size_t l = 0; l < loops; l++) {
        double floor = Median(times[l][0]);
        std::printf("%s\n  %-12s %10.0f us\n", kLoops[l].name, kLoops[l].lua ? "Lua 5.4" : "direct calls",
                    floor);
        for (size_t z = 0; z < o.zrkhosts.size(); z++) {
            double t = Median(times[l][1 + z]);
            if (t < 0)
                std::printf("  %-12s %10s      could not run the loop   %s\n", "script", "-",
                            o.zrkhosts[z].c_str());
            else
                std::printf("  %-12s %10.0f us   ratio %6.2f   %s\n", "script", t, t / floor,
                            o.zrkhosts[z].c_str());
        }
    }
}

// One workload's rounds: Lua's times, and each zrkhost's times and its ratio to Lua in the same
// round (a round whose results differ from Lua's counts as no time).
struct Timings {
    std::vector<double> lua;
    std::vector<std::vector<double>> script, ratio;
};

Timings TimeWorkload(const Options &o, const Workload &w, int round) {
    Timings t;
    t.script.resize(o.zrkhosts.size());
    t.ratio.resize(o.zrkhosts.size());
    Outcome lua = Split(LuaOutput(o.lua, w.lua));
    t.lua.push_back(lua.us);
    for (size_t z = 0; z < o.zrkhosts.size(); z++) {
        Outcome run = Split(Output(Quote(o.zrkhosts[z]) + " run --timeout 3600 -e " + Quote(w.script) + " " +
                                   Quote(zrk::ShippedPluginPath("ZRKRamStreamPlugin"))));
        bool same = run.us >= 0 && lua.us > 0 && run.result == lua.result;
        if (!same && round == 0)
            std::printf("  %s: the script gave \"%s\", Lua \"%s\" (%s)\n", w.name.c_str(), run.result.c_str(),
                        lua.result.c_str(), o.zrkhosts[z].c_str());
        t.script[z].push_back(same ? run.us : -1);
        t.ratio[z].push_back(same ? run.us / lua.us : -1);
    }
    return t;
}

// The figures of the runs that gave the right result; their median, -1 when none did.
double MedianOf(const std::vector<double> &v) {
    std::vector<double> kept;
    for (double x : v)
        if (x >= 0) kept.push_back(x);
    return kept.empty() ? -1 : Median(kept);
}

// Every workload against Lua: the median ratio of each, the cost per unit at each size of the
// workloads timed at three, and the geometric mean and the largest ratio of the headline ones.
void TimeLanguage(const Options &o) {
    std::vector<Workload> workloads;
    for (Workload &w : LanguageWorkloads())
        if (o.group.empty() || w.group == o.group) workloads.push_back(std::move(w));
    if (workloads.empty()) {
        std::printf("no workload is named \"%s\"\n", o.group.c_str());
        return;
    }
    std::vector<Timings> all(workloads.size());
    for (int r = 0; r < o.rounds; r++)
        for (size_t i = 0; i < workloads.size(); i++) {
            Timings t = TimeWorkload(o, workloads[i], r);
            all[i].lua.push_back(t.lua[0]);
            all[i].script.resize(t.script.size());
            all[i].ratio.resize(t.ratio.size());
            for (size_t z = 0; z < t.script.size(); z++) {
                all[i].script[z].push_back(t.script[z][0]);
                all[i].ratio[z].push_back(t.ratio[z][0]);
            }
        }
    std::printf(
        "\nthe language against Lua 5.4, median of %d round(s); ratio: script / Lua in the same round\n",
        o.rounds);
    std::map<std::string, int> sizes;
    for (const Workload &w : workloads) sizes[w.group]++;
    for (size_t z = 0; z < o.zrkhosts.size(); z++) {
        std::printf("%s\n  %-62s %11s %11s %7s %9s %9s\n", o.zrkhosts[z].c_str(), "workload", "Lua us",
                    "script us", "ratio", "Lua ns/u", "ns/unit");
        double logSum = 0, worst = 0;
        int headlines = 0, missing = 0;
        for (size_t i = 0; i < workloads.size(); i++) {
            const Workload &w = workloads[i];
            double lua = MedianOf(all[i].lua), script = MedianOf(all[i].script[z]),
                   ratio = MedianOf(all[i].ratio[z]);
            std::string mark = w.headline ? "*" : " ";
            if (ratio < 0) {
                std::printf("%s %-62s %11.0f %11s %7s\n", mark.c_str(), w.name.c_str(), lua, "-", "-");
                missing += w.headline;
                continue;
            }
            if (sizes[w.group] > 1)
                std::printf("%s %-62s %11.0f %11.0f %7.2f %9.1f %9.1f\n", mark.c_str(), w.name.c_str(), lua,
                            script, ratio, lua * 1000 / w.units, script * 1000 / w.units);
            else
                std::printf("%s %-62s %11.0f %11.0f %7.2f\n", mark.c_str(), w.name.c_str(), lua, script,
                            ratio);
            if (!w.headline) continue;
            logSum += std::log(ratio);
            worst = std::max(worst, ratio);
            headlines++;
        }
        if (headlines)
            std::printf("  geometric mean of the %d workloads marked *: %.2f; the largest: %.2f%s\n",
                        headlines, std::exp(logSum / headlines), worst,
                        missing ? " (some workloads gave no time: see above)" : "");
    }
}

int main(int argc, char **argv) {
    Options o;
    if (!Parse(argc, argv, o)) return 1;
    if (o.loops) TimeLoops(o);
    if (o.language) TimeLanguage(o);
    return 0;
}
