// Runs zrkhost (beside the test program) as a child process in a folder of the test's, and collects
// what it wrote.
#pragma once

#include "commandline.h"
#include "host.h"
#include "testing.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace zrk::script {

struct Outcome {
    DWORD code = 0;
    std::string out, err;
};

// A file of the source tree as Wine sees it (drive Z: is the root of the file system).
inline std::string Source(const std::string &relative) {
    std::string path = std::string("Z:") + ZRK_SOURCE_DIR + "/" + relative;
    for (char &c : path)
        if (c == '/') c = '\\';
    return path;
}

inline std::string Slurp(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The scripts of a source folder ("docs/examples"): the names of its .rbs files without the
// extension, sorted.
inline std::vector<std::string> ScriptsIn(const std::string &folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA data;
    HANDLE h = FindFirstFileA(Source(folder + "/*.rbs").c_str(), &data);
    if (h == INVALID_HANDLE_VALUE) return names;
    do names.push_back(std::string(data.cFileName, std::strlen(data.cFileName) - 4));
    while (FindNextFileA(h, &data));
    FindClose(h);
    std::sort(names.begin(), names.end());
    return names;
}

inline std::wstring Widened(const std::string &text, UINT codePage) {
    std::wstring wide(text.size(), L'\0');
    wide.resize(
        size_t(MultiByteToWideChar(codePage, 0, text.data(), int(text.size()), &wide[0], int(wide.size()))));
    return wide;
}

// Runs the command line in `folder`, its output collected.
inline Outcome Launch(std::wstring cmd, const std::string &folder) {
    std::string outPath = folder + "\\stdout.txt", errPath = folder + "\\stderr.txt";
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE out =
        CreateFileA(outPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);
    HANDLE err =
        CreateFileA(errPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    si.hStdOutput = out;
    si.hStdError = err;
    PROCESS_INFORMATION pi = {};
    Outcome o;
    std::wstring where = Widened(folder, CP_ACP);
    if (CreateProcessW(nullptr, &cmd[0], nullptr, nullptr, TRUE, 0, nullptr, where.c_str(), &si, &pi)) {
        WaitForSingleObject(pi.hProcess, INFINITE);
        GetExitCodeProcess(pi.hProcess, &o.code);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    } else {
        o.code = 0xFFFFFFFF;
    }
    CloseHandle(out);
    CloseHandle(err);
    o.out = Slurp(outPath);
    o.err = Slurp(errPath);
    DeleteFileA(outPath.c_str());
    DeleteFileA(errPath.c_str());
    return o;
}

inline std::string ZrkhostCommand(const std::vector<std::string> &args, const std::string &program) {
    std::string cmd = QuotedArgument(program.empty() ? ExeDir() + "zrkhost.exe" : program);
    for (const std::string &a : args) cmd += " " + QuotedArgument(a);
    return cmd;
}

// `program` "": the zrkhost.exe beside the test program. The arguments are in the system's code page.
inline Outcome RunZrkhost(const std::vector<std::string> &args, const std::string &folder,
                          const std::string &program = "") {
    return Launch(Widened(ZrkhostCommand(args, program), CP_ACP), folder);
}

// The same with arguments in UTF-8, which the system's code page may not hold.
inline Outcome RunZrkhostUtf8(const std::vector<std::string> &args, const std::string &folder) {
    return Launch(Widened(ZrkhostCommand(args, ""), CP_UTF8), folder);
}

}  // namespace zrk::script
