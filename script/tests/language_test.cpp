// The language of whole scripts: the script's own Subs and Functions, arrays, Select Case,
// constants, object tests and casts, each as scripts and the output or error they must give, and
// the references arrays and frames hold.
#include "child.h"
#include "scripttest.h"

namespace zrk::script {
namespace {

const Case kMethods[] = {
    {"a Function called before it is written, recursively",
     "Print Fact(10)\nFunction Fact(n As Integer) As Integer\n  If n <= 1 Then Return 1\n"
     "  Return n * Fact(n - 1)\nEnd Function",
     "3628800\n"},
    {"mutual recursion",
     "Function IsEven(n As Integer) As Boolean\n  If n = 0 Then Return True\n  Return IsOdd(n - 1)\nEnd "
     "Function\n"
     "Function IsOdd(n As Integer) As Boolean\n  If n = 0 Then Return False\n  Return IsEven(n - 1)\nEnd "
     "Function\n"
     "Print IsEven(10)\nPrint IsOdd(7)\nPrint IsEven(7)",
     "True\nTrue\nFalse\n"},
    {"locals are each call's own",
     "Function Sum(n As Integer) As Integer\n  Dim here As Integer = n\n  If n > 0 Then here = here + Sum(n "
     "- 1)\n"
     "  Return here\nEnd Function\nPrint Sum(4)",
     "10\n"},
    {"ByVal is the default: the caller's variable stays",
     "Sub Change(n As Integer, ByVal s As String)\n  n = 99\n  s = \"changed\"\nEnd Sub\n"
     "Dim k As Integer = 1\nDim t As String = \"kept\"\nChange k, t\nPrint k\nPrint t",
     "1\nkept\n"},
    {"ByRef through two levels of calls",
     "Sub Inner(ByRef v As Integer)\n  v = v * 10\nEnd Sub\nSub Outer(ByRef v As Integer)\n  Inner v\n"
     "  v = v + 1\nEnd Sub\nDim x As Integer = 4\nOuter(x)\nPrint x",
     "41\n"},
    {"ByRef of a String and of an object",
     "Sub Swap(ByRef a As String, ByRef b As String)\n  Dim t As String = a\n  a = b\n  b = t\nEnd Sub\n"
     "Sub Renew(ByRef p As ProbeZRK)\n  p = MakeProbeZRK(p.Count + 1)\nEnd Sub\n"
     "Dim x As String = \"x\"\nDim y As String = \"y\"\nSwap x, y\nPrint x + y\n"
     "Dim p As ProbeZRK = MakeProbeZRK(1)\nRenew p\nRenew p\nPrint p.Count",
     "yx\n3\n"},
    {"a plug-in's byref parameter through a method's ByRef parameter",
     "Sub Grow(ByRef s As String, ByRef n As Integer)\n  Dim p As ProbeZRK = MakeProbeZRK(2)\n  p.Twice(s)\n"
     "  p.Bump(n)\nEnd Sub\nDim s As String = \"ab\"\nDim n As Integer = 5\nGrow s, n\nPrint s\nPrint n",
     "abab\n7\n"},
    {"a ByRef parameter given a value that is no variable gets a copy",
     "Sub Bump(ByRef v As Integer)\n  v = v + 1\n  Print v\nEnd Sub\nDim x As Integer = 1\nBump x + 1\nPrint "
     "x",
     "3\n1\n"},
    {"arguments are converted to the parameter's type",
     "Function Twice(d As Double) As Double\n  Return d * 2\nEnd Function\n"
     "Function Whole(i As Integer) As Integer\n  Return i\nEnd Function\nPrint Twice(3)\nPrint Whole(3.9)",
     "6\n3\n"},
    {"a Function that ends without Return gives its type's default",
     "Function I() As Integer\nEnd Function\nFunction S() As String\nEnd Function\n"
     "Function B() As Boolean\nEnd Function\nFunction O() As ProbeZRK\nEnd Function\n"
     "Function A() As Integer()\nEnd Function\nPrint I()\nPrint S() = \"\"\nPrint B()\nPrint O() = Nil\n"
     "Print UBound(A())",
     "0\nTrue\nFalse\nTrue\n-1\n"},
    {"Return, Exit Sub and Exit Function end the method there",
     "Sub S(n As Integer)\n  If n = 1 Then Return\n  If n = 2 Then Exit Sub\n  Print \"S\" + Str(n)\nEnd "
     "Sub\n"
     "Function F(n As Integer) As Integer\n  Dim r As Integer = 5\n  If n = 1 Then Exit Function\n  Return "
     "n\n"
     "End Function\nS 1\nS 2\nS 3\nPrint F(1)\nPrint F(7)",
     "S3\n0\n7\n"},
    {"a bare Exit leaves the loop inside a method, and the method outside every loop",
     "Sub S()\n  Dim i As Integer\n  For i = 1 To 5\n    If i = 2 Then Exit\n  Next\n  Print i\n  Exit\n"
     "  Print \"never\"\nEnd Sub\nS",
     "2\n"},
    {"Return inside a loop inside a Function",
     "Function FirstOver(limit As Integer) As Integer\n  Dim i As Integer\n  Do\n    i = i + 1\n"
     "    If i * i > limit Then Return i\n  Loop\nEnd Function\nPrint FirstOver(50)",
     "8\n"},
    {"Subs with and without parentheses, Call, a Function's result dropped",
     "Sub Say(s As String)\n  Print s\nEnd Sub\nFunction Loud(s As String) As String\n  Print s + \"!\"\n"
     "  Return s\nEnd Function\nSay \"a\"\nSay(\"b\")\nCall Say(\"c\")\nLoud \"d\"\nsay \"e\"",
     "a\nb\nc\nd!\ne\n"},
    {"a method without parameters called without parentheses",
     "Function Seven() As Integer\n  Return 7\nEnd Function\nPrint Seven + Seven()", "14\n"},
    {"the main body's constants are seen by every method",
     "Const kLimit = 3\nFunction Capped(n As Integer) As Integer\n  If n > kLimit Then Return kLimit\n"
     "  Return n\nEnd Function\nPrint Capped(9)\nPrint Capped(2)",
     "3\n2\n"},
    {"a local hides the main body's constant",
     "Const k = 1\nSub S()\n  Dim k As String = \"local\"\n  Print k\nEnd Sub\nS\nPrint k", "local\n1\n"},
    {"operands run left to right",
     "Function Say(s As String, n As Integer) As Integer\n  Print s\n  Return n\n"
     "End Function\nPrint Say(\"L\", 3) + Say(\"R\", 4)\nPrint Say(\"a\", 1) = Say(\"b\", 1)\n"
     "Print Say(\"c\", 1) > 0 Xor Say(\"d\", 1) > 0",
     "L\nR\n7\na\nb\nTrue\nc\nd\nFalse\n"},
    {"an operand is read before what the other one changes",
     "Function Bump(ByRef v As Integer) As Integer\n  v = 100\n  Return 1\nEnd Function\n"
     "Function BumpS(ByRef v As String) As String\n  v = \"changed\"\n  Return \"kept\"\nEnd Function\n"
     "Function BumpB(ByRef v As Boolean) As Boolean\n  v = True\n  Return False\nEnd Function\n"
     "Dim i As Integer = 5\nPrint i + Bump(i)\nDim s As String = \"kept\"\nPrint s + BumpS(s)\n"
     "s = \"kept\"\nPrint s = BumpS(s)\nDim b As Boolean\nPrint b = BumpB(b)\nb = False\nPrint b Xor "
     "BumpB(b)",
     "6\nkeptkept\nTrue\nTrue\nFalse\n"},
    {"an argument is read before what a later argument changes",
     "Function Bump(ByRef v As Integer) As Integer\n  v = 100\n  Return 1\nEnd Function\n"
     "Function BumpS(ByRef v As String) As String\n  v = \"changed\"\n  Return \"kept\"\nEnd Function\n"
     "Dim s As String = \"kept\"\nPrint Left(s, Len(BumpS(s)) + 3)\nDim i As Integer = 5\n"
     "Print MakeIntegerRectZRK(i, Bump(i), 0, 0).Left\ni = 5\nDim p As ProbeZRK = MakeProbeZRK(1)\n"
     "Print p.Add(i, Bump(i))",
     "kept\n5\n6\n"},
    {"typed results in typed expressions",
     "Function N(i As Integer) As Integer\n  Return i + 1\nEnd Function\n"
     "Function D(i As Integer) As Double\n  Return i / 2\nEnd Function\nDim i, s As Integer\n"
     "For i = 1 To 4\n  s = s + N(i) * 2\nNext\nPrint s\nPrint D(3) + N(1)",
     "28\n3.5\n"},
};

TEST_F(ScriptTest, Methods) {
    ExpectCases(*this, &ScriptTest::Run, std::begin(kMethods), std::end(kMethods));
}

const Case kMethodErrors[] = {
    {"recursion past the bound",
     "Function Down(n As Integer) As Integer\n  Return Down(n + 1)\nEnd Function\n"
     "Print 1\nPrint Down(0)",
     "1\nerror 2:10: stack overflow: calls of the script's methods nested 10000 deep, here Down"},
    {"the wrong number of arguments", "Sub S(a As Integer, b As Integer)\nEnd Sub\nS 1",
     "error 3:1: S takes 2 argument(s), given 1"},
    {"an argument of the wrong type names the parameter",
     "Sub S(a As Integer, n As Integer)\nEnd Sub\nS 1, \"x\"",
     "error 3:6: type mismatch: the parameter n of S is Integer, the value is String"},
    {"an object of the wrong class", "Sub S(r As IntegerRectZRK)\nEnd Sub\nS MakeProbeZRK(1)",
     "error 3:3: type mismatch: the parameter r of S holds IntegerRectZRK, the value is ProbeZRK"},
    {"a ByRef variable of another type", "Sub S(ByRef d As Double)\nEnd Sub\nDim i As Integer\nS i",
     "error 4:3: i is Integer, and the ByRef parameter d of S is Double"},
    {"a Sub used as a value", "Sub S()\n  Print \"ran\"\nEnd Sub\nPrint S",
     "ran\nerror 4:7: S does not return a value"},
    {"a wrong result type, at the Return", "Function F() As Integer\n  Return \"x\"\nEnd Function\nPrint F",
     "error 2:10: type mismatch: the result of F is Integer, the value is String"},
    {"Return with a value in a Sub", "Sub S()\n  Return 1\nEnd Sub\nS",
     "error 2:10: Sub S returns no value: declare a Function to return one"},
    {"Return without a value in a Function", "Function F() As Integer\n  Return\nEnd Function\nPrint F",
     "error 2:3: Function F returns a value: write Return and the value"},
    {"Return with a value in the main body", "Return 1",
     "error 1:8: Return with a value belongs in a Function"},
    {"Exit Sub in a Function", "Function F() As Integer\n  Exit Sub\nEnd Function\nPrint F",
     "error 2:3: Exit Sub inside Function F: write Exit Function"},
    {"Exit Function outside a method", "Exit Function", "error 1:1: Exit Function outside a method"},
    {"the main body's variables are not the method's",
     "Dim total As Integer\nSub S()\n  total = 1\nEnd Sub\nS", "error 3:3: unknown variable total"},
    {"a method with the name of a plug-in's global, before anything runs",
     "Print 1\nFunction MakeProbeZRK(n As Integer) As Integer\nEnd Function",
     "error 2:1: Function MakeProbeZRK has the name of a plug-in's global method: MakeProbeZRK(count as "
     "integer) "
     "as ProbeZRK"},
    {"a method with the name of a built-in", "Sub len(s As String)\nEnd Sub",
     "error 1:1: Sub len has the name of the host's function Len"},
    {"a method with the name of a class", "Sub ProbeZRK()\nEnd Sub",
     "error 1:1: Sub ProbeZRK has the name of the class ProbeZRK"},
    {"two methods of one name", "Sub S()\nEnd Sub\nFunction s(n As Integer) As Integer\nEnd Function",
     "error 3:1: Function s is already declared at line 1: overloading the script's methods is not supported "
     "by "
     "this runner"},
    {"two parameters of one name", "Sub S(a As Integer, A As String)\nEnd Sub",
     "error 1:21: A is already a parameter of S"},
    {"a parameter's unknown type", "Sub S(a As Intger)\nEnd Sub",
     "error 1:7: unknown type Intger (nearest: Integer)"},
    {"a Dim of a parameter's name", "Sub S(a As Integer)\n  Dim a As String\nEnd Sub\nS 1",
     "error 2:7: a is already declared"},
    {"a method inside a block", "If True Then\n  Sub S()\n  End Sub\nEnd If",
     "error 2:3: 'Sub' inside a block: methods are declared at the top level of the script"},
    {"a method inside a method", "Sub S()\nFunction F() As Integer\nEnd Function",
     "error 2:1: expected 'End Sub' before 'Function'"},
    {"End Function closing a Sub", "Sub S()\nEnd Function",
     "error 2:5: expected 'End Sub', found 'End Function'"},
    {"a Function without its type", "Function F()\nEnd Function",
     "error 1:13: expected 'as', found the end of the line"},
    {"a Sub with a type", "Sub S() As Integer\nEnd Sub",
     "error 1:9: a Sub returns no value: declare a Function to return one"},
};

TEST_F(ScriptTest, MethodErrors) {
    ExpectCases(*this, &ScriptTest::Run, std::begin(kMethodErrors), std::end(kMethodErrors));
}

const Case kArrays[] = {
    {"Dim a(n) has n + 1 elements of the type's default",
     "Dim a(3) As Integer\nDim s(1) As String\nDim p(0) As ProbeZRK\nPrint UBound(a)\nPrint a(3)\n"
     "Print s(1) = \"\"\nPrint p(0) = Nil",
     "3\n0\nTrue\nTrue\n"},
    {"an empty array: a() and a(-1)",
     "Dim a() As Integer\nDim b(-1) As Double\nPrint UBound(a)\nPrint UBound(b)", "-1\n-1\n"},
    {"an upper bound worked out as the script runs",
     "Dim n As Integer = 2\nDim a(n * 2) As Boolean\nPrint UBound(a)", "4\n"},
    {"elements read and assigned, converted to the element type",
     "Dim a(2) As Integer\nDim d(1) As Double\na(0) = 3.9\na(1) = a(0) * 2\nd(1) = 7\nPrint a(0)\nPrint "
     "a(1)\n"
     "Print d(1) / 2",
     "3\n6\n3.5\n"},
    {"Append, Insert, Remove",
     "Dim a() As String\na.Append \"b\"\na.Append(\"d\")\na.Insert 0, \"a\"\na.Insert 2, \"c\"\na.Insert 4, "
     "\"e\"\n"
     "a.Remove 1\nDim s As String\nDim i As Integer\nFor i = 0 To UBound(a)\n  s = s + a(i)\nNext\nPrint s",
     "acde\n"},
    {"IndexOf: the first, without regard to case, from an index, -1 when absent",
     "Dim a() As String\na.Append \"x\"\na.Append \"Y\"\na.Append \"y\"\nPrint a.IndexOf(\"y\")\n"
     "Print a.IndexOf(\"y\", 2)\nPrint a.IndexOf(\"z\")\nDim n(1) As Integer\nn(1) = 5\nPrint n.IndexOf(5.0)",
     "1\n2\n-1\n1\n"},
    {"IndexOf of objects by identity",
     "Dim p As ProbeZRK = MakeProbeZRK(1)\nDim a() As ProbeZRK\na.Append MakeProbeZRK(1)\na.Append p\n"
     "Print a.IndexOf(p)\nPrint a.IndexOf(Nil)",
     "1\n-1\n"},
    {"Redim keeps what fits",
     "Dim a(2) As Integer\na(0) = 1\na(2) = 3\nRedim a(4)\nPrint a(2)\nPrint a(4)\nRedim a(0)\nPrint "
     "UBound(a)\n"
     "Print a(0)\nRedim a(-1)\nPrint UBound(a)",
     "3\n0\n0\n1\n-1\n"},
    {"For Each, with a variable declared before or by the loop",
     "Dim a() As String\na.Append \"x\"\na.Append \"y\"\nDim v As String\nFor Each v In a\n  Print v\nNext\n"
     "For Each w As String In a\n  Print w + w\nNext w\nPrint v",
     "x\ny\nxx\nyy\ny\n"},
    {"For Each: Exit For, an empty array, an element appended on the way",
     "Dim a(4) As Integer\nDim e() As Integer\nDim i As Integer\nFor i = 0 To 4\n  a(i) = i\nNext\n"
     "For Each n As Integer In a\n  If n = 2 Then Exit For\n  Print n\nNext\nFor Each n As Integer In e\n"
     "  Print \"never\"\nNext\nDim g(0) As Integer\nFor Each n As Integer In g\n  If n < 2 Then g.Append n + "
     "1\n"
     "  Print n\nNext",
     "0\n1\n0\n1\n2\n"},
    {"arrays assign by reference",
     "Dim a(1) As Integer\nDim b() As Integer\nb = a\nb(0) = 7\nPrint a(0)\nb.Append 1\nPrint UBound(a)",
     "7\n2\n"},
    {"arrays pass to methods by reference",
     "Sub Fill(a() As Integer, n As Integer)\n  Dim i As Integer\n  For i = 1 To n\n    a.Append i * i\n  "
     "Next\n"
     "End Sub\nFunction Total(a() As Integer) As Integer\n  Dim v, s As Integer\n  For Each v In a\n    s = "
     "s + v\n"
     "  Next\n  Return s\nEnd Function\nDim q() As Integer\nFill q, 3\nPrint UBound(q)\nPrint Total(q)",
     "2\n14\n"},
    {"a ByRef array parameter takes a new array back",
     "Sub Fresh(ByRef a() As String)\n  Dim b(2) As String\n  b(2) = \"new\"\n  a = b\nEnd Sub\n"
     "Dim a(0) As String\nFresh a\nPrint UBound(a)\nPrint a(2)",
     "2\nnew\n"},
    {"a Function returns an array",
     "Function Squares(n As Integer) As Integer()\n  Dim r(n - 1) As Integer\n  Dim i As Integer\n"
     "  For i = 0 To n - 1\n    r(i) = (i + 1) * (i + 1)\n  Next\n  Return r\nEnd Function\n"
     "Dim s() As Integer = Squares(4)\nPrint s(3)\nPrint UBound(Squares(2))",
     "16\n1\n"},
    {"an array of objects and its members",
     "Dim a() As ProbeZRK\nDim i As Integer\nFor i = 1 To 3\n  a.Append MakeProbeZRK(i)\nNext\na(1).Count = "
     "20\n"
     "Print a(0).Count + a(1).Count + a(2).Count",
     "24\n"},
    {"an array of Variants", "Dim a() As Variant\na.Append 1\na.Append \"two\"\nPrint a(1)\nPrint a(0) + 1",
     "two\n2\n"},
};

TEST_F(ScriptTest, Arrays) { ExpectCases(*this, &ScriptTest::Run, std::begin(kArrays), std::end(kArrays)); }

const Case kArrayErrors[] = {
    {"a read past the end, at its line", "Dim a(3) As Integer\nPrint 1\nPrint a(4)",
     "1\nerror 3:7: index 4 is out of bounds: a has indexes 0 to 3"},
    {"a negative index", "Dim a(3) As Integer\nPrint a(-1)",
     "error 2:7: index -1 is out of bounds: a has indexes 0 to 3"},
    {"an assignment to an empty array", "Dim a() As String\na(0) = \"x\"",
     "error 2:1: index 0 is out of bounds: a is empty"},
    {"Remove past the end", "Dim a(1) As Integer\na.Remove 2",
     "error 2:10: index 2 is out of bounds: a has indexes 0 to 1"},
    {"Insert past the end", "Dim a(1) As Integer\na.Insert 3, 1",
     "error 2:10: index 3 is out of bounds: a has indexes 0 to 1"},
    {"an upper bound below -1", "Dim a(-2) As Integer",
     "error 1:7: Dim a: the upper bound is -2, below -1 (no elements)"},
    {"Redim of a variable that is no array", "Dim i As Integer\nRedim i(3)",
     "error 2:7: Redim needs an array, and i is not one"},
    {"an element of the wrong type", "Dim a(1) As Integer\na(1) = \"x\"",
     "error 2:8: type mismatch: an element of a is Integer, the value is String"},
    {"an appended object of the wrong class", "Dim a() As IntegerRectZRK\na.Append MakeProbeZRK(1)",
     "error 2:10: type mismatch: an element of a holds IntegerRectZRK, the value is ProbeZRK"},
    {"an array of another type", "Dim a() As Integer\nDim b() As Double\nb = a",
     "error 3:1: type mismatch: b is Double(), the value is Integer()"},
    {"an array into a Variant", "Dim a() As Integer\nDim v As Variant = a",
     "error 2:20: type mismatch: v is a Variant, which holds no array"},
    {"an array into a plug-in's parameter", "Dim a() As Integer\nPrint MakeProbeZRK(a)",
     "error 2:7: wrong arguments for MakeProbeZRK: given (Array); declared:\n    MakeProbeZRK(count as "
     "integer) "
     "as ProbeZRK"},
    {"Print of an array", "Dim a() As Integer\nPrint a",
     "error 2:7: Print takes a String, a number or a Boolean, not an array"},
    {"For Each over something that is no array", "Dim i As Integer\nFor Each v As Integer In i\nNext",
     "error 2:26: For Each needs an array, and i is not one"},
    {"an unknown array method, with the nearest", "Dim a() As Integer\na.Apend 1",
     "error 2:3: unknown array method Apend (nearest: Append)"},
    {"an array method's argument count", "Dim a() As Integer\nPrint a.IndexOf(1, 2, 3)",
     "error 2:9: IndexOf takes 1 or 2 argument(s), given 3"},
    {"two indexes", "Dim a(2) As Integer\nPrint a(1, 2)", "error 2:7: a has one dimension: write a(index)"},
    {"UBound of something that is no array", "Print UBound(3)",
     "error 1:7: UBound takes an array, given Integer"},
    {"two dimensions", "Dim a(2, 3) As Integer",
     "error 1:8: arrays of more than one dimension are not supported by this runner"},
    {"an array made with New", "Dim a(2) As New ProbeZRK", "error 1:13: New makes one object, not an array"},
};

TEST_F(ScriptTest, ArrayErrors) {
    ExpectCases(*this, &ScriptTest::Run, std::begin(kArrayErrors), std::end(kArrayErrors));
}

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

const Case kSelect[] = {
    {"the first Case that matches, and no other",
     "Dim i As Integer\nFor i = 1 To 6\n  Select Case i\n  Case 1\n    Print \"one\"\n  Case 2, 3\n"
     "    Print \"two or three\"\n  Case 3 To 5\n    Print \"three to five\"\n  Case Else\n    Print "
     "\"else\"\n"
     "  End Select\nNext",
     "one\ntwo or three\ntwo or three\nthree to five\nthree to five\nelse\n"},
    {"Case Is with each comparison",
     "Dim i As Integer\nFor i = 1 To 4\n  Select Case i\n  Case Is < 2\n    Print \"<2\"\n  Case Is = 2\n"
     "    Print \"=2\"\n  Case Is >= 4\n    Print \">=4\"\n  Case Is <> 9\n    Print \"<>9\"\n  End "
     "Select\nNext",
     "<2\n=2\n<>9\n>=4\n"},
    {"no Case matches and there is no Case Else",
     "Select Case 9\nCase 1\n  Print \"one\"\nEnd Select\nPrint \"after\"", "after\n"},
    {"the value is worked out once, the tests in order until one matches",
     "Function V(n As Integer) As Integer\n  Print \"V\" + Str(n)\n  Return n\nEnd Function\n"
     "Select Case V(2)\nCase V(1), V(2), V(3)\n  Print \"hit\"\nCase V(4)\nEnd Select",
     "V2\nV1\nV2\nhit\n"},
    {"strings compare without regard to case, ranges too",
     "Select Case \"Banana\"\nCase \"apple\"\n  Print 1\nCase \"a\" To \"c\"\n  Print 2\nEnd Select\n"
     "Select Case \"APPLE\"\nCase \"apple\"\n  Print 3\nEnd Select",
     "2\n3\n"},
    {"a Double and Integer Cases",
     "Select Case 2.5\nCase 2\n  Print \"two\"\nCase 2 To 3\n  Print \"between\"\nEnd Select", "between\n"},
    {"objects and Nil", "Dim p As ProbeZRK\nSelect Case p\nCase Nil\n  Print \"nil\"\nEnd Select", "nil\n"},
    {"NaN matches no value, range or comparison but <>",
     "Dim d As Double = Val(\"nan\")\nSelect Case d\nCase 5, d\n  Print \"value\"\nCase Is < 0, Is >= 0, Is "
     "= d\n"
     "  Print \"comparison\"\nCase 0 To 10\n  Print \"range\"\nCase Else\n  Print \"else\"\nEnd Select\n"
     "Select Case d\nCase Is <> d\n  Print \"differs\"\nEnd Select\nDim v As Variant = d\nSelect Case "
     "v\nCase 5\n"
     "  Print \"five\"\nCase Is <> 5\n  Print \"not five\"\nEnd Select",
     "else\ndiffers\nnot five\n"},
    {"nested, and Exit For from inside one",
     "Dim i As Integer\nFor i = 1 To 9\n  Select Case i Mod 3\n  Case 0\n    Select Case i\n    Case 6\n"
     "      Exit For\n    Case Else\n      Print i\n    End Select\n  End Select\nNext\nPrint i",
     "3\n6\n"},
    {"a Case with no statements",
     "Select Case 1\nCase 1\nCase Else\n  Print \"else\"\nEnd Select\nPrint \"done\"", "done\n"},
};

TEST_F(ScriptTest, SelectCase) {
    ExpectCases(*this, &ScriptTest::Run, std::begin(kSelect), std::end(kSelect));
}

const Case kSelectErrors[] = {
    {"a Case value of another type, at the value, after the Cases before it",
     "Select Case 3\nCase 1\n  Print 1\nCase \"x\"\n  Print 2\nEnd Select",
     "error 4:6: type mismatch: cannot compare Integer with String"},
    {"a Case after Case Else", "Select Case 1\nCase Else\nCase 1\nEnd Select",
     "error 3:1: Case Else is the last Case of a Select Case"},
    {"a statement before the first Case", "Select Case 1\nPrint 1\nCase 1\nEnd Select",
     "error 2:1: expected 'Case', found 'Print'"},
    {"no End Select", "Select Case 1\nCase 1\nPrint 1",
     "error 3:8: expected 'End Select', found the end of the script"},
    {"a Case outside a Select", "Case 1", "error 1:1: 'Case' without a matching opening statement"},
    {"Case Is without a comparison", "Select Case 1\nCase Is 2\nEnd Select",
     "error 2:9: expected a comparison after Case Is, found '2'"},
};

TEST_F(ScriptTest, SelectCaseErrors) {
    ExpectCases(*this, &ScriptTest::Run, std::begin(kSelectErrors), std::end(kSelectErrors));
}

const Case kConstants[] = {
    {"constants of each type",
     "Const a = 10\nConst s = \"text\"\nConst d As Double = 3\nConst c = &c00FF00\n"
     "Const b = Not False\nPrint a\nPrint s\nPrint d / 2\nPrint c\nPrint b",
     "10\ntext\n1.5\n&c00FF00\nTrue\n"},
    {"a constant from constants", "Const kWidth = 4\nConst kArea = kWidth * kWidth + 1\nPrint kArea", "17\n"},
    {"a constant as an upper bound", "Const kLast = 2\nDim a(kLast) As Integer\nPrint UBound(a)", "2\n"},
    {"a constant in a block ends with it",
     "If True Then\n  Const k = 1\n  Print k\nEnd If\nConst k = \"two\"\nPrint k", "1\ntwo\n"},
    {"a constant given ByRef gets nothing back",
     "Sub Bump(ByRef v As Integer)\n  v = v + 1\nEnd Sub\nConst k = 1\nBump k\nPrint k", "1\n"},
    {"a constant's conversion", "Const k As Integer = 2.9\nPrint k", "2\n"},
};

TEST_F(ScriptTest, Constants) {
    ExpectCases(*this, &ScriptTest::Run, std::begin(kConstants), std::end(kConstants));
}

const Case kConstantErrors[] = {
    {"an assignment is refused", "Const kMax = 10\nPrint kMax\nkMax = 11",
     "10\nerror 3:1: kMax is a constant and cannot be assigned"},
    {"a constant as a loop variable", "Const k = 1\nFor k = 1 To 2\nNext",
     "error 2:5: k is a constant and cannot be assigned"},
    {"a value that is not constant", "Dim n As Integer\nConst k = n + 1",
     "error 2:11: a Const takes a constant value: literals, operators and other constants"},
    {"a call is not constant", "Const k = Len(\"abc\")",
     "error 1:11: a Const takes a constant value: literals, operators and other constants"},
    {"a constant that fails as it is worked out, at its line", "Print 1\nConst k = 1 \\ 0\nPrint k",
     "1\nerror 2:13: division by zero"},
    {"a constant of a type it cannot be", "Const k As Integer = \"x\"",
     "error 1:22: type mismatch: k is Integer, the value is String"},
    {"a constant of an object type", "Const k As ProbeZRK = Nil",
     "error 1:23: a Const is an Integer, a Double, a Single, a Boolean, a Color or a String, not ProbeZRK"},
    {"a Nil constant", "Const k = Nil", "error 1:11: a Const is a number, a Boolean, a Color or a String"},
    {"a constant called", "Const k = 1\nPrint k(2)", "error 2:7: k is a constant, not a method"},
    {"a constant declared twice", "Const k = 1\nConst K = 2", "error 2:7: K is already declared"},
};

TEST_F(ScriptTest, ConstantErrors) {
    ExpectCases(*this, &ScriptTest::Run, std::begin(kConstantErrors), std::end(kConstantErrors));
}

// Is, IsA and casts, with the memory blocks of the main library: a StringMemoryBlockZRK is a
// MemoryBlock.
class ObjectTestsTest : public ScriptTest {
public:
    ObjectTestsTest() : ScriptTest({"ZRKRectPlugin", "ZRKMainPlugin"}) {}
};

const Case kObjectTests[] = {
    {"Is: the same object, or both Nil",
     "Dim a As ProbeZRK = MakeProbeZRK(1)\nDim b As ProbeZRK = a\nDim n As ProbeZRK\nPrint a Is b\n"
     "Print a Is MakeProbeZRK(1)\nPrint n Is Nil\nPrint Not a Is Nil",
     "True\nFalse\nTrue\nTrue\n"},
    {"IsA: the class, its superclasses, Object; Nil is none",
     "Dim m As MemoryBlock = NewStringMemoryBlockZRK(\"ab\")\nDim o As Object = MakeIntegerRectZRK(0, 0, 1, "
     "1)\n"
     "Dim n As Object\nPrint m IsA StringMemoryBlockZRK\nPrint m IsA MemoryBlock\nPrint m IsA Object\n"
     "Print o IsA IntegerRectZRK\nPrint o IsA IntegerPointZRK\nPrint n IsA Object\nPrint NewMemoryBlock(1) "
     "IsA "
     "StringMemoryBlockZRK",
     "True\nTrue\nTrue\nTrue\nFalse\nFalse\nFalse\n"},
    {"a cast of the right class is the object itself",
     "Dim o As Object = NewInstanceZRK(\"IntegerRectZRK\")\nDim r As IntegerRectZRK = IntegerRectZRK(o)\n"
     "r.Width = 10\nPrint IntegerRectZRK(o).Width\nPrint r Is o",
     "10\nTrue\n"},
    {"a cast to a superclass and to a host class",
     "Dim o As Object = NewStringMemoryBlockZRK(\"ab\")\nPrint MemoryBlock(o).Byte(1)\n"
     "Print FolderItem(GetFolderItem(\"C:\\x\")).Name",
     "98\nx\n"},
    {"a cast keeps Nil", "Dim o As Object\nPrint IntegerRectZRK(o) = Nil", "True\n"},
};

TEST_F(ObjectTestsTest, IsIsAAndCasts) {
    ExpectCases(*this, &ScriptTest::Run, std::begin(kObjectTests), std::end(kObjectTests));
}

const Case kObjectTestErrors[] = {
    {"a cast to another class",
     "Dim o As Object = MakeIntegerRectZRK(0, 0, 1, 1)\nPrint 1\nPrint IntegerPointZRK(o).X",
     "1\nerror 3:7: cannot cast IntegerRectZRK to IntegerPointZRK"},
    {"a cast to a subclass of the object's class",
     "Dim m As MemoryBlock = NewMemoryBlock(2)\n"
     "Dim s As StringMemoryBlockZRK = StringMemoryBlockZRK(m)",
     "error 2:33: cannot cast MemoryBlock to StringMemoryBlockZRK"},
    {"a cast of a number", "Print IntegerRectZRK(3) = Nil",
     "error 1:7: cannot cast Integer to IntegerRectZRK"},
    {"Is of numbers", "Print 1 Is 1", "error 1:9: Is compares objects, got Integer"},
    {"IsA of a number", "Print 1 IsA Object", "error 1:9: IsA needs an object, got Integer"},
    {"IsA of an unknown class", "Dim o As Object\nPrint o IsA IntegerRectZRX",
     "error 2:9: unknown class IntegerRectZRX (nearest: IntegerRectZRK)"},
    {"a cast with two arguments", "Print IntegerRectZRK(1, 2)",
     "error 1:7: IntegerRectZRK is a class: write New IntegerRectZRK to make one"},
};

TEST_F(ObjectTestsTest, IsIsAAndCastErrors) {
    ExpectCases(*this, &ScriptTest::Run, std::begin(kObjectTestErrors), std::end(kObjectTestErrors));
}

const Case kExits[] = {
    {"Exit outside a loop or method", "Print 1\nExit\nPrint 2",
     "1\nerror 2:1: Exit outside a loop or method: Return ends the script"},
    {"Exit For outside a For", "Dim n As Integer\nWhile n < 1\n  n = n + 1\n  Exit For\nWend",
     "error 4:3: Exit For outside a For loop"},
    {"Exit Do inside a While", "While True\n  Exit Do\nWend", "error 2:3: Exit Do outside a Do loop"},
    {"Exit While from a For inside the While",
     "Dim i As Integer\nWhile True\n  For i = 1 To 3\n    If i = 2 Then Exit While\n  Next\nWend\nPrint i",
     "2\n"},
    {"Exit Do from a For Each inside the Do",
     "Dim a(2) As Integer\nDo\n  For Each v As Integer In a\n    Exit Do\n  Next\nLoop\nPrint \"out\"",
     "out\n"},
    {"For with its variable declared",
     "For i As Integer = 1 To 3\n  Print i\nNext\nFor i As Integer = 5 To 4\nNext", "1\n2\n3\n"},
};

TEST_F(ScriptTest, Exits) { ExpectCases(*this, &ScriptTest::Run, std::begin(kExits), std::end(kExits)); }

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
        EXPECT_EQ(": " + row.second, got.substr(got.find(':', got.find(':') + 1))) << got;
    }
}

}  // namespace
}  // namespace zrk::script
