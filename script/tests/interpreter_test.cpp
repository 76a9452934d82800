// The interpreter where a case file cannot show it (cases_test.cpp runs those): lines ended by a
// carriage return, the bounds on nesting and on the stack, the references variables and
// arguments hold, and the leak check.
#include "scripttest.h"

namespace zrk::script {
namespace {

// Lines ended by a carriage return, which a case file does not keep.
const Case kLineEnds[] = {
    {"lines ended by CR LF", "Print 1\r\nPrint \"a\" + _\r\n  \"b\"\r\n\r\nPrint 1 \\ 0\r\n",
     "1\nab\nerror 5:9: division by zero"},
    {"lines ended by CR alone", "Print 1\rPrint \"a\" + _\r  \"b\" ' note\r\rPrint 1 \\ 0",
     "1\nab\nerror 5:9: division by zero"},
};

TEST_F(ScriptTest, LinesEndedByACarriageReturn) {
    ExpectCases(*this, &ScriptTest::Run, std::begin(kLineEnds), std::end(kLineEnds));
}

// `levels` times: `open` before what came so far and a closing after it, then `terms` - 1 terms
// of a sum ("-(-(1) - 1 - 1) - 1 - 1"): every level counts, the unary one too.
std::string Chains(const std::string &open, int levels, int terms, const std::string &close = ")") {
    std::string s = "1";
    for (int k = 0; k < levels; k++) {
        s = open + s + close;
        for (int i = 1; i < terms; i++) s += open == "Not (" ? " = 1" : " - 1";
    }
    return s;
}

// Scripts that would run the recursive parser or evaluator out of stack are refused instead;
// the same shapes a little smaller still run.
TEST_F(ScriptTest, NestingIsBounded) {
    auto repeat = [](const std::string &s, int n) {
        std::string r;
        for (int i = 0; i < n; i++) r += s;
        return r;
    };
    struct Row {
        std::string name, script, expected;
    } rows[] = {
        {"parentheses", "Print " + repeat("(", 150) + "1" + repeat(")", 150), "1\n"},
        {"too many parentheses", "Print " + repeat("(", 100000) + "1", "error 1:..."},
        {"Not after Not", "Print " + repeat("Not ", 100000) + "True", "error 1:..."},
        {"a long sum", "Print 1" + repeat(" + 1", 900), "901\n"},
        {"too long a sum", "Print 1" + repeat(" + 1", 100000), "error 1:..."},
        {"nested blocks", repeat("If True Then\n", 100000), "error ..."},
        {"unary minus around long sums", "Print " + Chains("-(", 5, 990), "error 1:..."},
        {"Not around long comparisons", "Print " + Chains("Not (", 5, 990), "error 1:..."},
        {"New's arguments around long sums",
         "Dim p As ProbeZRK = " + Chains("New ProbeZRK(", 5, 990, ", \"\")"), "error 1:..."},
        {"a long chain of unary minus", "Print " + repeat("-", 100000) + "1", "error 1:..."},
        {"unary minus around shorter sums", "Print " + Chains("-(", 2, 400), "1\n"},
        {"an Integer loop with a fractional Step", "Dim i As Integer\nFor i = 1 To 2 Step 0.5\nNext",
         "error 2:21: a For loop with Step 0 never ends"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        std::string got = Run(row.script);
        if (row.expected.size() > 3 && row.expected.compare(row.expected.size() - 3, 3, "...") == 0)
            EXPECT_EQ(row.expected.substr(0, row.expected.size() - 3), got.substr(0, row.expected.size() - 3))
                << got;
        else
            EXPECT_EQ(row.expected, got);
    }
}

// What each variable holds is one reference: copies add one, reassignment and the end of a
// block drop one, and nothing stays alive once the variables are gone.
TEST_F(ScriptTest, VariablesHoldOneReferenceEach) {
    ExpectHeld({
        {"one variable", "Dim a As ProbeZRK = MakeProbeZRK(1)", "object ProbeZRK with 1 reference(s)\n"},
        {"a copy adds one", "Dim a As ProbeZRK = MakeProbeZRK(1)\nDim b As ProbeZRK = a",
         "object ProbeZRK with 2 reference(s)\n"},
        {"reassignment drops the old",
         "Dim a As ProbeZRK = MakeProbeZRK(1)\na = MakeProbeZRK(2)\nPrint a.Count",
         "object ProbeZRK with 1 reference(s)\n"},
        {"Nil drops it", "Dim a As ProbeZRK = MakeProbeZRK(1)\na = Nil", ""},
        {"a block's variables end with it",
         "Dim i As Integer\nFor i = 1 To 3\nDim p As ProbeZRK = MakeProbeZRK(i)\nNext", ""},
        {"a discarded result is dropped", "MakeProbeZRK(1)\nPrint MakeProbeZRK(2).Count", ""},
        {"a byref string is handed back once",
         "Dim p As ProbeZRK = MakeProbeZRK(1)\nDim s As String = \"x\"\np.Twice(s)\np = Nil",
         "string \"xx\" with 1 reference(s)\n"},
        {"a stored string", "Dim p As ProbeZRK = MakeProbeZRK(1)\np.Label = \"kept\"",
         "object ProbeZRK with 1 reference(s)\nstring \"kept\" with 1 reference(s)\n"},
    });
}

// An argument that cannot be passed stops the call before it is made, and what was made or
// taken for the arguments before it is dropped again.
TEST_F(ScriptTest, AFailedArgumentReleasesWhatWasTaken) {
    struct Row {
        const char *name, *script, *error;
    } rows[] = {
        {"a byref string before an Integer out of range",
         "Dim p As ProbeZRK = MakeProbeZRK(1)\nDim s As String = \"x\"\np.Repeat(s, 1e20)",
         "error 3:3: value 1e+20 is out of the Integer range"},
        {"a byref object before an Integer out of range",
         "Dim p As ProbeZRK = MakeProbeZRK(1)\nDim q As ProbeZRK = MakeProbeZRK(2)\np.Recount(q, -1e20)",
         "error 3:3: value -1e+20 is out of the Integer range"},
        {"a picture drawn at a place out of range",
         "Dim p As Picture = NewPicture(2, 2, 32)\nDim d As Picture = NewPicture(4, 4, 32)\n"
         "d.Graphics.DrawPicture(p, 1e20, 0)",
         "error 3:..."},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        uint64_t mark = host().Mark();
        std::string got = Run(row.script), want = row.error;
        if (want.compare(want.size() - 3, 3, "...") == 0)
            EXPECT_EQ(want.substr(0, want.size() - 3), got.substr(0, want.size() - 3)) << got;
        else
            EXPECT_EQ(want, got);
        EXPECT_EQ("", host().LiveSince(mark));
        EXPECT_TRUE(host().violations.empty()) << host().violations.front();
    }
}

// However a script nests within the parser's bounds, a stack too small for it ends the run with
// an error at a line of the script, never with an overflow of the runner's own stack.
TEST_F(ScriptTest, AStackTooSmallIsAScriptError) {
    struct Row {
        std::string name, script;
    } rows[] = {
        {"nested calls", "Print " + Repeat("Str(", 990) + "1" + Repeat(")", 990)},
        {"calls nested in blocks", Repeat("If True Then\n", 490) + "Print " + Repeat("Str(", 490) + "1" +
                                       Repeat(")", 490) + "\n" + Repeat("End If\n", 490)},
        {"calls nested in loops", Repeat("Do\n", 490) + "Print " + Repeat("Str(", 490) + "1" +
                                      Repeat(")", 490) + "\n" + Repeat("Loop Until True\n", 490)},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        for (size_t bytes : {size_t(1) << 20, size_t(64) << 20}) {
            std::ostringstream out;
            Interpreter interpreter(*binding_, out, "t");
            interpreter.stackBytes = bytes;
            std::string error;
            try {
                interpreter.Run(row.script);
            } catch (const ScriptError &e) {
                error = e.message;
            }
            if (bytes < (2 << 20))
                EXPECT_EQ("nested too deeply: the runner's stack is used up", error);
            else
                EXPECT_EQ("1\n", out.str()) << error;
        }
    }
}

// Strings are host strings, with the main library's blocks over their bytes.
class HostStringTest : public ScriptTest {
public:
    HostStringTest() : ScriptTest({"ZRKMainPlugin"}) {}
};

// Strings held by variables are host references like objects: the leak check sees them.
TEST_F(HostStringTest, VariablesHoldOneReferenceEach) {
    ExpectHeld({
        {"a copy shares the record", "Dim s As String = \"a\" + \"b\"\nDim t As String = s",
         "string \"ab\" with 2 reference(s)\n"},
        {"a literal lives while the script runs", "Dim s As String = \"lit\"",
         "string \"lit\" with 1 reference(s)\n"},
        {"reassignment drops the old", "Dim s As String = \"a\" + \"b\"\ns = \"c\" + \"d\"",
         "string \"cd\" with 1 reference(s)\n"},
        {"a block kept by its string", "Dim m As MemoryBlock = NewStringMemoryBlockZRK(\"a\" + \"b\")",
         "memory block StringMemoryBlockZRK with 1 reference(s)\nstring \"ab\" with 1 reference(s)\n"},
    });
}

// A block over a plug-in's own memory reads it and writes nothing; a plug-in call that overwrote
// a host record (or a destructor since the last call) ends the script at the call, naming it.
const Case kRecords[] = {
    {"a block over a plug-in's own data is read",
     "Dim t As MemoryBlock = ProbeTableZRK\nPrint t.StringValue(0, 11)\nPrint t.Size", "probe table\n-1\n"},
    {"and never written",
     "Dim t As MemoryBlock = ProbeScratchZRK\nPrint t.StringValue(0, 5)\nt.Long(0) = &h41414141",
     "probe\nerror 3:3: MemoryBlock.Long: bytes 0 to 4 lie in no record of the host: a block over them may "
     "read them, never write them"},
    {"20 words of a block's record",
     "Dim b As MemoryBlock = NewMemoryBlock(16)\nScribbleZRK(b)\nPrint b.Size",
     "error 2:1: ScribbleZRK(b as memoryblock) overwrote a host record: the reference count, mark, class, "
     "data address and size of a record of MemoryBlock, and 3 unused words of its header (the host put "
     "them back)"},
    {"the buffer address of a string's record",
     "Dim s As String = \"ab\" + \"c\"\nScribbleStringZRK(s)\nPrint s",
     "error 2:1: ScribbleStringZRK(s as string) overwrote a host record: the buffer address of a string "
     "record (the host put them back)"},
    {"a destructor, found at the next call",
     "Dim k As New ScribblerZRK\nk = Nil\nPrint 1\nPrint MakeProbeZRK(2).Count",
     "1\nerror 4:7: the destructor of ScribblerZRK overwrote a host record: the mark of a record of "
     "ScribblerZRK (the host put them back)"},
};

TEST_F(ScriptTest, OverwrittenRecordsEndTheScript) {
    ExpectCases(*this, &ScriptTest::Run, std::begin(kRecords), std::end(kRecords));
}

// s = s + t: the variable's own string grows in place, one record; a string another holder
// shares stays as it was, beside the new one the variable takes.
TEST_F(HostStringTest, AppendsKeepOneRecordUnlessShared) {
    ExpectHeld({
        {"appends in place", "Dim s As String = \"a\" + \"b\"\ns = s + \"c\"\ns = s + \"d\" + \"e\"",
         "string \"abcde\" with 1 reference(s)\n"},
        {"a copy keeps its text", "Dim s As String = \"a\" + \"b\"\nDim t As String = s\ns = s + \"c\"",
         "string \"ab\" with 1 reference(s)\nstring \"abc\" with 1 reference(s)\n"},
        {"an element keeps its text",
         "Dim s As String = \"a\" + \"b\"\nDim a(0) As String\na(0) = s\ns = s + \"c\"\ns = s + \"d\"",
         "string \"ab\" with 1 reference(s)\nstring \"abcd\" with 1 reference(s)\n"},
    });
}

// A string a plug-in locked and never released keeps its text after the variable appends: the
// variable's grown string is another record.
TEST_F(HostStringTest, AStringAPlugInKeepsIsNotAppendedTo) {
    uint64_t mark = host().Mark();
    std::string out =
        Run("Dim s As String = \"he\" + \"ld\"\nKeepStringZRK(s)\n"
            "Print GetStringMemoryAddressZRK(s)\ns = s + \"!\"\ns = s + \"?\"\nPrint s");
    ASSERT_EQ("held!?\n", out.substr(out.find('\n') + 1)) << out;
    REALstring kept = reinterpret_cast<REALstring>(uintptr_t(uint32_t(std::stol(out))));
    ASSERT_TRUE(host().IsString(kept)) << out;
    EXPECT_EQ("held", Host::Text(kept));
    EXPECT_EQ(4, StringLength(kept));
    EXPECT_EQ("string \"held\" with 1 reference(s)\n", host().LiveSince(mark));
    host().Release(kept);  // what the plug-in would have
}

// A plug-in that keeps what it was given is caught by the leak check the runner ends with.
TEST_F(ScriptTest, LeaksOfAPlugInAreSeen) {
    checkLeaks = false;
    uint64_t mark = host().Mark();
    EXPECT_EQ("", Run("Dim p As ProbeZRK = LeakProbeZRK\nKeepStringZRK(\"held\")"));
    std::string left = host().LiveSince(mark);
    EXPECT_NE(std::string::npos, left.find("object ProbeZRK with 1 reference(s)")) << left;
    EXPECT_NE(std::string::npos, left.find("string \"held\" with 1 reference(s)")) << left;
}

}  // namespace
}  // namespace zrk::script
