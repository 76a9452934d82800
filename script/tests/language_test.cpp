// The language of whole scripts where a case file cannot show it (cases_test.cpp runs those): the
// references arrays and frames hold, and the bounds on recursion.
#include "child.h"
#include "scripttest.h"

namespace zrk::script {
namespace {

// An array's elements hold their references as variables do: each element one, an array shared
// by two variables once, and nothing once the array is gone.
TEST_F(ScriptTest, ArraysHoldOneReferencePerElement) {
    ExpectHeld({
        {"three objects",
         "Dim a() As ProbeZRK\nDim i As Integer\nFor i = 1 To 3\n  a.Append MakeProbeZRK(i)\nNext",
         "object ProbeZRK with 1 reference(s)\nobject ProbeZRK with 1 reference(s)\n"
         "object ProbeZRK with 1 reference(s)\n"},
        {"an array shared by two variables holds once",
         "Dim a(0) As ProbeZRK\na(0) = MakeProbeZRK(1)\nDim b() As ProbeZRK = a",
         "object ProbeZRK with 1 reference(s)\n"},
        {"an object in an array and in a variable",
         "Dim p As ProbeZRK = MakeProbeZRK(1)\nDim a(1) As ProbeZRK\na(0) = p\na(1) = p",
         "object ProbeZRK with 3 reference(s)\n"},
        {"Remove, Redim and an assignment drop what they take out",
         "Dim a(3) As ProbeZRK\nDim i As Integer\nFor i = 0 To 3\n  a(i) = MakeProbeZRK(i)\nNext\na.Remove "
         "0\n"
         "Redim a(1)\na(1) = Nil",
         "object ProbeZRK with 1 reference(s)\n"},
        {"strings in an array", "Dim s(1) As String\ns(0) = \"a\" + \"b\"\ns(1) = s(0)",
         "string \"ab\" with 2 reference(s)\n"},
        {"an array a Function made and returned",
         "Function Make() As ProbeZRK()\n  Dim r(1) As ProbeZRK\n  r(0) = MakeProbeZRK(1)\n  Return r\n"
         "End Function\nDim kept() As ProbeZRK = Make()\nDim i As Integer\nFor i = 1 To 3\n  Make()\nNext",
         "object ProbeZRK with 1 reference(s)\n"},
        {"a method's locals and arguments end with its call",
         "Sub S(p As ProbeZRK, a() As ProbeZRK)\n  Dim mine As ProbeZRK = MakeProbeZRK(2)\n  a.Append mine\n"
         "  a.Append p\nEnd Sub\nDim a() As ProbeZRK\nS MakeProbeZRK(1), a",
         "object ProbeZRK with 1 reference(s)\nobject ProbeZRK with 1 reference(s)\n"},
        {"a Select Case's value ends with it",
         "Select Case MakeProbeZRK(1)\nCase Nil\n  Print \"Nil\"\nEnd Select", ""},
        {"a For Each variable the loop declared ends with it",
         "Dim a(0) As ProbeZRK\na(0) = MakeProbeZRK(1)\nFor Each p As ProbeZRK In a\nNext\nRedim a(-1)", ""},
    });
}

// An object a plug-in keeps is its leak, whether the script held it in an array or not; one the
// script alone held in an array is gone with the array.
TEST_F(ScriptTest, ALeakInAnArrayIsThePlugInsAndNoOther) {
    checkLeaks = false;
    struct Row {
        const char *name, *script;
        bool leaked;
    } rows[] = {
        {"objects the plug-in made and let go",
         "Dim a() As ProbeZRK\na.Append MakeProbeZRK(1)\na.Append MakeProbeZRK(2)", false},
        {"an object the plug-in keeps",
         "Dim a() As ProbeZRK\na.Append MakeProbeZRK(1)\na.Append LeakProbeZRK", true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        uint64_t mark = host().Mark();
        EXPECT_EQ("", Run(row.script));
        std::string left = host().LiveSince(mark);
        EXPECT_EQ(row.leaked ? "object ProbeZRK with 1 reference(s)\n" : "", left);
    }
}

// A script error inside a method ends every call in progress, and each gives back what its frame
// held at once: while the interpreter lives on, only what the main body's variables hold is alive.
TEST_F(ScriptTest, AnErrorInsideMethodsDropsTheirFrames) {
    struct Row {
        const char *name, *script, *error, *alive;
    } rows[] = {
        {"a local object and an argument",
         "Sub S(p As ProbeZRK)\n  Dim mine As ProbeZRK = MakeProbeZRK(2)\n  Print 1 \\ 0\nEnd Sub\nS "
         "MakeProbeZRK(1)",
         "division by zero", ""},
        {"arrays and strings three calls deep",
         "Sub Deep(n As Integer, a() As ProbeZRK, s As String)\n  Dim more(1) As ProbeZRK\n"
         "  more(0) = MakeProbeZRK(n)\n  a.Append more(0)\n  If n = 3 Then Print a(9).Count\n"
         "  Deep n + 1, a, s + s\nEnd Sub\nDim a() As ProbeZRK\nDeep 1, a, \"x\" + \"y\"",
         "index 9 is out of bounds: a has indexes 0 to 2",
         "object ProbeZRK with 1 reference(s)\nobject ProbeZRK with 1 reference(s)\n"
         "object ProbeZRK with 1 reference(s)\n"},
        {"a Select Case's value inside a method",
         "Sub S()\n  Select Case MakeProbeZRK(1)\n  Case Is > 1\n  End Select\nEnd Sub\nS",
         "type mismatch: cannot compare Object with Integer", ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        uint64_t mark = host().Mark();
        std::string error;
        try {
            Keep(row.script);
        } catch (const ScriptError &e) {
            error = e.message;
        }
        EXPECT_EQ(row.error, error);
        EXPECT_EQ(SortedLines(row.alive), SortedLines(host().LiveSince(mark)));
        interpreter_->Clear();
        EXPECT_EQ("", host().LiveSince(mark));
    }
}

// Deep recursion meets the bound on calls before the runner's stack, however the method's body
// nests; with a stack too small even for that, the stack check still ends it as a script error.
TEST_F(ScriptTest, RecursionIsBounded) {
    const std::string nested =
        "Function Down(n As Integer) As Integer\n  Dim i As Integer\n  For i = 1 To 1\n    If n > 0 Then\n"
        "      Select Case n\n      Case Is > 0\n        Return Down(n - 1) + 1\n      End Select\n    End "
        "If\n"
        "  Next\nEnd Function\n";
    struct Row {
        const char *name;
        std::string script;
        size_t stack;
        std::string expected;
    } rows[] = {
        {"the deepest calls allowed", nested + "Print Down(9999)", 64 << 20, "9999\n"},
        {"one more", nested + "Print Down(10000)", 64 << 20,
         "error 7:16: stack overflow: calls of the script's methods nested 10000 deep, here Down"},
        {"a small stack", nested + "Print Down(9999)", 1 << 20,
         "error ...: nested too deeply: the runner's stack is used up"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        std::ostringstream out;
        Interpreter interpreter(*binding_, out, "t");
        interpreter.stackBytes = row.stack;
        try {
            interpreter.Run(row.script);
        } catch (const ScriptError &e) {
            out << "error " << e.at.line << ":" << e.at.column << ": " << e.message;
        }
        std::string got = out.str();
        size_t dots = row.expected.find("...");
        if (dots == std::string::npos) {
            EXPECT_EQ(row.expected, got);
        } else {
            EXPECT_EQ(row.expected.substr(0, dots), got.substr(0, dots)) << got;
            std::string tail = row.expected.substr(dots + 3);
            EXPECT_EQ(tail, got.substr(got.size() - std::min(got.size(), tail.size()))) << got;
        }
    }
}

// The rows of the table under "### Not supported" in docs/scripting.md: what is written (code
// spans, one a line) and the message.
std::vector<std::pair<std::string, std::string>> UnsupportedRows() {
    std::string doc = Slurp(Source("docs/scripting.md"));
    std::vector<std::pair<std::string, std::string>> rows;
    size_t at = doc.find("\n### Not supported\n");
    if (at == std::string::npos) return rows;
    std::istringstream lines(doc.substr(at));
    for (std::string line; std::getline(lines, line);) {
        if (line.compare(0, 3, "| `") != 0) continue;
        size_t split = line.find("` | `");
        std::string cell = line.substr(2, split - 1), written;  // `a`<br>`b`
        for (size_t from = 0; from < cell.size();) {
            size_t end = cell.find("<br>", from);
            if (end == std::string::npos) end = cell.size();
            written += (written.empty() ? "" : "\n") + cell.substr(from + 1, end - from - 2);
            from = end + 4;
        }
        rows.emplace_back(written, line.substr(split + 5, line.rfind('`') - split - 5));
    }
    return rows;
}

TEST_F(ScriptTest, TheConstructsTheReferenceSaysAreNotSupported) {
    std::vector<std::pair<std::string, std::string>> rows = UnsupportedRows();
    ASSERT_FALSE(rows.empty()) << "no table under ### Not supported in docs/scripting.md";
    for (const auto &row : rows) {
        SCOPED_TRACE(row.first);
        std::string got = Run(row.first + "\nPrint \"ran\"");
        ASSERT_EQ(0u, got.find("error ")) << got;
        std::string first = got.substr(0, got.find('\n'));  // the errors the row's code has after it
        EXPECT_EQ(": " + row.second, first.substr(first.find(':', first.find(':') + 1))) << got;
    }
}

}  // namespace
}  // namespace zrk::script
