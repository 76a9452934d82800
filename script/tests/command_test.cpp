// `zrkhost run` as a user runs it: options, exit codes and messages, on test and shipped DLLs.
#include "child.h"

#include <gtest/gtest.h>

namespace zrk::script {
namespace {

// The probe plug-in has the calls that go wrong on purpose, such as CrashZRK, LeakProbeZRK and
// ScribbleZRK, so the rows about faults, leaks and overwritten records load it. As a test build
// its module is named ZRKScriptProbePlugin_test.dll, which is the name the fault rows look for.
std::string Probe() { return TestPluginPath("ZRKScriptProbePlugin"); }
// The shipped library whose functions return memory blocks of unknown size. Its
// StringToMemoryBlockZRK also goes through the host entry newMemoryBlock, which one of the
// `--fail` rows makes fail.
std::string Main() { return ShippedPluginPath("ZRKMainPlugin"); }

// Five levels of "-(...) - 1 - 1 ...", each with 989 more terms: deeper than any script may nest.
std::string Chains(int levels, int terms) {
    // Subtraction groups to the left, so each " - 1" puts the whole expression so far one level
    // deeper, and so does the leading minus of each round. Chains(5, 990) thus nests about 5 * 990
    // = 4950 levels although its text has just five pairs of parentheses.
    std::string s = "1";
    for (int k = 0; k < levels; k++) {
        s = "-(" + s + ")";
        // Starts at 1 because the parenthesised part counts as the first term: 990 terms append
        // 989 times " - 1". The row's error column follows from this text: after "Print " and five
        // "-(" the innermost 1 is at column 17, the first round ends at column 3974, and column
        // 4013 is the tenth minus sign of the second round. Changing the text or the counts moves
        // that column.
        for (int i = 1; i < terms; i++) s += " - 1";
    }
    return s;
}

void Write(const std::string &path, const std::string &text) {
    // Binary mode keeps the line ends as given; text mode would turn each "\n" into "\r\n" and
    // spoil the scripts that test CR LF and lone CR. The stream is a temporary, closed at the end
    // of this statement, so the file is complete before a child process opens it.
    std::ofstream(path, std::ios::binary) << text;
}

// A file of `size` bytes that starts with `text`, the rest never written.
bool Sparse(const std::string &path, const std::string &text, uint64_t size) {
    // The share mode is 0, so nobody else can open the file until this handle is closed.
    HANDLE f = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0, ignored;
    // Comes before the file is extended, so that the unwritten range takes no disk space. The
    // result is not looked at: without sparse support the file still gets its length, at the cost
    // of real space. `ignored` has to be passed, since the call requires a place for the byte
    // count when it is not overlapped.
    DeviceIoControl(f, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &ignored, nullptr);
    LARGE_INTEGER end;
    // The size is kept in 64 bits throughout: the 3 GiB asked for below are 3221225472 bytes,
    // beyond a signed 32-bit offset.
    end.QuadPart = LONGLONG(size);
    // The order matters: the text is written at offset 0, then the pointer jumps to `size` counted
    // from the beginning, and the end of the file is set where the pointer stands. The first step
    // that fails skips the rest, and the result is kept so that the handle is closed either way.
    bool ok = WriteFile(f, text.data(), DWORD(text.size()), &written, nullptr) &&
              SetFilePointerEx(f, end, nullptr, FILE_BEGIN) && SetEndOfFile(f);
    CloseHandle(f);
    return ok;
}

// What each of the three dialogs answered: "cancelled" for Nil, else the folder's name.
const char kCancelled[] =
    "Dim f() As FolderItem\nf.Append SelectFolder\nf.Append GetOpenFolderItem(\"\")\n"
    "f.Append GetSaveFolderItem(\"\", \"x\")\nDim i As Integer\nFor i = 0 To UBound(f)\n"
    "If f(i) = Nil Then\nPrint \"cancelled\"\nElse\nPrint f(i).Name\nEnd If\nNext";
// Ends in "not " because each row appends the rejected value in its quotes, as in: not "6.5". The
// rows take the values just outside the range, 0 and 8, and also a fraction and a word.
const std::string kPressRange = "--press takes a button number from 1 to 7, not ";

// Each row is one run of zrkhost in a process of its own, so a crash or a leak in one row leaves
// the next untouched. The exit codes the rows pin down are 0 for a run that ended well, 1 for a
// script error before or during the run, 2 for a command line or file that cannot be used, 3 for a
// fault in a plug-in, 4 for references left at the end and 5 for the time limit. A script error
// after a leak gives 1, not 4.
TEST(RunCommand, ExitCodesAndMessages) {
    zrk::TempFolder temp("script-command");
    ASSERT_TRUE(temp.made());
    // Also the child's working folder, where Launch writes stdout.txt and stderr.txt and deletes
    // them after each run. The rows therefore have to run one after another, and no script here
    // may take one of those two names.
    const std::string &folder = temp.path();
    std::string script = folder + "\\second_line.rbs";
    // The error is on the third line so that the row can show that output printed before an error
    // is kept. Its column is that of the member's name: in "Print r.Left" the r is at column 7 and
    // Left at 9.
    Write(script, "Print \"before\"\nDim r As IntegerRectZRK\nPrint r.Left\n");
    std::string forever = folder + "\\forever.rbs";
    // Never ends by itself. The row expects the time limit to be reported at 3:1, the statement
    // inside the loop.
    Write(forever, "Dim n As Integer\nWhile True\nn = n + 1\nWend\n");
    // Files saved with Windows line ends and with the carriage returns alone of old editors.
    std::string crlf = folder + "\\crlf.rbs", cr = folder + "\\cr.rbs";
    Write(crlf, "Print \"a\" + _\r\n  \"b\"\r\nPrint 1\r\nPrint 1 \\ 0\r\n");
    Write(cr, "Print \"a\" + _\r  \"b\"\rPrint 1\rPrint 1 \\ 0\r");
    // A script of 3 GiB (sparse: its disk holds only the first line), more than a 32-bit process
    // can hold whole.
    std::string huge = folder + "\\huge.rbs";
    // The last character written opens a comment, so whatever follows is no code. Were the file
    // read in part and run, it would print 1, and the row's empty output would catch that.
    ASSERT_TRUE(Sparse(huge, "Print 1\n'", 3ull << 30));
    // Two readings of the clock: 2^24 ms apart among the stand-ins, the same tick or the next without.
    const std::string fastClock =
        "Dim a As Integer = Ticks\nDim b As Integer = Ticks\nIf b - a > 1000000 Then Print \"fast\"";
    // `args` is what follows the program's name on the command line. For code given with -e,
    // messages have "-e" in the place of the file's name, so a position reads -e:LINE:COLUMN.
    struct Row {
        const char *name;
        std::vector<std::string> args;
        DWORD code;
        // `out` is compared whole, so an empty one demands that nothing was printed; that is how
        // rows such as the unknown name show that the error came before the run. `errHas` need
        // only occur somewhere in standard error, which leaves room for details that vary, such as
        // a module offset.
        std::string out, errHas;
    } rows[] = {
        {"the rectangle, test DLL",
         {"run", "-e", "Print MakeIntegerRectZRK(10, 20, 30, 40).Right", TestPluginPath("ZRKRectPlugin")},
         0,
         "40\n",
         ""},
        {"the rectangle, shipped DLL",
         {"run", "-e", "Print MakeIntegerRectZRK(10, 20, 30, 40).Right", ShippedPluginPath("ZRKRectPlugin")},
         0,
         "40\n",
         ""},
        {"a folder of plug-ins",
         {"run", "-e", "Print MakeIntegerRectZRK(1, 2, 3, 4).Bottom", ExeDir() + "..\\dist"},
         0,
         "6\n",
         ""},
        {"script error: FILE:LINE:COLUMN",
         {"run", script, TestPluginPath("ZRKRectPlugin")},
         1,
         "before\n",
         script + ":3:9: Nil object access: r is Nil"},
        {"unknown name in -e", {"run", "-e", "Prnt 1", Probe()}, 1, "", "-e:1:1: unknown name Prnt"},
        {"a leak names the class",
         {"run", "-e", "Dim p As ProbeZRK = LeakProbeZRK", Probe()},
         4,
         "",
         "object ProbeZRK with 1 reference(s)"},
        {"a leaked string",
         {"run", "-e", "KeepStringZRK(\"mine\")", Probe()},
         4,
         "",
         "string \"mine\" with 1 reference(s)"},
        {"a script error after a leak is a script error",
         {"run", "-e", "Dim p As ProbeZRK = LeakProbeZRK\nPrint 1 \\ 0", Probe()},
         1,
         "",
         "-e:2:9: division by zero"},
        {"arguments for a class without a constructor, before the run",
         {"run", "-e", "Print 1\nDim r As RamStreamZRK = New RamStreamZRK(5)",
          ShippedPluginPath("ZRKRamStreamPlugin")},
         1,
         "",
         "-e:2:25: RamStreamZRK takes no constructor arguments"},
        {"a far read through a block of unknown size",
         {"run", "-e", "Print StringToMemoryBlockByReferenceZRK(\"abc\").Long(100000000)", Main()},
         1,
         "",
         "-e:1:48: MemoryBlock.Long: bytes 100000000 to 100000004 are outside the memory this block can "
         "reach"},
        {"a write through a block of unknown size",
         {"run", "-e",
          "Dim w As String = \"ab\" + \"c\"\nDim b As MemoryBlock = NewStringMemoryBlockZRK(w)\nb.Long(0) = "
          "1",
          Main()},
         1,
         "",
         "-e:3:3: MemoryBlock.Long: bytes 0 to 4 are outside the memory this block can reach"},
        {"a read past the empty string's closing zero",
         {"run", "-e", "Print StringToMemoryBlockByReferenceZRK(\"\").StringValue(0, 20000)", Main()},
         1,
         "",
         "-e:1:45: MemoryBlock.StringValue: bytes 0 to 20000 are outside the memory this block can reach"},
        {"a write through a block over a plug-in's own data",
         {"run", "-e", "Dim t As MemoryBlock = ProbeScratchZRK\nt.Long(0) = &h41414141\nPrint 1", Probe()},
         1,
         "",
         "-e:2:3: MemoryBlock.Long: bytes 0 to 4 lie in no record of the host"},
        {"a call that overwrites a host record",
         {"run", "-e", "Dim b As MemoryBlock = NewMemoryBlock(16)\nScribbleZRK(b)\nPrint b.Long(8)", Probe()},
         1,
         "",
         "-e:2:1: ScribbleZRK(b as memoryblock) overwrote a host record: the reference count, mark, class, "
         "data address and size of a record of MemoryBlock"},
        {"a call that overwrites the record of a string it was handed",
         {"run", "-e", "Dim s As String = \"ab\" + \"c\"\nScribbleStringZRK(s)\nPrint s", Probe()},
         1,
         "",
         "-e:2:1: ScribbleStringZRK(s as string) overwrote a host record: the buffer address of a string "
         "record"},
        {"a destructor that overwrites a host record as the script ends",
         {"run", "-e", "Dim k As New ScribblerZRK\nPrint 1", Probe()},
         1,
         "1\n",
         "-e: the destructor of ScribblerZRK overwrote a host record: the mark of a record of ScribblerZRK"},
        {"out of memory",
         {"run", "-e", "Dim s As String = \"abcdefgh\"\nDim i As Integer\nFor i = 1 To 40\ns = s + s\nNext",
          Probe()},
         1,
         "",
         "-e:4:7: out of memory: no room for a String of"},
        {"unary minus around long sums",
         {"run", "-e", "Print 1\nPrint " + Chains(5, 990), Probe()},
         1,
         "",
         "-e:2:4013: expression too long: split it into several statements"},
        {"a fault names the call, module and offset",
         {"run", "-e", "Print 1\nCrashZRK(16)", Probe()},
         3,
         "1\n",
         "ZRKScriptProbePlugin_test.dll+0x"},
        {"the fault's call",
         {"run", "-e", "CrashZRK(16)", Probe()},
         3,
         "",
         "the call of CrashZRK(address as integer) at -e:1:1"},
        {"a fault inside a Try is no exception: no Catch or Finally runs",
         {"run", "-e",
          "Try\nPrint 1\nCrashZRK(16)\nCatch\nPrint \"caught\"\nFinally\nPrint \"finally\"\nEnd Try",
          Probe()},
         3,
         "1\n",
         "the call of CrashZRK(address as integer) at -e:3:1"},
        {"several errors before the run, each on its line, nothing printed",
         {"run", "-e", "Print 1\nPrint Nope\nDim x As Nothing", Probe()},
         1,
         "",
         "\n-e:3:1: unknown type Nothing"},
        {"an exception nothing catches",
         {"run", "-e", "Print 1\nRaise New OutOfBoundsException", Probe()},
         1,
         "1\n",
         "-e:2:1: unhandled OutOfBoundsException"},
        {"time limit",
         {"run", "--timeout", "1", forever, Probe()},
         5,
         "",
         forever + ":3:1: stopped after 1 s (--timeout)"},
        {"a time limit while a message box waits",
         {"run", "--timeout", "2", "-e",
          "Print 1\nDim a As New StandardAlertZRK\na.Error = \"Go on?\"\na.Run",
          ShippedPluginPath("ZRKMenuPlugin")},
         5,
         "1\n",
         "-e:4:1: stopped after 2 s (--timeout) while a message box waited for an answer: --press N answers "
         "it"},
        {"a script that cannot be read whole",
         {"run", huge, Probe()},
         2,
         "",
         "cannot read " + huge + " whole"},
        {"no script", {"run"}, 2, "", "no script given"},
        {"unknown option", {"run", "--fast", script}, 2, "", "unknown option --fast"},
        {"missing script file", {"run", folder + "\\none.rbs", Probe()}, 2, "", "cannot read"},
        {"missing plug-in", {"run", "-e", "Print 1", folder + "\\none.dll"}, 2, "", "none.dll"},
        {"a read past a block's end goes unseen",
         {"run", "-e", "Dim v As Integer = ByteAfterZRK(NewMemoryBlock(16))\nPrint \"read\"", Probe()},
         0,
         "read\n",
         ""},
        {"--guarded: a read past a block's end is a fault",
         {"run", "--guarded", "-e", "Print ByteAfterZRK(NewMemoryBlock(16))", Probe()},
         3,
         "",
         "ZRKScriptProbePlugin_test.dll+0x"},
        {"--fail: the plug-in's first string fails",
         {"run", "--fail", "REALBuildString:1", "-e",
          "Dim p As New ProbeZRK\nPrint Len(p.Pick(5))\nPrint Len(p.Pick(6))", Probe()},
         0,
         "0\n9\n",
         ""},
        {"--fail: its second string fails",
         {"run", "--fail", "REALBuildString:2", "-e",
          "Dim p As New ProbeZRK\nPrint Len(p.Pick(5))\nPrint Len(p.Pick(6))", Probe()},
         0,
         "9\n0\n",
         ""},
        {"--fail needs ENTRY:N",
         {"run", "--fail", "REALBuildString", "-e", "Print 1", Probe()},
         2,
         "",
         "--fail takes"},
        {"--fail of an entry in another letter case",
         {"run", "--fail", "newmemoryblock:1", "-e", "Print NewMemoryBlock(4) = Nil", Probe()},
         2,
         "",
         "zrkhost run: --fail: the host entry is spelt newMemoryBlock, not newmemoryblock"},
        {"--fail of an entry that does not exist",
         {"run", "--fail", "REALBuildStrng:1", "-e", "Print 1", Probe()},
         2,
         "",
         "zrkhost run: --fail: REALBuildStrng is no host entry that can fail; ENTRY is one of "
         "PluginNewInstance, REALBuildString, newMemoryBlock, PtrToMemoryBlock, REALConvertString, "
         "REALpathFromFolderItem, "
         "newPicture, pluginPictureGraphicsGetter"},
        {"--fail of an entry spelt right is taken",
         {"run", "--fail", "newMemoryBlock:1", "-e",
          "Print StringToMemoryBlockZRK(\"ab\") = Nil\nPrint StringToMemoryBlockZRK(\"ab\") = Nil", Main()},
         0,
         "True\nFalse\n",
         ""},
        {"a second --fail",
         {"run", "--fail", "newMemoryBlock:1", "--fail", "REALBuildString:1", "-e", "Print 1", Probe()},
         2,
         "",
         "zrkhost run: --fail is given twice: a run makes one host entry fail"},
        {"a second -e",
         {"run", "-e", "Print 1", "-e", "Print 2", Probe()},
         2,
         "",
         "zrkhost run: -e is given twice: put all the code in one -e, its lines separated by line breaks"},
        {"-e after a script",
         {"run", script, "-e", "Print 2", Probe()},
         2,
         "",
         "-e and the script " + script + " cannot be combined"},
        {"-e without code", {"run", Probe(), "-e"}, 2, "", "zrkhost run: -e needs code"},
        {"an option's value missing",
         {"run", "-e", "Print 1", "--timeout"},
         2,
         "",
         "zrkhost run: --timeout needs a number of seconds"},
        {"a script with CR LF line ends",
         {"run", crlf, Probe()},
         1,
         "ab\n1\n",
         crlf + ":4:9: division by zero"},
        {"a script with CR line ends", {"run", cr, Probe()}, 1, "ab\n1\n", cr + ":4:9: division by zero"},
        {"--host-version is what the plug-in is told",
         {"run", "--host-version", "5.5", "-e", "Print HostVersionZRK", Probe()},
         0,
         "5.5\n",
         ""},
        {"the host's version without it", {"run", "-e", "Print HostVersionZRK", Probe()}, 0, "2006\n", ""},
        {"--stand-ins: the clock runs fast, as in a sweep's worker",
         {"run", "--stand-ins", "-e", fastClock, Probe()},
         0,
         "fast\n",
         ""},
        {"the real clock without it", {"run", "-e", fastClock, Probe()}, 0, "", ""},
        {"--select answers SelectFolder",
         {"run", "--select", "C:\\windows", "-e", "Print SelectFolder.AbsolutePath", Probe()},
         0,
         "C:\\windows\n",
         ""},
        {"--select-cancel: every dialog answers Nil",
         {"run", "--select-cancel", "-e", kCancelled, Probe()},
         0,
         "cancelled\ncancelled\ncancelled\n",
         ""},
        {"without --select-cancel the same script has a folder",
         {"run", "--select", "C:\\windows", "-e", kCancelled, Probe()},
         0,
         "windows\nwindows\nwindows\n",
         ""},
        {"--select and --select-cancel",
         {"run", "--select", "C:\\windows", "--select-cancel", "-e", "Print 1", Probe()},
         2,
         "",
         "--select and --select-cancel cannot be combined"},
        {"--press 0", {"run", "--press", "0", "-e", "Print 1", Probe()}, 2, "", kPressRange + "\"0\""},
        {"--press 8", {"run", "--press", "8", "-e", "Print 1", Probe()}, 2, "", kPressRange + "\"8\""},
        {"--press 9", {"run", "--press", "9", "-e", "Print 1", Probe()}, 2, "", kPressRange + "\"9\""},
        {"--press 6.5", {"run", "--press", "6.5", "-e", "Print 1", Probe()}, 2, "", kPressRange + "\"6.5\""},
        {"--press Yes", {"run", "--press", "Yes", "-e", "Print 1", Probe()}, 2, "", kPressRange + "\"Yes\""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Outcome o = RunZrkhost(row.args, folder);
        // Standard error is added to the failure message, as it usually says why the code differs.
        // A child that could not be started shows here as 0xFFFFFFFF, which no row expects.
        EXPECT_EQ(row.code, o.code) << o.err;
        EXPECT_EQ(row.out, o.out);
        // An empty string is found in any text, so searching for it would prove nothing.
        if (!row.errHas.empty()) {
            EXPECT_NE(std::string::npos, o.err.find(row.errHas)) << o.err;
        }
        // A run that ends well must also be silent: a stray warning on standard error fails the
        // row.
        if (row.code == 0) {
            EXPECT_EQ("", o.err);
        }
    }
}

// A message box of the shipped alert library answers the button given, without showing itself.
TEST(RunCommand, PressAnswersMessageBoxes) {
    zrk::TempFolder temp("script-press");
    ASSERT_TRUE(temp.made());
    const std::string &folder = temp.path();
    // Prints two lines: the button the alert reports and its error value. With `--press 6` the
    // whole output is "6\n0\n".
    const char *script =
        "Dim a As New StandardAlertZRK\na.Error = \"Go on?\"\na.WindowsButtons = 3\na.Run\nPrint "
        "a.ResultButton\nPrint a.ResultError";
    // Two different buttons, so that a fixed answer could not pass for the one given.
    for (const char *button : {"6", "7"}) {
        SCOPED_TRACE(button);
        // Launch waits for the child without a limit and no `--timeout` is given, so a message box
        // that did wait for an answer would hold up the whole test here.
        Outcome o =
            RunZrkhost({"run", "--press", button, "-e", script, ShippedPluginPath("ZRKMenuPlugin")}, folder);
        EXPECT_EQ(0u, o.code) << o.err;
        EXPECT_EQ(std::string(button) + "\n0\n", o.out);
    }
}

// zrkhost.exe copied into `folder`, with the shipped libraries named in a Plugins folder and beside it.
bool LayOut(const zrk::TempFolder &folder, bool pluginsFolder, const std::vector<const char *> &plugins,
            const std::vector<const char *> &beside) {
    // Each later step runs only while `ok` is still true, so the result is false once one copy or
    // the folder fails.
    bool ok = CopyFileA((ExeDir() + "zrkhost.exe").c_str(), folder.Path("zrkhost.exe").c_str(), FALSE);
    // The folder is asked for separately from its contents so that an empty one can be laid out.
    // Naming libraries in `plugins` without it makes their copies fail, as there is no folder to
    // take them.
    if (pluginsFolder) ok = ok && CreateDirectoryA(folder.Path("Plugins").c_str(), nullptr);
    for (const char *dll : plugins)
        ok = ok && CopyFileA(ShippedPluginPath(dll).c_str(),
                             folder.Path(std::string("Plugins\\") + dll + ".dll").c_str(), FALSE);
    for (const char *dll : beside)
        ok = ok &&
             CopyFileA(ShippedPluginPath(dll).c_str(), folder.Path(std::string(dll) + ".dll").c_str(), FALSE);
    return ok;
}

// zrkhost.exe copied into a folder laid out as the release unpacks (a Plugins folder beside it)
// or as a build leaves it (the DLLs beside it): with no DLL named, run and --index take the Plugins
// folder when there is one, else the DLLs beside the program.
TEST(RunCommand, NoDllNamedTakesTheReleaseLayout) {
    // The child's working folder, kept apart from the folder that holds the copied program. A DLL
    // that is found was therefore looked up from the program's own place, not from the current
    // folder.
    zrk::TempFolder temp("script-layout");
    ASSERT_TRUE(temp.made());
    const char *rect = "Print MakeIntegerRectZRK(10, 20, 30, 40).Right";
    // Starts with "; " because it follows directly on another message, such as the one about an
    // unknown name.
    std::string none = "; no plug-in is loaded: name the DLLs or their folder after the script";
    // Unlike in the table of the test above, `out` need only occur in the output: `--index` may
    // print many lines, of which the row names one. For a row that fails, `errHas` is searched for
    // and standard output is not compared.
    struct Row {
        const char *name;
        std::vector<const char *> plugins, beside;  // shipped libraries in Plugins\, beside zrkhost.exe
        bool pluginsFolder;
        std::vector<std::string> args;
        DWORD code;
        std::string out, errHas;
    } rows[] = {
        {"Plugins beside zrkhost", {"ZRKRectPlugin"}, {}, true, {"run", "-e", rect}, 0, "40\n", ""},
        {"DLLs beside zrkhost", {}, {"ZRKRectPlugin"}, false, {"run", "-e", rect}, 0, "40\n", ""},
        {"Plugins first: the DLLs beside are not loaded",
         {"ZRKMenuPlugin"},
         {"ZRKRectPlugin"},
         true,
         {"run", "-e", rect},
         1,
         "",
         "-e:1:7: unknown name MakeIntegerRectZRK"},
        {"an empty Plugins folder: nothing loaded, and the error says so",
         {},
         {"ZRKRectPlugin"},
         true,
         {"run", "-e", rect},
         1,
         "",
         "-e:1:7: unknown name MakeIntegerRectZRK" + none},
        {"no DLL at all: an unknown type says so too",
         {},
         {},
         false,
         {"run", "-e", "Dim r As New IntegerRectZRK"},
         1,
         "",
         "-e:1:1: unknown type IntegerRectZRK" + none},
        {"a DLL named is loaded instead",
         {"ZRKMenuPlugin"},
         {},
         true,
         {"run", "-e", rect, ShippedPluginPath("ZRKRectPlugin")},
         0,
         "40\n",
         ""},
        {"--index takes the Plugins folder",
         {"ZRKRectPlugin"},
         {"ZRKMenuPlugin"},
         true,
         {"--index"},
         0,
         "| `MakeIntegerRectZRK` | global method | [ZRKRectPlugin](ZRKRectPlugin.md#global-methods) |\n",
         ""},
        {"--index with no DLL anywhere", {}, {}, true, {"--index"}, 1, "", "no plug-in named, and no DLL in"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // A new folder for each row, so that no library copied for an earlier layout is there to
        // be found.
        zrk::TempFolder release("script-layout-release");
        ASSERT_TRUE(release.made());
        ASSERT_TRUE(LayOut(release, row.pluginsFolder, row.plugins, row.beside));
        // The copied program is named explicitly; without it RunZrkhost would start the one beside
        // the test program, whose surroundings are not those of the row.
        Outcome o = RunZrkhost(row.args, temp.path(), release.Path("zrkhost.exe"));
        EXPECT_EQ(row.code, o.code) << o.err;
        if (row.code == 0) {
            EXPECT_NE(std::string::npos, o.out.find(row.out)) << o.out;
            EXPECT_EQ("", o.err);
        } else {
            // This search alone would also accept a message with the words of `none` added at its
            // end, which is why their presence is compared separately below. For example, the row
            // with ZRKMenuPlugin in Plugins expects the unknown name without them, since a plug-in
            // was loaded.
            EXPECT_NE(std::string::npos, o.err.find(row.errHas)) << o.err;
            // The words about no plug-in come exactly when none was loaded.
            EXPECT_EQ(row.errHas.find(none) != std::string::npos, o.err.find(none) != std::string::npos);
        }
    }
}

// Like Write, but for a path that the system's code page may not hold: the name goes to Windows as
// UTF-16. The whole path is decoded as UTF-8, its folder part included, while the bytes of the
// content are written unchanged.
void WriteWide(const std::string &utf8Path, const std::string &bytes) {
    HANDLE f =
        CreateFileW(Widened(utf8Path, CP_UTF8).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    if (f != INVALID_HANDLE_VALUE) WriteFile(f, bytes.data(), DWORD(bytes.size()), &written, nullptr);
    if (f != INVALID_HANDLE_VALUE) CloseHandle(f);
}

// The command line is read in full, beyond what the system's code page holds: a script named
// 日本.rbs is read by its name, and named truly in messages; -e code and --select are UTF-8, as a
// script file's text is, and name café.txt and déjà.
TEST(RunCommand, NamesBeyondTheCodePage) {
    zrk::TempFolder temp("script-wide-names");
    ASSERT_TRUE(temp.made());
    // The names are spelt as UTF-8 bytes so that they do not depend on how the compiler reads the
    // source: three bytes for each of the two Japanese characters, two for each accented letter.
    // Take care when editing: a hexadecimal escape takes in every hexadecimal digit after it, so a
    // digit or a letter from a to f may not follow one directly.
    const std::string japan = "\xE6\x97\xA5\xE6\x9C\xAC", deja = "d\xC3\xA9j\xC3\xA0";
    // Serves both as the text of a script file and as -e code. It prints 3, the length of the
    // "abc" written to the file below, which it finds by its bare name because the child runs in
    // that folder.
    const std::string length = "Print GetFolderItem(\"caf\xC3\xA9.txt\").Length\n";
    WriteWide(temp.Path("caf\xC3\xA9.txt"), "abc");
    WriteWide(temp.Path(japan + ".rbs"), length);
    WriteWide(temp.Path(japan + "-bad.rbs"), "Print 1\nPrint Nothing\n");
    ASSERT_TRUE(CreateDirectoryW(Widened(temp.Path(deja), CP_UTF8).c_str(), nullptr));
    struct Row {
        const char *name;
        std::vector<std::string> args;
        DWORD code;
        // `errStart` has to be the very beginning of standard error, so that a wrongly converted
        // name in front of the position cannot slip by. When it is empty the comparison asks
        // nothing.
        std::string out, errStart;
    } rows[] = {
        {"a script of a name the code page lacks", {"run", japan + ".rbs", Probe()}, 0, "3\n", ""},
        {"a missing one",
         {"run", japan + "-none.rbs", Probe()},
         2,
         "",
         "zrkhost run: cannot read " + japan + "-none.rbs: "},
        {"a script error", {"run", japan + "-bad.rbs", Probe()}, 1, "", japan + "-bad.rbs:2:7: "},
        {"-e code", {"run", "-e", length, Probe()}, 0, "3\n", ""},
        {"--select",
         {"run", "--select", temp.Path(deja), "-e", "Print SelectFolder.Directory", Probe()},
         0,
         "True\n",
         ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The arguments have to go through the UTF-8 variant: RunZrkhost would decode these bytes
        // in the system's code page and pass on other names. The scripts are named without a
        // folder, as the child starts in theirs.
        Outcome o = RunZrkhostUtf8(row.args, temp.path());
        EXPECT_EQ(row.code, o.code) << o.err;
        EXPECT_EQ(row.out, o.out);
        EXPECT_EQ(row.errStart, o.err.substr(0, row.errStart.size())) << o.err;
    }
}

}  // namespace
// --trace FILE: a line for each call into a plug-in's code, the constructor and computed members
// included, with the arguments and result as a script writes them and the references the call
// took and released; a plug-in that keeps a reference shows it in the line of the call that took
// it. Without FILE the lines go to standard error.
TEST(RunCommand, TraceShowsEachPlugInCall) {
    zrk::TempFolder temp("script-trace");
    ASSERT_TRUE(temp.made());
    const std::string trace = temp.path() + "\\calls.txt";
    // Writes a number, moves back to the start and reads it again, so the value in the ReadLong
    // line is known beforehand. The doubled quotes put one quote into the string, and the trace
    // has to show it doubled again. The last two statements call functions that keep a reference.
    const std::string code =
        "Dim rs As RamStreamZRK = CreateRamStreamZRK(0)\nrs.WriteLong(305419896)\nrs.Position = 0\n"
        "Print rs.ReadLong\nrs.Write(\"a\"\"b\")\nDim p As ProbeZRK = LeakProbeZRK\nKeepStringZRK(\"held\")";
    Outcome o = RunZrkhost(
        {"run", "--trace", trace, "-e", code, ShippedPluginPath("ZRKRamStreamPlugin"), Probe()}, temp.path());
    EXPECT_EQ(4u, o.code) << o.err;  // the probe's two kept references
    EXPECT_EQ("305419896\n", o.out);
    const char *expected[] = {
        "-e:1:26: CreateRamStreamZRK(guesssize as integer) as RamStreamZRK (0) -> <RamStreamZRK>; took none; "
        "released none; ",
        "-e:2:4: RamStreamZRK.WriteLong(data as Integer) (305419896) -> nothing; took none; released none; ",
        "-e:4:10: RamStreamZRK.ReadLong as Integer () -> 305419896; took none; released none; ",
        "-e:5:4: RamStreamZRK.Write(data as string) (\"a\"\"b\") -> nothing; took none; released none; ",
        "-e:6:21: LeakProbeZRK as ProbeZRK () -> <ProbeZRK>; took object ProbeZRK +1; released none; ",
        "-e:7:1: KeepStringZRK(s as string) (\"held\") -> nothing; took string \"held\" +1; released none; ",
    };
    std::istringstream lines(Slurp(trace));
    std::string line;
    for (const char *want : expected) {
        SCOPED_TRACE(want);
        // Stops the test when the file has fewer lines than expected, with the whole trace in the
        // message.
        ASSERT_TRUE(std::getline(lines, line)) << Slurp(trace);
        EXPECT_EQ(line.substr(0, std::strlen(want)), want);
        // The smaller of the two lengths keeps substr within the line: a start beyond its end
        // would throw. For a line that is too short the rest is empty, and the next check fails in
        // the ordinary way.
        std::string time = line.substr(std::min(line.size(), std::strlen(want)));
        // What is left must be at least one character followed by " us", as in "12 us"; the number
        // itself is not checked.
        EXPECT_TRUE(time.size() > 3 && time.compare(time.size() - 3, 3, " us") == 0) << line;
    }
    // The trace must end here, so a line for a call that is not in the list fails the test.
    EXPECT_FALSE(std::getline(lines, line)) << line;
    // What follows `--trace` here is another option, which is not taken for the file's name, so
    // the trace goes to standard error and the script's own output stays apart from it.
    Outcome toErr = RunZrkhost({"run", "--trace", "-e", "Print CreateRamStreamZRK(4) <> Nil",
                                ShippedPluginPath("ZRKRamStreamPlugin")},
                               temp.path());
    EXPECT_EQ(0u, toErr.code) << toErr.err;
    EXPECT_EQ("True\n", toErr.out);
    // Searching backwards from position 0 can match at the very start alone, so this asks whether
    // standard error begins with the text.
    EXPECT_EQ(toErr.err.rfind("-e:1:7: CreateRamStreamZRK(guesssize as integer) as RamStreamZRK (4) -> ", 0),
              0u)
        << toErr.err;
    // A script or a DLL after --trace is no trace file: the trace goes to standard error.
    const std::string script = temp.path() + "\\traced.rbs";
    std::ofstream(script, std::ios::binary) << "Print CreateRamStreamZRK(2) <> Nil";
    // Were the script's name taken for the trace file, there would be no script left to run; exit
    // code 0 and the printed True show that it was read as the script.
    Outcome named =
        RunZrkhost({"run", "--trace", script, ShippedPluginPath("ZRKRamStreamPlugin")}, temp.path());
    EXPECT_EQ(0u, named.code) << named.err;
    EXPECT_EQ("True\n", named.out);
    // Searched for anywhere rather than at the start, since the line begins with the folder of the
    // script, which differs from run to run.
    EXPECT_NE(named.err.find("traced.rbs:1:7: CreateRamStreamZRK(guesssize as integer)"), std::string::npos)
        << named.err;
}

}  // namespace zrk::script
