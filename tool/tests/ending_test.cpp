// How zrkhost ends when a plug-in ends its process, holds it while it is unloaded, or when nobody
// reads its output: each run is given a minute at most, so that one that hangs fails the test.
#include "commandline.h"
#include "testing.h"

#include <fstream>
#include <sstream>

namespace {

struct Ended {
    bool ended = false;  // within the minute; ended by the test otherwise
    DWORD code = 0;
    std::string out, err;
};

std::string Slurp(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string Command(const std::vector<std::string> &args) {
    std::string cmd = zrk::QuotedArgument(zrk::ExeDir() + "zrkhost.exe");
    for (const std::string &a : args) cmd += " " + zrk::QuotedArgument(a);
    return cmd;
}

// Starts zrkhost with these standard handles and waits for it, a minute at most.
Ended Wait(const std::vector<std::string> &args, HANDLE out, HANDLE err) {
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = out;
    si.hStdError = err;
    PROCESS_INFORMATION pi = {};
    std::string cmd = Command(args);
    Ended e;
    if (!CreateProcessA(nullptr, &cmd[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) return e;
    e.ended = WaitForSingleObject(pi.hProcess, 60000) == WAIT_OBJECT_0;
    if (!e.ended) TerminateProcess(pi.hProcess, 1);
    GetExitCodeProcess(pi.hProcess, &e.code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return e;
}

// Standard output and error into new files of `folder` (under Wine a process ended in the middle of
// a library's unloading may hold its files a while after).
Ended RunTool(const zrk::TempFolder &folder, const std::vector<std::string> &args) {
    static int runs = 0;
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    std::string n = std::to_string(++runs);
    std::string outPath = folder.Path("out" + n + ".txt"), errPath = folder.Path("err" + n + ".txt");
    HANDLE out =
        CreateFileA(outPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);
    HANDLE err =
        CreateFileA(errPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);
    Ended e = Wait(args, out, err);
    CloseHandle(out);
    CloseHandle(err);
    e.out = Slurp(outPath);
    e.err = Slurp(errPath);
    for (size_t at; (at = e.err.find("\r\n")) != std::string::npos;) e.err.erase(at, 1);
    return e;
}

std::string Plugin(const char *library) { return zrk::TestPluginPath(library); }

// A call that ends the process, by the C run time's exit or by TerminateProcess of itself and with
// any exit code (a code of zrkhost's own included), is no success and no other failure: exit code 6,
// the call named, and the rest of the script never ran.
TEST(ZrkHostEnding, AnEndTheScriptDidNotReachIsAFailure) {
    zrk::TempFolder folder("zrkhost-ending");
    ASSERT_TRUE(folder.made());
    std::string ending = Plugin("ZRKEndingPlugin");
    struct Row {
        const char *call, *declaration, *exitCode;
    } rows[] = {
        {"ExitZRK(0)", "ExitZRK(code as Integer)", "0"},
        {"TerminateZRK(0)", "TerminateZRK(code as Integer)", "0"},
        {"ExitZRK(7)", "ExitZRK(code as Integer)", "7"},
        {"TerminateZRK(5)", "TerminateZRK(code as Integer)", "5"},
        {"TerminateZRK(3)", "TerminateZRK(code as Integer)", "3"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.call);
        Ended e =
            RunTool(folder, {"run", "-e", std::string("Print OneZRK\n") + row.call + "\nPrint 2", ending});
        ASSERT_TRUE(e.ended);
        EXPECT_EQ(6u, e.code) << e.err;
        EXPECT_EQ("1\n", e.out);
        std::string says = std::string("-e: the process running the script ended (exit code ") +
                           row.exitCode + ") during the call of " + row.declaration + " at -e:2:1";
        EXPECT_EQ(0u, e.err.rfind(says, 0)) << e.err;
        EXPECT_NE(std::string::npos, e.err.find(", before the end of the script\n")) << e.err;
    }
    Ended whole = RunTool(folder, {"run", "-e", "Print OneZRK\nPrint 2", ending});
    EXPECT_EQ(0u, whole.code) << whole.err;
    EXPECT_EQ("1\n2\n", whole.out);
    EXPECT_EQ("", whole.err);
}

// A library whose DllMain or destructor never returns as it is unloaded: run and the inspector
// end after --timeout all the same, naming the unloading.
TEST(ZrkHostEnding, UnloadingIsBoundedByTheTimeout) {
    zrk::TempFolder folder("zrkhost-unloading");
    ASSERT_TRUE(folder.made());
    for (const char *library : {"ZRKDetachLoopPlugin", "ZRKLingeringPlugin"}) {
        std::string dll = Plugin(library), unloading = "the unloading of " + dll;
        struct Row {
            const char *name;
            std::vector<std::string> args;
            DWORD code;
            std::string out, err;
        } rows[] = {
            {"run",
             {"run", "--timeout", "2", "-e", "Print OneZRK", dll},
             5,
             "1\n",
             "-e: stopped after 2 s (--timeout) during " + unloading + "\n"},
            {"--summary",
             {"--timeout", "2", "--summary", dll},
             3,
             "0 classes, 0 extensions, 1 global method\n",
             "zrkhost: " + unloading + " did not finish within 2 s: ending the process\n"},
            {"--index",
             {"--timeout", "2", "--index", dll},
             3,
             "| `OneZRK` | global method |",
             "zrkhost: " + unloading + " did not finish within 2 s"},
            // The comparison is printed once both hosts are gone.
            {"--diff",
             {"--timeout", "2", "--diff", dll, dll},
             3,
             "",
             "zrkhost: " + unloading + " did not finish within 2 s"},
        };
        for (const Row &row : rows) {
            SCOPED_TRACE(std::string(library) + " " + row.name);
            Ended e = RunTool(folder, row.args);
            EXPECT_TRUE(e.ended);
            EXPECT_EQ(row.code, e.code) << e.err;
            EXPECT_NE(std::string::npos, e.out.find(row.out)) << e.out;
            EXPECT_NE(std::string::npos, e.err.find(row.err)) << e.err;
        }
    }
}

// Standard output and error into one pipe that nobody reads: the script's output fills it, and
// the time limit ends the run all the same, with its own exit code.
TEST(ZrkHostEnding, TheTimeLimitDoesNotWaitForItsOutputToBeRead) {
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE read = nullptr, write = nullptr;
    ASSERT_TRUE(CreatePipe(&read, &write, &inherit, 4096));
    SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);
    std::string line(200, 'x');
    Ended e = Wait({"run", "--timeout", "2", "-e", "While True\nPrint \"" + line + "\"\nWend",
                    Plugin("ZRKEndingPlugin")},
                   write, write);
    CloseHandle(write);
    CloseHandle(read);
    ASSERT_TRUE(e.ended);
    EXPECT_EQ(5u, e.code);
}

}  // namespace
