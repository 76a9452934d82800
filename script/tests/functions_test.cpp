// The host's functions where a case file cannot show them: Input, which reads what the script is
// given on standard input.
#include "child.h"
#include "scripttest.h"

#include "tempfolder.h"

namespace zrk::script {
namespace {

struct InputCase {
    const char *name, *input, *script, *expected;
};

// Each line without its line end, whichever end it has; "" once the input has ended.
const InputCase kInput[] = {
    {"lines as they come", "one\ntwo\n", "Print Input\nPrint Input", "one\ntwo\n"},
    {"a CR LF line end and a last line without one", "a b\r\nlast",
     "Print \"[\" + Input + \"]\"\nPrint \"[\" + Input + \"]\"", "[a b]\n[last]\n"},
    {"empty at the end, however often it is read", "x\n", "Print Input\nPrint Len(Input)\nPrint Len(Input)",
     "x\n0\n0\n"},
    {"an empty line is an empty String", "\nz\n", "Print Len(Input)\nPrint Input", "0\nz\n"},
    {"what it reads is text like any other", "3,4\n",
     "Dim s As String = Input\nPrint Val(NthField(s, \",\", 1)) + Val(NthField(s, \",\", 2))", "7\n"},
    {"Input takes no argument", "", "Print Input(1)", "error 1:7: Input takes 0 argument(s), given 1"},
};

TEST_F(ScriptTest, InputReadsTheLinesGiven) {
    for (const InputCase &row : kInput) {
        SCOPED_TRACE(row.name);
        std::istringstream in(row.input);
        binding_->input = &in;
        ExpectOutput(row.expected, Run(row.script));
        binding_->input = nullptr;
    }
}

// zrkhost run reads the process's own standard input, here a file, and shows a prompt printed
// before the read.
TEST(RunCommand, InputReadsStandardInput) {
    zrk::TempFolder temp("script-input");
    ASSERT_TRUE(temp.made());
    std::string path = temp.Path("input.txt");
    {
        std::ofstream file(path, std::ios::binary);
        file << "Ada\r\n";
    }
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE file =
        CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, &inherit, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    HANDLE before = GetStdHandle(STD_INPUT_HANDLE);
    SetStdHandle(STD_INPUT_HANDLE, file);
    Outcome o = RunZrkhost(
        {"run", "-e", "Print \"Name?\"\nPrint \"Hello, \" + Input + \"!\"\nPrint \"[\" + Input + \"]\"",
         TestPluginPath("ZRKScriptProbePlugin")},
        temp.path());
    SetStdHandle(STD_INPUT_HANDLE, before);
    CloseHandle(file);
    EXPECT_EQ(0u, o.code) << o.err;
    EXPECT_EQ("Name?\nHello, Ada!\n[]\n", o.out);
}

}  // namespace
}  // namespace zrk::script
