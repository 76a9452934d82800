// The language, the conversions by declaration, the reference rules and the errors, each as a
// script and the output or error it must give, run in this process against the probe plug-in
// and the rectangle library.
#include "scripttest.h"

namespace zrk::script {
namespace {

const Case kLanguage[] = {
    {"precedence", "Print 1 + 2 * 3\nPrint (1 + 2) * 3\nPrint -2 ^ 2\nPrint 2 * -3", "7\n9\n-4\n-6\n"},
    {"integer division and Mod", "Print 7 \\ 2\nPrint -7 \\ 2\nPrint 7 Mod 3\nPrint -7 Mod 3",
     "3\n-3\n1\n-1\n"},
    {"slash gives a Double", "Print 7 / 2\nPrint 6 / 3\nPrint 1 / 4", "3.5\n2\n0.25\n"},
    {"power", "Print 2 ^ 10", "1024\n"},
    {"hex, octal, binary", "Print &hFF + &h10\nPrint &hFFFFFFFF\nPrint &o17\nPrint &b101",
     "271\n-1\n15\n5\n"},
    {"colour literal", "Print &cFF0010\nPrint &c0000ff = &c0000FF", "&cFF0010\nTrue\n"},
    {"string literal with quotes", "Print \"say \"\"hi\"\"\"", "say \"hi\"\n"},
    {"doubles", "Print 1.5 + 1\nPrint 2.5e3\nPrint 5000000000\nPrint .5", "2.5\n2500\n5000000000\n0.5\n"},
    {"Integer sums wrap", "Print 2147483647 + 1\nPrint -2147483647 - 2", "-2147483648\n2147483647\n"},
    {"strings join and compare without case",
     "Print \"a\" + \"b\"\nPrint \"abc\" = \"ABC\"\nPrint \"a\" < \"B\"", "ab\nTrue\nTrue\n"},
    {"booleans", "Print True And Not False\nPrint False Or False\nPrint True Xor True\nPrint Not 1 = 2",
     "True\nFalse\nFalse\nTrue\n"},
    {"And and Or stop early", "Print True Or 1 \\ 0 = 1\nPrint False And 1 \\ 0 = 1", "True\nFalse\n"},
    {"integer And Or Not are bitwise", "Print 12 And 10\nPrint 12 Or 3\nPrint Not 0", "8\n15\n-1\n"},
    {"comments", "// one\n' two\nRem three\nREM four\nPrint 1 // tail\nPrint 2 ' tail", "1\n2\n"},
    {"line continuation", "Print 1 + _\n  2", "3\n"},
    {"Dim forms",
     "Dim a, b As Integer\nDim s As String = \"x\", d As Double = 1\na = 5\nb = a * 2\nPrint b\nPrint s + "
     "s\nPrint d / 4",
     "10\nxx\n0.25\n"},
    {"defaults",
     "Dim i As Integer\nDim d As Double\nDim b As Boolean\nDim s As String\nDim c As Color\nPrint i\nPrint "
     "d\nPrint b\nPrint s = \"\"\nPrint c",
     "0\n0\nFalse\nTrue\n&c000000\n"},
    {"Double to Integer drops the fraction", "Dim i As Integer = 3.9\nPrint i\ni = -3.9\nPrint i", "3\n-3\n"},
    {"keywords and names ignore case", "DIM x AS integer = 4\nprint X\nIF x = 4 THEN PRINT \"yes\"",
     "4\nyes\n"},
    {"If ElseIf Else",
     "Dim i As Integer\nFor i = 1 To 3\nIf i = 1 Then\nPrint \"one\"\nElseIf i = 2 Then\nPrint "
     "\"two\"\nElse\nPrint \"many\"\nEnd If\nNext",
     "one\ntwo\nmany\n"},
    {"one-line If", "If 1 > 2 Then Print \"a\" Else Print \"b\"\nIf 2 > 1 Then Print \"c\"", "b\nc\n"},
    {"For with Step", "Dim i As Integer\nFor i = 5 To 1 Step -2\nPrint i\nNext i\nPrint i", "5\n3\n1\n-1\n"},
    {"For that never runs", "Dim i As Integer\nFor i = 3 To 1\nPrint i\nNext\nPrint \"done\"", "done\n"},
    {"the lowest Integer from a Double", "Dim i As Integer = -2147483648.5\nPrint i", "-2147483648\n"},
    {"a For loop up to the largest Integer ends",
     "Dim i, n As Integer\nFor i = 2147483646 To 2147483647\nn = n + 1\nIf n > 2 Then Exit For\nNext\nPrint "
     "n\nPrint i",
     "2\n2147483647\n"},
    {"For with a Double", "Dim x As Double\nFor x = 0 To 1 Step 0.5\nPrint x\nNext", "0\n0.5\n1\n"},
    {"Exit For and bare Exit",
     "Dim i As Integer\nFor i = 1 To 10\nIf i = 3 Then Exit For\nNext\nPrint i\nFor i = 1 To 10\nIf i = 2 "
     "Then Exit\nNext\nPrint i",
     "3\n2\n"},
    {"While Wend", "Dim n As Integer = 3\nWhile n > 0\nPrint n\nn = n - 1\nWend", "3\n2\n1\n"},
    {"Do Loop Until runs once", "Dim n As Integer = 10\nDo\nPrint n\nLoop Until n > 5", "10\n"},
    {"Do Until Loop", "Dim n As Integer\nDo Until n = 2\nn = n + 1\nLoop\nPrint n", "2\n"},
    {"Exit Do from a nested For",
     "Dim i, n As Integer\nDo\nFor i = 1 To 3\nIf i = 2 Then Exit Do\nn = n + 1\nNext\nLoop\nPrint n", "1\n"},
    {"Return ends the script", "Print 1\nReturn\nPrint 2", "1\n"},
    {"Dim inside a block is new each time",
     "Dim i As Integer\nFor i = 1 To 2\nDim k As Integer\nk = k + i\nPrint k\nNext", "1\n2\n"},
    {"Str and Val", "Print Str(3.5) + \"|\"\nPrint Val(\"12.5\") + 1\nPrint Val(\"&h10\")\nPrint Str(-7)",
     "3.5|\n13.5\n16\n-7\n"},
    {"Len Left Mid Right",
     "Print Len(\"hello\")\nPrint Left(\"hello\", 2)\nPrint Mid(\"hello\", 2, 3)\nPrint Mid(\"hello\", "
     "4)\nPrint Right(\"hello\", 3)\nPrint Left(\"hi\", 9)",
     "5\nhe\nell\nlo\nllo\nhi\n"},
    {"Chr Asc ChrB AscB MidB",
     "Print Chr(65) + Chr(98)\nPrint Asc(\"A\")\nPrint AscB(MidB(ChrB(1) + ChrB(200), 2, 1))",
     "Ab\n65\n200\n"},
    {"Hex", "Print Hex(255)\nPrint Hex(-1)\nPrint Hex(0)", "FF\nFFFFFFFF\n0\n"},
    {"Format",
     "Print Format(1234567, \"#,0\")\nPrint Format(3.14159, \"0.00\")\nPrint Format(0.5, \"0.00\")\nPrint "
     "Format(0, \"#,0\")\nPrint Format(-1234.5, \"#,0.0\")\nPrint Format(0.25, \"0%\")",
     "1,234,567\n3.14\n0.50\n0\n-1,234.5\n25%\n"},
    {"EndOfLine and InStr",
     "Print Len(EndOfLine)\nPrint InStr(\"Hello\", \"LL\")\nPrint InStr(4, \"abcabc\", \"b\")", "2\n3\n5\n"},
    {"MsgBox prints its text", "MsgBox \"hello\"\nMsgBox(\"again\")", "hello\nagain\n"},
    {"Ticks counts up", "Dim t As Integer = Ticks\nPrint Ticks >= t", "True\n"},
};

TEST_F(ScriptTest, Language) {
    ExpectCases(*this, &ScriptTest::Run, std::begin(kLanguage), std::end(kLanguage));
}

const Case kPlugins[] = {
    {"a global and a property of its result", "Print MakeIntegerRectZRK(10, 20, 30, 40).Right", "40\n"},
    {"computed property set and a method with and without parentheses",
     "Dim r As IntegerRectZRK = MakeIntegerRectZRK(10, 20, 30, 40)\nr.Width = 100\nPrint r.Right\nr.Move(1, "
     "2)\nr.Move 1, 2\nPrint r.Left\nPrint r.Top",
     "110\n12\n24\n"},
    {"New and a standard property", "Dim p As New IntegerPointZRK\np.X = 3\nPrint p.X\nPrint p.Y", "3\n0\n"},
    {"New in an expression", "Dim p As IntegerPointZRK\np = New IntegerPointZRK\np.Y = -1\nPrint p.Y",
     "-1\n"},
    {"a Double class", "Dim d As DoubleRectZRK = MakeDoubleRectZRK(0.5, 0, 2, 3)\nPrint d.Right", "2.5\n"},
    {"overloads by type",
     "Dim p As ProbeZRK = MakeProbeZRK(2)\nPrint p.Pick(1)\nPrint p.Pick(1.5)\nPrint p.Pick(\"x\")\nPrint "
     "p.Pick(p)\nPrint p.Pick(Nil)\nPrint p.Pick(&c000001)",
     "Integer 1\nDouble 1.5\nString x\nProbeZRK\nProbeZRK Nil\nInteger 1\n"},
    {"the same type first, whatever the order of declaration",
     "Dim p As ProbeZRK = MakeProbeZRK(2)\nPrint p.Near(1)\nPrint p.Near(1.5)\nPrint p.Near(&c000001)",
     "Integer\nDouble\nColor\n"},
    {"on a tie the first declared wins", "Dim p As ProbeZRK = MakeProbeZRK(2)\nPrint p.Either(1)",
     "Double\n"},
    {"overloads by count", "Dim p As ProbeZRK = MakeProbeZRK(2)\nPrint p.Pick(3, \"s\")",
     "Integer, String\n"},
    {"Integer Boolean Color Double arguments and results",
     "Dim p As ProbeZRK = MakeProbeZRK(0)\nPrint p.Add(2147483647, 1)\nPrint p.Both(True, False)\nPrint "
     "p.Both(True, True)\nPrint p.Redder(&c000011)\nPrint p.Redder(17)\nPrint p.Half(3)\nPrint p.Add(2.9, 1)",
     "-2147483648\nFalse\nTrue\n&cFF0011\n&cFF0011\n1.5\n3\n"},
    {"properties of every type",
     "Dim p As ProbeZRK = MakeProbeZRK(0)\np.Ratio = 2\np.Flag = True\np.Tint = &c102030\np.Label = "
     "\"L\"\np.Count = 9\nPrint p.Ratio\nPrint p.Flag\nPrint p.Tint\nPrint p.Label\nPrint p.Count\nPrint "
     "p.Fixed",
     "2\nTrue\n&c102030\nL\n9\n9\n"},
    {"byref arguments come back",
     "Dim p As ProbeZRK = MakeProbeZRK(2)\nDim s As String = \"ab\"\nDim n As Integer = "
     "5\np.Twice(s)\np.Bump(n)\nPrint s\nPrint n",
     "abab\n7\n"},
    {"byref references before a value",
     "Dim p As ProbeZRK = MakeProbeZRK(2)\nDim s As String = \"ab\"\nDim q As ProbeZRK = "
     "MakeProbeZRK(1)\np.Repeat(s, 3)\np.Recount(q, 6)\nPrint s\nPrint q.Count",
     "ababab\n6\n"},
    {"computed properties with and without parameters",
     "Dim p As ProbeZRK = MakeProbeZRK(2)\np.Name = \"nm\"\nPrint p.Name\nPrint p.Item(3)\np.Item(7) = "
     "\"x\"\nPrint p.Count",
     "nm\nitem 3 of 2\n7\n"},
    {"constructor with arguments",
     "Dim q As New ProbeZRK(4, \"four\")\nPrint q.Count\nPrint q.Label\nDim r As ProbeZRK = New ProbeZRK(5, "
     "\"\")\nPrint r.Count\nDim e As New ProbeZRK\nPrint e.Count\nPrint MakeProbeZRK(3).Count",
     "4\nfour\n5\n-1\n3\n"},
    {"a sub called without parentheses",
     "Dim p As ProbeZRK = MakeProbeZRK(0)\np.Hello\np.Hello()\nPrint p.Count", "2\n"},
    {"Nil and identity",
     "Dim r As IntegerRectZRK\nPrint r = Nil\nr = MakeIntegerRectZRK(0, 0, 1, 1)\nDim s As IntegerRectZRK = "
     "r\nPrint r <> Nil\nPrint s = r\nPrint MakeIntegerRectZRK(0, 0, 1, 1) = r",
     "True\nTrue\nTrue\nFalse\n"},
    {"memory blocks",
     "Dim m As MemoryBlock = NewMemoryBlock(8)\nm.Long(0) = &h01020304\nm.Byte(7) = 255\nPrint m.Size\nPrint "
     "m.Byte(0)\nPrint m.Byte(7)\nPrint m.Long(0) = &h01020304\nm.StringValue(4, 2) = \"hi\"\nPrint "
     "m.StringValue(4, 2)",
     "8\n4\n255\nTrue\nhi\n"},
    {"folder items and an extension method",
     "Print GetFolderItem(\"C:\\x\").ProbePathLengthZRK\nPrint GetFolderItem(\"C:\\x\").Name\nPrint "
     "SpecialFolder.Temporary.Exists\nPrint GetFolderItem(\"C:\\no such folder\").Exists",
     "4\nx\nTrue\nFalse\n"},
    {"folder item paths",
     "Print GetFolderItem(\"C:\\a\\b\").Parent.Name\nPrint "
     "GetFolderItem(\"C:\\a\").Child(\"b\").AbsolutePath\nPrint GetFolderItem(\"C:\\\").Parent = Nil",
     "a\nC:\\a\\b\nTrue\n"},
    {"pictures and their graphics",
     "Dim p As Picture = NewPicture(4, 3, 32)\nDim g As Graphics = p.Graphics\nPrint p.Width\nPrint "
     "p.Height\nPrint g.Pixel(0, 0)",
     "4\n3\n&c000000\n"},
};

TEST_F(ScriptTest, PluginCalls) {
    ExpectCases(*this, &ScriptTest::Run, std::begin(kPlugins), std::end(kPlugins));
}

// More arguments than any call can pass.
#define FORTY                                                                                             \
    "1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, " \
    "28, "                                                                                                \
    "29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40"
const Case kErrors[] = {
    {"unknown name with the nearest", "Print MakeIntegerRectZRX(1, 2, 3, 4)",
     "error 1:7: unknown name MakeIntegerRectZRX (nearest: MakeIntegerRectZRK)"},
    {"unknown variable", "x = 1", "error 1:1: unknown variable x"},
    {"the nearest names are never keywords", "Prnt 1", "error 1:1: unknown name Prnt"},
    {"the nearest names are built-ins, globals and variables", "Dim Lens As Integer\nPrint Lenn(\"a\")",
     "error 2:7: unknown name Lenn (nearest: Len, LenB, Lens)"},
    {"unknown member with the nearest", "Dim p As ProbeZRK = MakeProbeZRK(1)\nPrint p.Pik(1)",
     "error 2:9: unknown ProbeZRK member Pik (nearest: Pick)"},
    {"unknown type", "Dim x As Intger", "error 1:1: unknown type Intger (nearest: Integer)"},
    {"unknown class", "Dim x As New IntegerRectZRX",
     "error 1:1: unknown type IntegerRectZRX (nearest: IntegerRectZRK)"},
    {"wrong argument count, with the declaration", "Print MakeIntegerRectZRK(1, 2)",
     "error 1:7: wrong arguments for MakeIntegerRectZRK: given (Integer, Integer); declared:\n    "
     "MakeIntegerRectZRK(left as integer, top as integer, width as integer, height as integer) as "
     "IntegerRectZRK"},
    {"wrong argument type", "Print MakeIntegerRectZRK(\"a\", 2, 3, 4)",
     "error 1:7: wrong arguments for MakeIntegerRectZRK: given (String, Integer, Integer, Integer)..."},
    {"an object of another class", "Dim p As ProbeZRK = MakeProbeZRK(1)\nPrint MacZoomRectZRK(p, p, 1, 1)",
     "error 2:7: wrong arguments for MacZoomRectZRK: given (Object, Object, Integer, Integer)..."},
    {"Nil object access", "Dim r As IntegerRectZRK\nPrint r.Right", "error 2:9: Nil object access: r is Nil"},
    {"Nil object assignment", "Dim r As IntegerRectZRK\nr.Left = 1",
     "error 2:3: Nil object access: r is Nil"},
    {"integer division by zero", "Dim a As Integer\nPrint 5 \\ a", "error 2:9: division by zero"},
    {"Mod by zero", "Print 5 Mod 0", "error 1:9: division by zero"},
    {"slash by zero", "Print 1 / 0.0", "error 1:9: division by zero"},
    {"type mismatch in Dim", "Dim i As Integer = \"x\"",
     "error 1:20: type mismatch: i is Integer, the value is String"},
    {"type mismatch of classes", "Dim r As IntegerRectZRK = MakeProbeZRK(1)",
     "error 1:27: type mismatch: r holds IntegerRectZRK, the value is ProbeZRK"},
    {"a mismatch inside an argument", "Print Str(1 + \"a\")", "error 1:13: type mismatch: Integer + String"},
    {"a mismatch inside a Dim initialiser", "Dim s As String = Str(1 + \"a\")",
     "error 1:25: type mismatch: Integer + String"},
    {"a mismatch inside a built-in's second argument", "Print Left(\"abc\", 1 + \"a\")",
     "error 1:21: type mismatch: Integer + String"},
    {"a mismatch inside a plug-in's argument", "Print MakeIntegerRectZRK(1, 2 * \"a\", 3, 4).Left",
     "error 1:31: type mismatch: Integer * String"},
    {"For needs numbers, at the For", "Dim i As Integer\nPrint 1\n  For i = \"a\" To 2\nNext",
     "1\nerror 3:3: For needs numbers, got String"},
    {"a Step that is not a number, at the For", "Dim i As Integer\nFor i = 1 To 2 Step \"x\"\nNext",
     "error 2:1: For needs numbers, got String"},
    {"an Integer below the range", "Dim i As Integer = -2147483649.5",
     "error 1:20: value -2147483649.5 is out of the Integer range"},
    {"a host class as declared", "Dim m As MemoryBlock = MakeProbeZRK(1)",
     "error 1:24: type mismatch: m holds MemoryBlock, the value is ProbeZRK"},
    {"a host object as declared", "Print GetFolderItem(\"C:\\x\")",
     "error 1:7: Print takes a String, a number or a Boolean, not a FolderItem"},
    {"string plus number", "Print \"a\" + 1", "error 1:11: type mismatch: String + Integer"},
    {"read-only property", "Dim p As ProbeZRK = MakeProbeZRK(1)\np.Fixed = 3",
     "error 2:3: ProbeZRK.Fixed is read-only"},
    {"property of the wrong type", "Dim p As ProbeZRK = MakeProbeZRK(1)\np.Count = \"3\"",
     "error 2:3: type mismatch: ProbeZRK.Count is Integer, the value is String"},
    {"a sub used as a value", "Dim p As ProbeZRK = MakeProbeZRK(1)\nPrint p.Hello",
     "error 2:9: p.Hello does not return a value"},
    {"Print of an object", "Print MakeProbeZRK(1)",
     "error 1:7: Print takes a String, a number or a Boolean, not a ProbeZRK"},
    {"a condition that is not Boolean", "If 1 Then Print 1",
     "error 1:4: expected a Boolean condition, got Integer"},
    {"memory block bounds", "Dim m As MemoryBlock = NewMemoryBlock(4)\nPrint m.Long(2)",
     "error 2:9: MemoryBlock.Long: bytes 2 to 6 are outside the block of 4"},
    {"a read-only host member", "Dim m As MemoryBlock = NewMemoryBlock(4)\nm.Size = 8",
     "error 2:3: MemoryBlock.Size is read-only"},
    {"an unknown host member with the nearest", "Dim m As MemoryBlock = NewMemoryBlock(4)\nPrint m.Lng(0)",
     "error 2:9: unknown MemoryBlock member Lng (nearest: Long)"},
    {"a host member's argument count", "Dim m As MemoryBlock = NewMemoryBlock(4)\nPrint m.Byte(0, 1)",
     "error 2:9: Byte takes 1 argument(s), given 2"},
    {"built-in argument count", "Print Left(\"a\")", "error 1:7: Left takes 2 argument(s), given 1"},
    {"missing End If", "If True Then\nPrint 1", "error 2:8: expected 'End If', found the end of the script"},
    {"Next of another loop", "Dim i, j As Integer\nFor i = 1 To 2\nNext j",
     "error 3:6: Next j closes the loop of i"},
    {"string without its closing quote", "Print \"abc",
     "error 1:7: string literal without its closing quote"},
    {"stray character", "Print 1 # 2", "error 1:9: unexpected character '#'"},
    {"already declared", "Dim a As Integer\nDim A As String", "error 2:5: A is already declared"},
    {"a variable called as a method", "Dim a As Integer\nPrint a(1)",
     "error 2:7: a is a variable, not a method"},
    {"unsupported statement", "Class Foo\nEnd Class", "error 1:1: 'Class' is not supported by this runner"},
    {"Step 0", "Dim i As Integer\nFor i = 1 To 2 Step 0\nNext",
     "error 2:21: a For loop with Step 0 never ends"},
    {"an Integer array as a For loop variable", "Dim a() As Integer\nFor a = 1 To 3\nNext\na.Append 5",
     "error 2:5: the loop variable a is an array, not a number"},
    {"a Double array as a For loop variable, after its bounds",
     "Function P(s As String) As Integer\n  Print s\n  Return 1\nEnd Function\nDim d() As Double\n"
     "For d = P(\"from\") To P(\"to\") Step P(\"step\")\nNext",
     "from\nto\nstep\nerror 6:5: the loop variable d is an array, not a number"},
    {"too many arguments for New", "Dim m As MemoryBlock = New MemoryBlock(" FORTY ")",
     "error 1:24: too many arguments: 40 given, a call takes at most 24"},
    {"too many arguments for a host module's member",
     "Dim f As FolderItem = SpecialFolder.Temporary(" FORTY ")",
     "error 1:37: too many arguments: 40 given, a call takes at most 24"},
    {"too many arguments for a host member set",
     "Dim m As MemoryBlock = NewMemoryBlock(4)\nm.Byte(" FORTY ") = 3",
     "error 2:3: too many arguments: 40 given, a call takes at most 24"},
    {"too many arguments for a plug-in's member set",
     "Dim p As ProbeZRK = MakeProbeZRK(1)\np.Item(" FORTY ") = \"x\"",
     "error 2:3: too many arguments: 40 given, a call takes at most 24"},
    {"too many arguments for a method of the script, after they ran",
     "Function P(s As String) As Integer\n  Print s\n  Return 1\nEnd Function\nSub S()\nEnd Sub\n"
     "S P(\"first\"), " FORTY,
     "first\nerror 7:1: too many arguments: 41 given, a call takes at most 24"},
    {"too many arguments for a built-in", "Print Left(" FORTY ")",
     "error 1:7: too many arguments: 40 given, a call takes at most 24"},
    {"too many arguments for a plug-in's global", "Print MakeProbeZRK(" FORTY ").Count",
     "error 1:7: too many arguments: 40 given, a call takes at most 24"},
    {"too many arguments for a plug-in's member",
     "Dim p As ProbeZRK = MakeProbeZRK(1)\nPrint p.Pick(" FORTY ")",
     "error 2:9: too many arguments: 40 given, a call takes at most 24"},
    {"too many arguments for an array's method", "Dim a() As Integer\na.Append " FORTY,
     "error 2:3: too many arguments: 40 given, a call takes at most 24"},
    {"an error after output keeps the output", "Print 1\nPrint 1 \\ 0", "1\nerror 2:9: division by zero"},
};
#undef FORTY

TEST_F(ScriptTest, Errors) { ExpectCases(*this, &ScriptTest::Run, std::begin(kErrors), std::end(kErrors)); }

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

// A String is a host string: a variable holds the record, a plug-in receives that very record,
// a copy shares it, and a write through a block over its bytes shows in every holder.
class HostStringTest : public ScriptTest {
public:
    HostStringTest() : ScriptTest({"ZRKMainPlugin"}) {}
};

const Case kHostStrings[] = {
    {"a write through a block by reference shows in the variable and its copy",
     "Dim word As String = \"hel\" + \"lo\"\nDim other As String = word\n"
     "StringToMemoryBlockByReferenceZRK(word).Byte(0) = 106\nPrint word\nPrint other",
     "jello\njello\n"},
    {"a write through NewStringMemoryBlockZRK shows in the variable, its copy and the block's string",
     "Dim word As String = \"hel\" + \"lo\"\nDim other As String = word\n"
     "Dim m As StringMemoryBlockZRK = NewStringMemoryBlockZRK(word)\nm.Byte(4) = 112\n"
     "m.StringValue(0, 1) = \"c\"\nPrint word\nPrint other\nPrint m.StorageString\nPrint m.Size",
     "cellp\ncellp\ncellp\n-1\n"},
    {"the plug-in gets the record the variable holds",
     "Dim a As String = \"x\" + \"y\"\nPrint GetStringLockCountZRK(a)\nDim b As String = a\n"
     "Print GetStringLockCountZRK(a)\nPrint GetStringMemoryAddressZRK(a) = GetStringMemoryAddressZRK(b)",
     "0\n1\nTrue\n"},
    {"joining makes a new string",
     "Dim a As String = \"x\"\nDim b As String = a + \"\"\n"
     "Print GetStringMemoryAddressZRK(a) = GetStringMemoryAddressZRK(b)\nPrint a = b",
     "False\nTrue\n"},
    {"a literal is made once",
     "Dim i, first, now As Integer\nFor i = 1 To 3\nnow = GetStringMemoryAddressZRK(\"same\")\n"
     "If i = 1 Then first = now\nIf now <> first Then Print \"made again\"\nNext\nPrint first <> 0",
     "True\n"},
    {"a result keeps its encoding, and a copy shares the tag",
     "Dim s As String = StringFromOSTypeZRK(&h54455854)\nDim t As String = s\nPrint s\n"
     "Print GetEncodingOfStringZRK(s)\nSetEncodingOfStringZRK(t, 256)\nPrint GetEncodingOfStringZRK(s)",
     "TEXT\n1536\n256\n"},
    {"an empty String variable is the host's empty string",
     "Dim s As String\nPrint Len(s)\n"
     "Print StringToMemoryBlockZRK(s) = Nil\nPrint StringToMemoryBlockZRK(\"\").Size",
     "0\nTrue\n0\n"},
    {"bytes past a string's text",
     "Dim b As MemoryBlock = StringToMemoryBlockByReferenceZRK(\"abc\")\n"
     "Print b.Byte(2)\nb.Long(1) = 7",
     "99\nerror 3:3: MemoryBlock.Long: bytes 1 to 5 are outside the memory this block can reach"},
    {"a far read through a block of unknown size",
     "Print StringToMemoryBlockByReferenceZRK(\"abc\").Long(100000000)",
     "error 1:48: MemoryBlock.Long: bytes 100000000 to 100000004 are outside the memory this block can "
     "reach"},
    {"a write past the string of a StringMemoryBlockZRK",
     "Dim m As MemoryBlock = NewStringMemoryBlockZRK(\"ab\" + \"c\")\nm.StringValue(1, 3) = \"xyz\"",
     "error 2:3: MemoryBlock.StringValue: bytes 1 to 4 are outside the memory this block can reach"},
    {"the empty string's text is its closing zero, read and not written",
     "Dim b As MemoryBlock = StringToMemoryBlockByReferenceZRK(\"\")\nPrint b.Byte(0)\nb.Byte(0) = 65",
     "0\nerror 3:3: MemoryBlock.Byte: bytes 0 to 1 are outside the memory this block can reach"},
    {"nothing past the empty string's closing zero",
     "Print StringToMemoryBlockByReferenceZRK(\"\").StringValue(0, 20000)",
     "error 1:45: MemoryBlock.StringValue: bytes 0 to 20000 are outside the memory this block can reach"},
    {"a block over a string freed since",
     "Dim s As String = \"ab\" + \"c\"\nDim b As MemoryBlock = StringToMemoryBlockByReferenceZRK(s)\n"
     "Print b.Byte(0)\ns = \"x\" + \"y\" + \"z\"\nPrint b.Byte(0)",
     "97\nerror 5:9: MemoryBlock.Byte: bytes 0 to 1 were freed by the host after the block was made over "
     "them"},
};

TEST_F(HostStringTest, SharedAsTheHostSharesThem) {
    ExpectCases(*this, &ScriptTest::Run, std::begin(kHostStrings), std::end(kHostStrings));
}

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
