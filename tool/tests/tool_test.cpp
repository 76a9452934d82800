// zrkhost as a maintainer uses it: reports, load failures in words, option errors, time limits,
// crashes, the declaration check and the comparison of two builds.
#include "testing.h"

#include <fstream>
#include <memory>
#include <sstream>

namespace {

struct ToolRun {
    int code = -1;
    std::string out, err;
};

std::string ReadAll(HANDLE h) {
    std::string s;
    char buf[4096];
    DWORD n;
    while (ReadFile(h, buf, sizeof buf, &n, nullptr) && n) s.append(buf, n);
    return s;
}

// Runs zrkhost.exe with `args` in the folder `cwd` ("" this one): its exit code, standard output
// and standard error.
ToolRun RunTool(const std::string &args, const std::string &cwd = "") {
    ToolRun run;
    SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
    HANDLE outRead, outWrite, errRead, errWrite;
    CreatePipe(&outRead, &outWrite, &sa, 0);
    CreatePipe(&errRead, &errWrite, &sa, 1 << 16);  // read after standard output: room to wait
    SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(errRead, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = outWrite;
    si.hStdError = errWrite;
    PROCESS_INFORMATION pi;
    std::string cmd = "\"" + zrk::ExeDir() + "zrkhost.exe\" " + args;
    bool started = CreateProcessA(nullptr, &cmd[0], nullptr, nullptr, TRUE, 0, nullptr,
                                  cwd.empty() ? nullptr : cwd.c_str(), &si, &pi);
    CloseHandle(outWrite);
    CloseHandle(errWrite);
    if (started) {
        run.out = ReadAll(outRead);
        run.err = ReadAll(errRead);
        // Standard error is in text mode: its lines end in CR LF.
        for (size_t at; (at = run.err.find("\r\n")) != std::string::npos;) run.err.erase(at, 1);
        WaitForSingleObject(pi.hProcess, 60000);
        DWORD code = 0;
        GetExitCodeProcess(pi.hProcess, &code);
        run.code = int(code);
        CloseHandle(pi.hProcess);
        CloseHandle(pi.hThread);
    }
    CloseHandle(outRead);
    CloseHandle(errRead);
    return run;
}

std::string Quoted(const std::string &path) { return "\"" + path + "\""; }

std::string FirstLine(const std::string &s) { return s.substr(0, s.find_first_of("\r\n")); }

// A folder of its own for each test, removed with what the test made.
class ToolFiles : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = std::make_unique<zrk::TempFolder>("zrkhost-tool");
        ASSERT_TRUE(folder_->made()) << folder_->path();
        dir_ = folder_->path() + "\\";
    }
    void TearDown() override { folder_.reset(); }
    std::string File(const std::string &name, const std::string &bytes) {
        std::string path = dir_ + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    std::string Folder(const std::string &name) {
        std::string path = dir_ + name;
        CreateDirectoryA(path.c_str(), nullptr);
        return path;
    }
    std::string dir_;

private:
    std::unique_ptr<zrk::TempFolder> folder_;
};

std::string Bytes(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(ZrkHostTool, PrintsRegistrations) {
    std::string dll = Quoted(zrk::TestPluginPath("ZRKSamplePlugin"));
    ToolRun json = RunTool("--json " + dll);
    EXPECT_EQ(json.code, 0) << json.err;
    EXPECT_NE(json.out.find("\"name\": \"SampleZRK\""), std::string::npos) << json.out;
    EXPECT_NE(json.out.find("\"declaration\": \"Sink as Integer\", \"valid\": true"), std::string::npos)
        << json.out;
    EXPECT_NE(json.out.find("\"function\": false, \"setter\": true, \"flags\": 0"), std::string::npos)
        << json.out;
    ToolRun text = RunTool(dll);
    EXPECT_EQ(text.code, 0) << text.err;
    EXPECT_NE(text.out.find("class SubSampleZRK super SampleZRK data 0 flags 4"), std::string::npos)
        << text.out;
    ToolRun summary = RunTool("--summary " + dll);
    EXPECT_EQ(summary.code, 0) << summary.err;
    EXPECT_EQ(FirstLine(summary.out), "2 classes, 1 extension, 6 global methods");
    ToolRun old = RunTool("--host-version 5.8 --summary " + dll);
    EXPECT_EQ(old.code, 0) << old.err;
    EXPECT_EQ(FirstLine(old.out), "2 classes, 1 extension, 6 global methods");
}

// Hosts before 5.9 read 12-byte method records, which have no flags word: none is printed.
TEST(ZrkHostTool, ShortRecordsShownAsShort) {
    std::string dll = Quoted(zrk::TestPluginPath("ZRKSamplePlugin"));
    struct Row {
        const char *version;
        const char *textLine, *jsonForm, *jsonMethod;
    } rows[] = {
        {"5.8", "  method \"Add(a as Integer, b as Double) as Double\" (short record)\n",
         "\"methodRecord\": \"ShortMethodDefinition\"",
         "\"function\": true, \"setter\": false, \"flags\": null}"},
        {"5.9", "  method \"Add(a as Integer, b as Double) as Double\" flags 0\n",
         "\"methodRecord\": \"MethodDefinition\"", "\"function\": true, \"setter\": false, \"flags\": 4}"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.version);
        ToolRun text = RunTool(std::string("--host-version ") + row.version + " " + dll);
        EXPECT_EQ(text.code, 0) << text.err;
        EXPECT_NE(text.out.find(row.textLine), std::string::npos) << text.out;
        ToolRun json = RunTool(std::string("--json --host-version ") + row.version + " " + dll);
        EXPECT_NE(json.out.find(std::string("\"hostVersion\": ") + row.version), std::string::npos)
            << json.out;
        EXPECT_NE(json.out.find(row.jsonForm), std::string::npos) << json.out;
        // Echo's record carries flags 4 in the 16-byte form.
        EXPECT_NE(json.out.find(std::string("\"declaration\": \"Echo(s as String) as String\"")),
                  std::string::npos);
        EXPECT_NE(json.out.find(row.jsonMethod), std::string::npos) << json.out;
    }
}

// A refusal: the exit code of its kind, what standard error must say and what it must not.
struct Refusal {
    std::string name, args;
    int code;
    std::vector<std::string> says;
    std::vector<std::string> never = {};
};

void ExpectRefusals(const std::vector<Refusal> &rows) {
    for (const Refusal &row : rows) {
        SCOPED_TRACE(row.name + ": zrkhost " + row.args);
        ToolRun run = RunTool(row.args);
        EXPECT_EQ(run.code, row.code) << run.err;
        for (const std::string &part : row.says) {
            EXPECT_NE(run.err.find(part), std::string::npos) << part << "\n" << run.err;
        }
        for (const std::string &part : row.never) {
            EXPECT_EQ(run.err.find(part), std::string::npos) << part << "\n" << run.err;
        }
        EXPECT_EQ(run.out, "");
    }
}

std::string SystemDll(const std::string &name) {
    char folder[MAX_PATH];
    UINT n = GetSystemDirectoryA(folder, MAX_PATH);
    return std::string(folder, n) + "\\" + name;
}

// The sample DLL marked as built for x64.
std::string AsX64(std::string image) {
    uint32_t pe = 0;
    std::memcpy(&pe, &image[0x3c], 4);
    if (pe + 6 > image.size()) return "";
    image[pe + 4] = '\x64';
    image[pe + 5] = '\x86';
    return image;
}

// A plug-in that cannot be read says why (exit 1), in the tool's own words alone where its reading
// of the file names the cause; one that never returns from its entry is stopped (exit 3), one
// that crashes while registering is named with what was running (exit 4).
TEST_F(ToolFiles, BadPlugInsAreExplained) {
    std::string image = Bytes(zrk::TestPluginPath("ZRKSamplePlugin"));
    ASSERT_GT(image.size(), 4096u);
    std::string half = std::to_string(image.size() / 2);
    const std::vector<std::string> ownWords = {"the system says", "(error "};
    ExpectRefusals({
        {"missing file",
         Quoted(dir_ + "missing.dll"),
         1,
         {"cannot load " + dir_ + "missing.dll: no such file\n"},
         ownWords},
        {"folder", Quoted(Folder("folder.dll")), 1, {"folder.dll: a folder, not a DLL\n"}, ownWords},
        {"empty file",
         Quoted(File("empty.dll", "")),
         1,
         {"empty.dll: not a 32-bit Windows DLL (an empty file)\n"},
         ownWords},
        {"text file",
         Quoted(File("text.dll", "not a library\r\n")),
         1,
         {"text.dll: not a 32-bit Windows DLL (no executable header)\n"},
         ownWords},
        {"truncated DLL",
         Quoted(File("cut.dll", image.substr(0, image.size() / 2))),
         1,
         {"not a 32-bit Windows DLL (truncated: " + half + " bytes of "},
         ownWords},
        {"only the first headers",
         Quoted(File("headless.dll", image.substr(0, 200))),
         1,
         {"not a 32-bit Windows DLL ("},
         ownWords},
        {"64-bit DLL",
         Quoted(File("x64.dll", AsX64(image))),
         1,
         {"x64.dll: not a 32-bit Windows DLL (a 64-bit file)\n"},
         ownWords},
        {"no entry",
         Quoted(SystemDll("version.dll")),
         1,
         {"zrkhost: cannot load ", "version.dll: no export REALPluginMain\n"}},
        {"entry never returns",
         "--timeout 1 " + Quoted(zrk::TestPluginPath("ZRKStuckPlugin")),
         3,
         {"ZRKStuckPlugin_test.dll: loading did not finish within 1 s", "still running REALPluginMain of "}},
        {"crash while registering",
         Quoted(zrk::TestPluginPath("ZRKCrashPlugin")),
         4,
         {"unhandled exception 0xc0000005 at ZRKCrashPlugin_test.dll+0x", " during REALPluginMain of ",
          "ZRKCrashPlugin_test.dll"}},
    });
}

// Records a plug-in hands over are checked before the host writes or reads them: a registration
// the host cannot take is "malformed registration" (exit 1; `run` exit 2, before the script
// runs), and what a call hands back that is not what it must be is a host rule broken naming the
// member (`run` exit 4). None ends in a fault, and the host never reads a record again after it
// checked it.
TEST(ZrkHostTool, HostileRecordsAreFindings) {
    auto dll = [](const char *library) { return Quoted(zrk::TestPluginPath(library)); };
    auto malformed = [](const char *library, const std::string &what) {
        return "zrkhost: " + zrk::TestPluginPath(library) + ": malformed registration: " + what + "\n";
    };
    struct Row {
        std::string name, args;
        int code;
        std::string err, out;
    } rows[] = {
        {"class record in read-only memory", "--summary " + dll("ZRKReadOnlyPlugin"), 1,
         malformed("ZRKReadOnlyPlugin",
                   "class: ReadOnlyZRK: the record is read-only (the host writes the data offset into it)"),
         ""},
        {"class name on a no-access page of the image", "--summary " + dll("ZRKHiddenNamePlugin"), 1,
         malformed("ZRKHiddenNamePlugin", "class: no readable class name"), ""},
        {"declaration on a no-access page of the image", "--json " + dll("ZRKLockedPlugin"), 1,
         malformed("ZRKLockedPlugin", "global method: method 0 has no readable declaration"), ""},
        {"class chain past 4 GiB", "--summary " + dll("ZRKChainPlugin"), 1,
         malformed("ZRKChainPlugin", "class: ChainZRK4095: the data blocks of its class chain pass 4 GiB"),
         ""},
        {"class chain past 4 GiB, run",
         "run -e \"Dim c As New ChainZRK4095\nc.Value = 1\" " + dll("ZRKChainPlugin"), 2,
         malformed("ZRKChainPlugin", "class: ChainZRK4095: the data blocks of its class chain pass 4 GiB")
             .replace(0, 8, "zrkhost run:"),
         ""},
        {"REALBuildString with bytes it cannot read",
         "run -e \"Print UnreadableStringZRK\" " + dll("ZRKHostilePlugin"), 4,
         "-e: host rule broken: REALBuildString with a bad length or bytes that cannot be read, during the "
         "call of UnreadableStringZRK as String at -e:1:7 UnreadableStringZRK\n",
         "\n"},
        {"String result that is an object", "run -e \"Print ObjectAsStringZRK\" " + dll("ZRKHostilePlugin"),
         4, "-e: host rule broken: ObjectAsStringZRK as String: the result is an object, not a string\n",
         "\n"},
        {"String field holding a wild value",
         "run -e \"Dim h As New HostileZRK\nPrint h.Text\" " + dll("ZRKHostilePlugin"), 4,
         "-e: host rule broken: HostileZRK.Text: the field holds something that is not a live reference\n",
         "\n"},
        {"object result that is a string",
         "run -e \"Dim h As HostileZRK = StringAsObjectZRK\nPrint h = Nil\" " + dll("ZRKHostilePlugin"), 4,
         "-e: host rule broken: StringAsObjectZRK as HostileZRK: the result is a string, not an object\n",
         "True\n"},
        {"byref String slot holding an object",
         "run -e \"Dim s As String = \\\"a\\\"\nObjectInSlotZRK s\nPrint Len(s)\" " + dll("ZRKHostilePlugin"),
         4,
         "-e: host rule broken: ObjectInSlotZRK(byref s as String): a byref argument is an object, not a "
         "string\n",
         "0\n"},
        // The host keeps what it wrote into a record; the plug-in's copy is the plug-in's.
        {"data offset changed after registration",
         "run -e \"Dim m As New MovedZRK\nMoveDataZRK\nm.Count = 5\nPrint m.Count\" " +
             dll("ZRKHostilePlugin"),
         0, "", "5\n"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name + ": zrkhost " + row.args);
        ToolRun run = RunTool(row.args);
        EXPECT_EQ(run.code, row.code) << run.err;
        EXPECT_EQ(run.err, row.err);
        EXPECT_EQ(run.out, row.out);
    }
}

// A wrong command line is a usage error (exit 2) that says what is wrong.
TEST(ZrkHostTool, BadCommandLinesAreRefused) {
    std::string dll = Quoted(zrk::TestPluginPath("ZRKSamplePlugin"));
    const std::string badVersion = "--host-version takes a number from 1 to 9999";
    ExpectRefusals({
        {"two formats",
         "--json --markdown " + dll,
         2,
         {"--json and --markdown cannot be combined", "usage: zrkhost"}},
        {"format and check", "--summary --check " + dll, 2, {"--summary and --check cannot be combined"}},
        {"empty host version", "--host-version \"\" " + dll, 2, {badVersion, "not \"\""}},
        {"host version nan", "--host-version nan " + dll, 2, {badVersion, "not \"nan\""}},
        {"negative host version", "--host-version -3 " + dll, 2, {badVersion}},
        {"host version 0", "--host-version 0 " + dll, 2, {badVersion}},
        {"host version 10000", "--host-version 10000 " + dll, 2, {badVersion}},
        {"host version in exponent form", "--host-version 5e1 " + dll, 2, {badVersion}},
        {"host version with a trailing dot", "--host-version 5. " + dll, 2, {badVersion}},
        {"host version without a value", "--host-version", 2, {"--host-version needs a value"}},
        {"old --version V form", "--version 5.5 " + dll, 2, {"--host-version V"}},
        {"zero timeout", "--timeout 0 " + dll, 2, {"--timeout takes a number of seconds"}},
        // Digits come before the point: 0.5 is taken, .5 and 5. are not.
        {"timeout without a digit before the point",
         "--timeout .5 " + dll,
         2,
         {"--timeout takes a number of seconds above 0 and up to 86400, not \".5\""}},
        {"timeout without a digit after the point", "--timeout 5. " + dll, 2, {"not \"5.\""}},
        {"unknown option", "--jsno " + dll, 2, {"unknown option --jsno"}},
        {"no plug-in", "--json", 2, {"no plug-in given", "usage: zrkhost"}},
        {"two plug-ins", dll + " " + dll, 2, {"one plug-in at a time"}},
        {"diff of one", "--diff " + dll, 2, {"--diff compares two plug-ins"}},
    });
}

// The DLL a command names is that file: a bare or relative name is taken from the current folder,
// never found along the DLL search path (which holds the folder of zrkhost.exe, where the test
// plug-ins are). In a folder holding another DLL under the sample's name, every command reads
// that one; in an empty folder, every command answers that there is no such file.
TEST_F(ToolFiles, ADllArgumentIsTheFileItNames) {
    const std::string name = "ZRKSamplePlugin_test.dll", gone = name + ": no such file\n";
    std::string empty = Folder("empty"), other = Folder("other");
    CreateDirectoryA((other + "\\sub").c_str(), nullptr);
    std::string unusual = Bytes(zrk::TestPluginPath("ZRKUnusualPlugin"));
    for (const std::string &at : {other + "\\" + name, other + "\\sub\\" + name})
        std::ofstream(at, std::ios::binary) << unusual;
    struct Row {
        std::string args;
        int code;             // in the folder with the other DLL
        std::string out;      // found in its standard output there
        int missingCode;      // in the empty folder,
        std::string missing;  // where the output or standard error says this
    } rows[] = {
        {name, 0, "class UnusualZRK super", 1, gone},
        {".\\" + name, 0, "class UnusualZRK super", 1, gone},
        {"--summary " + name, 0, "1 class, 0 extensions, 10 global methods\n", 1, gone},
        {"--summary .\\" + name, 0, "1 class, 0 extensions, 10 global methods\n", 1, gone},
        {"--summary sub\\" + name, 0, "1 class, 0 extensions, 10 global methods\n", 1, gone},
        {"--json " + name, 0, "\"name\": \"UnusualZRK\"", 1, gone},
        {"--markdown " + name, 0, "UnusualZRK", 1, gone},
        {"--check " + name, 1, "\"size\" registered twice", 1, gone},
        {"--index " + name, 0, "`UnusualZRK`", 1, gone},
        {"--diff " + name + " " + Quoted(zrk::TestPluginPath("ZRKUnusualPlugin")), 0, "no differences\n", 1,
         gone},
        {"--version " + name, 0, "OriginalFilename: ZRKUnusualPlugin_test.dll\n", 1, gone},
        {"run -e \"Print StableZRK(1)\" " + name, 0, "0\n", 2, gone},
        {"run -e \"Print StableZRK(1)\" sub", 0, "0\n", 2, "sub: no such file\n"},
        // A folder with no DLL in it loads none: the script cannot find the method.
        {"run -e \"Print StableZRK(1)\" .", 0, "0\n", 1, "unknown name StableZRK"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE("zrkhost " + row.args);
        ToolRun found = RunTool(row.args, other);
        EXPECT_EQ(found.code, row.code) << found.err;
        EXPECT_NE(found.out.find(row.out), std::string::npos) << found.out << found.err;
        ToolRun missing = RunTool(row.args, empty);
        EXPECT_EQ(missing.code, row.missingCode) << missing.out << missing.err;
        EXPECT_NE((missing.out + missing.err).find(row.missing), std::string::npos)
            << missing.out << missing.err;
    }
}

TEST(ZrkHostTool, HostVersionsAccepted) {
    std::string dll = Quoted(zrk::TestPluginPath("ZRKSamplePlugin"));
    struct Row {
        const char *given, *shown;
    } rows[] = {{"1", "1"},       {"5.0", "5"},     {"5.4", "5.4"},
                {"5.85", "5.85"}, {"9999", "9999"}, {"2006", "2006"}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.given);
        ToolRun run = RunTool(std::string("--json --host-version ") + row.given + " " + dll);
        EXPECT_EQ(run.code, 0) << run.err;
        EXPECT_NE(run.out.find(std::string("\"hostVersion\": ") + row.shown + ","), std::string::npos)
            << run.out;
    }
}

// A time limit below a second, written with its leading zero, is taken.
TEST(ZrkHostTool, TimeoutBelowASecondIsTaken) {
    ToolRun run = RunTool("--timeout 0.5 --summary " + Quoted(zrk::TestPluginPath("ZRKSamplePlugin")));
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(FirstLine(run.out), "2 classes, 1 extension, 6 global methods");
}

TEST(ZrkHostTool, VersionOfTheToolAndOfAFile) {
    ToolRun tool = RunTool("--version");
    EXPECT_EQ(tool.code, 0);
    EXPECT_EQ(tool.out, "zrkhost " ZRK_VERSION "\n");
    ToolRun file = RunTool("--version " + Quoted(zrk::TestPluginPath("ZRKSamplePlugin")));
    EXPECT_EQ(file.code, 0);
    for (const char *line :
         {"ProductName: ZRK plug-ins\n", "ProductVersion: " ZRK_VERSION "\n",
          "FileDescription: ZRKSamplePlugin: test build\n", "OriginalFilename: ZRKSamplePlugin_test.dll\n"})
        EXPECT_NE(file.out.find(line), std::string::npos) << line << file.out;
    ToolRun missing = RunTool("--version nowhere-zrk.dll");
    EXPECT_EQ(missing.code, 1);
    EXPECT_NE(missing.out.find("nowhere-zrk.dll: no such file"), std::string::npos) << missing.out;
}

// A plug-in built for the real host may ask for entries zrkhost does not offer: show lists each
// one it asked for while registering, once, and the JSON holds them; a plug-in that asks for
// none lists none.
TEST(ZrkHostTool, ShowListsTheEntriesAPlugInAskedForAndDidNotGet) {
    std::string asking = Quoted(zrk::TestPluginPath("ZRKAskingPlugin"));
    ToolRun show = RunTool("show " + asking), json = RunTool("json " + asking);
    EXPECT_EQ(show.code, 0) << show.err;
    EXPECT_EQ(show.out,
              "global \"AskLaterZRK() as Integer\" flags 0\n"
              "asks for host entry REALRegisterNoSuchThingZRK, which zrkhost does not offer\n");
    EXPECT_NE(json.out.find("\"unofferedEntries\": [\"REALRegisterNoSuchThingZRK\"]"), std::string::npos)
        << json.out;
    ToolRun sample = RunTool("json " + Quoted(zrk::TestPluginPath("ZRKSamplePlugin")));
    EXPECT_NE(sample.out.find("\"unofferedEntries\": []"), std::string::npos) << sample.out;
}

// Every command has a word, and its older flag does the same: the same output, error and exit
// code for each pair.
TEST(ZrkHostTool, EachCommandWordDoesWhatItsFlagDoes) {
    std::string dll = Quoted(zrk::TestPluginPath("ZRKSamplePlugin"));
    std::string changed = Quoted(zrk::TestPluginPath("ZRKChangedPlugin"));
    struct Row {
        std::string word, flag;
    } rows[] = {
        {"show " + dll, dll},
        {"json " + dll, "--json " + dll},
        {"summary " + dll, "--summary " + dll},
        {"markdown " + dll, "--markdown " + dll},
        {"check " + dll, "--check " + dll},
        {"diff " + dll + " " + changed, "--diff " + dll + " " + changed},
        {"index " + dll, "--index " + dll},
        {"version " + dll, "--version " + dll},
        {"summary --host-version 5.5 " + dll, "--summary --host-version 5.5 " + dll},
        {"help", "--help"},
        {"help json", "json --help"},
        {"help json", "--json --help"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE("zrkhost " + row.word + " against zrkhost " + row.flag);
        ToolRun word = RunTool(row.word), flag = RunTool(row.flag);
        EXPECT_FALSE(word.out.empty());
        EXPECT_EQ(word.code, flag.code);
        EXPECT_EQ(word.out, flag.out);
        EXPECT_EQ(word.err, flag.err);
    }
}

// `zrkhost help` holds each command's own help, printed from the one text that its usage error
// and `zrkhost CMD --help` print; every option of run and sweep is in it.
TEST(ZrkHostTool, HelpHoldsEveryCommandsOwnText) {
    ToolRun help = RunTool("help");
    EXPECT_EQ(help.code, 0) << help.err;
    for (const char *command :
         {"show", "json", "summary", "markdown", "check", "diff", "index", "version", "run", "sweep"}) {
        SCOPED_TRACE(command);
        ToolRun own = RunTool(std::string(command) + " --help"),
                asked = RunTool(std::string("help ") + command);
        EXPECT_EQ(own.code, 0) << own.err;
        EXPECT_EQ(own.out.rfind(std::string("usage: zrkhost ") + command + " ", 0), 0u) << own.out;
        EXPECT_EQ(own.out, asked.out);
        std::string usage = own.out.substr(0, own.out.find('\n'));
        EXPECT_NE(help.out.find(usage.substr(std::string("usage: ").size())), std::string::npos) << usage;
    }
    for (const char *command : {"run", "sweep"}) {
        SCOPED_TRACE(command);
        ToolRun own = RunTool(std::string(command) + " --help"),
                wrong = RunTool(std::string(command) + " --fast");
        EXPECT_NE(help.out.find(own.out), std::string::npos) << own.out;
        EXPECT_NE(wrong.err.find(own.out), std::string::npos) << wrong.err;
    }
    for (const char *option : {"--stand-ins", "--fail ENTRY:N", "--guarded", "--select-cancel", "--budget S",
                               "--seed N", "--only NAME", "--notes FILE"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    ToolRun unknown = RunTool("help nosuch");
    EXPECT_EQ(unknown.code, 2);
    EXPECT_NE(unknown.err.find("unknown command nosuch"), std::string::npos) << unknown.err;
}

// A number on any command's line is read by one reader: digits with at most one decimal point
// between them, within the option's range; `1e2` and `.5` are refused by every command alike.
TEST(ZrkHostTool, EveryCommandReadsNumbersAlike) {
    std::string dll = Quoted(zrk::TestPluginPath("ZRKSamplePlugin"));
    struct Row {
        std::string value;
        bool taken;
    } values[] = {{"1e2", false}, {".5", false},    {"5.", false}, {"0x10", false}, {"-1", false},
                  {"inf", false}, {"86401", false}, {"0", false},  {"0.5", true},   {"100", true}};
    for (const Row &v : values) {
        SCOPED_TRACE("--timeout " + v.value);
        ToolRun show = RunTool("--timeout " + v.value + " --summary " + dll);
        ToolRun run = RunTool("run --timeout " + v.value + " -e \"Print 1\" " + dll);
        ToolRun sweep = RunTool("sweep --timeout " + v.value + " --only NoSuchZRK " + dll);
        std::string refused =
            "--timeout takes a number of seconds above 0 and up to 86400, not \"" + v.value + "\"";
        for (const ToolRun *r : {&show, &run, &sweep}) {
            EXPECT_EQ(r->err.find(refused) != std::string::npos, !v.taken) << r->err;
            if (!v.taken) EXPECT_EQ(r->code, 2);
        }
        if (v.taken) EXPECT_EQ(show.code, 0) << show.err;
        if (v.taken) EXPECT_EQ(run.out, "1\n") << run.err;
    }
}

// The tool's commands bound loading and registration, `run` the whole run, with other defaults:
// the help and run's usage each give both, on the option's own lines.
TEST(ZrkHostTool, HelpAndRunUsageGiveBothTimeouts) {
    ToolRun help = RunTool("--help"), usage = RunTool("run");
    EXPECT_EQ(help.code, 0);
    EXPECT_EQ(usage.code, 2);
    struct Row {
        const char *name;
        std::string text;
    } rows[] = {{"--help", help.out}, {"run's usage", usage.err}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        size_t option = row.text.find("\n  --timeout S");
        ASSERT_NE(option, std::string::npos) << row.text;
        std::string lines = row.text.substr(option, row.text.find("\n  --", option + 1) - option);
        EXPECT_NE(lines.find("(default 30)"), std::string::npos) << lines;
        EXPECT_NE(lines.find("(default 60)"), std::string::npos) << lines;
    }
}

// Strings in the JSON are ASCII: other characters as \u escapes, bytes that are not UTF-8 as \xNN.
TEST(ZrkHostTool, JsonOfUnusualDeclarations) {
    ToolRun run = RunTool("--json " + Quoted(zrk::TestPluginPath("ZRKUnusualPlugin")));
    EXPECT_EQ(run.code, 0) << run.err;
    for (unsigned char c : run.out) ASSERT_LT(c, 0x80) << run.out;
    const char *rows[] = {
        R"("declaration": "Caf\u00e9ZRK(na\u00efve as String) as String", "valid": true, "name": "Caf\u00e9ZRK", )"
        R"("parameters": [{"name": "na\u00efve", "type": "string", "byref": false}], "result": "string")",
        R"("declaration": "Caf\\xE9LatinZRK as Integer")",
        R"("declaration": "Smile\ud83d\ude00ZRK as Integer")",
        R"("declaration": "Odd\"Quote\\Back\u0009Tab\u007fZRK as Integer")",
        R"("declaration": "Cut\\xC3ZRK as Integer")",
        R"("declaration": "Gr\u00f6\u00dfe as Integer", "valid": true, "name": "Gr\u00f6\u00dfe", "parameters": [], "result": "integer")",
        R"("declaration": "BrokenZRK(x as", "valid": false, "name": null, "parameters": null, "result": null)",
        R"("plugin": ")",
        R"("tool": "zrkhost )" ZRK_VERSION R"(")",
    };
    for (const char *row : rows) {
        SCOPED_TRACE(row);
        EXPECT_NE(run.out.find(row), std::string::npos) << run.out;
    }
}

TEST(ZrkHostTool, CheckNamesEveryFinding) {
    ToolRun run = RunTool("--check " + Quoted(zrk::TestPluginPath("ZRKUnusualPlugin")));
    EXPECT_EQ(run.code, 1) << run.err;
    struct Row {
        const char *line;
        bool present;
    } rows[] = {
        {"ZRKUnusualPlugin_test: class UnusualZRK: \"size\" registered twice: property Size as Integer; "
         "property Size as Integer (read-only)\n",
         true},
        {"ZRKUnusualPlugin_test: global: \"twicezrk\" registered twice: TwiceZRK(a as Integer); twicezrk(b "
         "as integer)\n",
         true},
        {"ZRKUnusualPlugin_test: global: not a declaration the reader can read: BrokenZRK(x as\n", true},
        {"ZRKUnusualPlugin_test: global: \"Caf\xC3\xA9ZRK\" is not a name: ", true},
        {"ZRKUnusualPlugin_test: class UnusualZRK: \"Gr\xC3\xB6\xC3\x9F"
         "e\" is not a name: ",
         true},
        {"ZRKUnusualPlugin_test: global: \"Cut\xC3ZRK\" is not a name: ", true},
        // An overload (other parameter types) is no finding, nor is a sound declaration.
        {"TwiceZRK(a as String)", false},
        {"StableZRK", false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.line);
        EXPECT_EQ(run.out.find(row.line) != std::string::npos, row.present) << run.out;
    }
    ToolRun clean = RunTool("--check " + Quoted(zrk::TestPluginPath("ZRKSamplePlugin")));
    EXPECT_EQ(clean.code, 0) << clean.out;
    EXPECT_EQ(clean.out, "ZRKSamplePlugin_test: no findings\n");
}

// Array types ("Integer()") of parameters and results are read as types, not flagged, and take
// part in telling overloads apart.
TEST(ZrkHostTool, CheckReadsArrayTypes) {
    std::string dll = Quoted(zrk::TestPluginPath("ZRKArraysPlugin"));
    ToolRun check = RunTool("--check " + dll);
    EXPECT_EQ(check.code, 0) << check.out << check.err;
    EXPECT_EQ(check.out, "ZRKArraysPlugin_test: no findings\n");
    ToolRun json = RunTool("--json " + dll);
    EXPECT_EQ(json.code, 0) << json.err;
    const char *rows[] = {
        R"j("name": "SumZRK", "parameters": [{"name": "values", "type": "integer()", "byref": false}], )j"
        R"j("result": "integer")j",
        R"j("name": "SplitZRK", "parameters": [{"name": "text", "type": "string", "byref": false}, )j"
        R"j({"name": "parts", "type": "string()", "byref": true}], "result": "integer()")j",
        R"j("name": "NamesZRK", "parameters": [], "result": "string()")j",
    };
    for (const char *row : rows) {
        SCOPED_TRACE(row);
        EXPECT_NE(json.out.find(row), std::string::npos) << json.out;
    }
}

// A plug-in file under the name of a DLL the system keeps loaded is not taken for that DLL: the
// message says what the system gives for the name instead, for the inspector and for run.
TEST_F(ToolFiles, APluginNamedLikeASystemDll) {
    std::string dll = Quoted(File("kernel32.dll", Bytes(zrk::TestPluginPath("ZRKSamplePlugin"))));
    std::string says = "kernel32.dll: the system has its own kernel32.dll (";
    struct Row {
        std::string args;
        int code;
    } rows[] = {{"--summary " + dll, 1}, {"run -e \"Print 1\" " + dll, 2}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.args);
        ToolRun run = RunTool(row.args);
        EXPECT_EQ(run.code, row.code) << run.err;
        EXPECT_NE(run.err.find(says), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(") and gives that for the name instead of this file: rename the plug-in\n"),
                  std::string::npos)
            << run.err;
        EXPECT_EQ(run.err.find("REALPluginMain"), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
}

// What was removed or changed fails the comparison; what was only added does not.
TEST_F(ToolFiles, DiffListsAddedRemovedAndChanged) {
    std::string unusual = Quoted(zrk::TestPluginPath("ZRKUnusualPlugin"));
    std::string changed = Quoted(zrk::TestPluginPath("ZRKChangedPlugin"));
    std::string extended = Quoted(zrk::TestPluginPath("ZRKExtendedPlugin"));
    std::string sample = zrk::TestPluginPath("ZRKSamplePlugin");
    // Another file with the same bytes is another module: loaded and read a second time.
    std::string copy = Quoted(File("ZRKSamplePlugin_test.dll", Bytes(sample)));
    struct Row {
        std::string name, args;
        int code;
        std::string out;
    } rows[] = {
        {"itself", unusual + " " + unusual, 0, "no differences\n"},
        {"itself, old host", "--host-version 5.5 " + Quoted(sample) + " " + Quoted(sample), 0,
         "no differences\n"},
        {"a copy, old host", "--host-version 5.5 " + Quoted(sample) + " " + copy, 0, "no differences\n"},
        {"one declaration changed", unusual + " " + changed, 1,
         "~ global: StableZRK(a as Integer) as Integer -> StableZRK(a as Integer, b as Integer) as "
         "Integer\n"},
        {"changed back", changed + " " + unusual, 1,
         "~ global: StableZRK(a as Integer, b as Integer) as Integer -> StableZRK(a as Integer) as "
         "Integer\n"},
        {"one added", unusual + " " + extended, 0, "+ global: AddedZRK as Boolean\n"},
        {"one removed", extended + " " + unusual, 1, "- global: AddedZRK as Boolean\n"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        ToolRun run = RunTool("--diff " + row.args);
        EXPECT_EQ(run.code, row.code) << run.err;
        EXPECT_EQ(run.out, row.out);
        EXPECT_EQ(run.err, "");
    }
    ToolRun other = RunTool("--diff " + unusual + " " + Quoted(sample));
    EXPECT_EQ(other.code, 1);
    for (const char *line : {"- global: BrokenZRK(x as\n", "+ classes: class SampleZRK\n",
                             "- class UnusualZRK: property Size as Integer\n",
                             "+ class SampleZRK: Sink as Integer (computed, write-only)\n",
                             "+ extension folderitem: SamplePathZRK as String\n"})
        EXPECT_NE(other.out.find(line), std::string::npos) << line << other.out;
}

// A build against a reference page: the page it makes itself, and the changed build's page.
TEST_F(ToolFiles, DiffAgainstAReferencePage) {
    std::string unusual = Quoted(zrk::TestPluginPath("ZRKUnusualPlugin"));
    std::string changed = Quoted(zrk::TestPluginPath("ZRKChangedPlugin"));
    std::string own = Quoted(File("own.md", RunTool("--markdown " + unusual).out));
    std::string changedPage = Quoted(File("changed.md", RunTool("--markdown " + changed).out));
    ToolRun same = RunTool("--diff " + own + " " + unusual);
    EXPECT_EQ(same.code, 0) << same.err;
    EXPECT_EQ(same.out, "no differences\n");
    ToolRun page = RunTool("--diff " + changedPage + " " + unusual);
    EXPECT_EQ(page.code, 1) << page.err;
    EXPECT_EQ(page.out.rfind("~ ", 0), 0u) << page.out;
    EXPECT_EQ(page.out.find('\n'), page.out.size() - 1) << page.out;
    size_t arrow = page.out.find(" -> ");
    EXPECT_LT(page.out.find("StableZRK(a as Integer, b as Integer) as Integer"), arrow) << page.out;
    EXPECT_NE(page.out.find("StableZRK(a as Integer) as Integer", arrow), std::string::npos) << page.out;
    ToolRun unreadable = RunTool("--diff " + Quoted(dir_ + "none.md") + " " + unusual);
    EXPECT_EQ(unreadable.code, 1);
    EXPECT_NE(unreadable.err.find("cannot read"), std::string::npos) << unreadable.err;
}

// --markdown with a notes file, and --index over DLLs: a note naming nothing the plug-in registers
// stops the reference, so a renamed member cannot keep a stale note; --diff leaves notes out.
TEST_F(ToolFiles, MarkdownTakesNotesAndIndexTakesSeveralPlugins) {
    std::string dll = Quoted(zrk::TestPluginPath("ZRKSamplePlugin"));
    std::string good =
        File("good.txt", "# notes\nSampleZRK.Add: sums in Double\nSampleNewZRK [fixed]: Nil\n");
    std::string stale = File("stale.txt", "SampleZRK.Add: sums\nSampleZRK.Subtract: gone\n");
    std::string bad = File("bad.txt", "SampleZRK.Add: sums\nno colon here\n");
    auto notes = [&](const std::string &path) { return "--markdown --notes " + Quoted(path) + " " + dll; };
    struct Row {
        std::string args;
        int code;
        std::string out, err;  // expected inside standard output, standard error
    } rows[] = {
        {notes(stale), 1, "",
         "stale.txt: the note for SampleZRK.Subtract names nothing the plug-in registers"},
        {notes(bad), 1, "", "bad.txt: line 2: no ':' after the member"},
        {notes(dir_ + "missing.txt"), 1, "", "missing.txt: cannot be read"},
        {"--json --notes " + Quoted(good) + " " + dll, 2, "", "--notes goes with --markdown"},
        {"--markdown --notes", 2, "", "--notes needs a value"},
        {"--index " + dll, 0,
         "| `SampleZRK` | class | [ZRKSamplePlugin_test](ZRKSamplePlugin_test.md#samplezrk) |\n", ""},
        // All are loaded into one host: a name two of them register is refused.
        {"--index " + dll + " " + dll, 1, "", "SampleZRK registered twice"},
        {"--index " + dll + " " + Quoted(dir_ + "missing.dll"), 1, "", "missing.dll"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.args);
        ToolRun run = RunTool(row.args);
        EXPECT_EQ(run.code, row.code) << run.err;
        EXPECT_NE(run.out.find(row.out), std::string::npos) << run.out;
        EXPECT_NE(run.err.find(row.err), std::string::npos) << run.err;
    }
    ToolRun noted = RunTool(notes(good));
    EXPECT_EQ(noted.code, 0) << noted.err;
    EXPECT_EQ(noted.err, "");
    for (const char *line : {"- `Add(a as Integer, b as Double) as Double`: sums in Double\n",
                             "- `SampleNewZRK(name as String) as Object`: **Fixed result.** Nil\n"})
        EXPECT_NE(noted.out.find(line), std::string::npos) << line << noted.out;
    std::string page = Quoted(File("noted.md", noted.out));
    ToolRun same = RunTool("--diff " + page + " " + dll);
    EXPECT_EQ(same.code, 0) << same.err;
    EXPECT_EQ(same.out, "no differences\n") << "the notes are no change of declarations";
}

}  // namespace
