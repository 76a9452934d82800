// The language's workloads: arithmetic, calls, strings, arrays and control flow, each as a
// script and as the same algorithm in Lua, at the sizes the benchmark times them at.
#include "workloads.h"

namespace {

// `text` with every "{N}" replaced by `n`.
std::string Sized(std::string text, long n) {
    // The search restarts at the front after each replacement, yet it ends, because the digits of
    // `n` can never form a new marker. The 3 is the length of "{N}".
    for (size_t at; (at = text.find("{N}")) != std::string::npos;) text.replace(at, 3, std::to_string(n));
    return text;
}

// A script's timed part between Microseconds readings; its result printed first.
std::string Timed(const std::string &setup, const std::string &body, const std::string &result) {
    // The pieces are joined with nothing between them, so `setup` and `body` must each end in a
    // newline. `t` holds the start reading until the second reading turns it into the difference.
    // `result` is an expression evaluated after that, so formatting it costs no measured time. The
    // name `t` is taken at the top level; QSort's own `t` is local to its Sub.
    return setup + "Dim t As Double = Microseconds\n" + body + "t = Microseconds - t\nPrint " + result +
           "\nPrint t";
}
std::string LuaTimed(const std::string &setup, const std::string &body, const std::string &result) {
    return setup + " local t = os.clock() " + body + " t = os.clock() - t print(" + result +
           ") print(t * 1e6)";
}

// The phrase is 39 characters and six words long, so 2600 copies give 101400 characters and 15600
// words, the units stated by "scan" and "words". Change the phrase or the count and those two
// numbers must follow. The trailing space matters too: it ends the last word, which the splitting
// loop would otherwise drop.
const char kWords[] =
    "Dim w As String = \"lorem ipsum dolor sit amet consectetur \"\nDim text As String\nDim k As Integer\n"
    "For k = 1 To 2600\n  text = text + w\nNext\n";
// This must build the same text as kWords, or the two results differ. It joins the copies in one
// step instead of appending them, which does not affect the timing because both versions run as
// setup.
const char kLuaWords[] =
    "local parts = {} for k = 1, 2600 do parts[k] = 'lorem ipsum dolor sit amet consectetur ' end "
    "local text = table.concat(parts)";

// Mod 7 keeps the sum small, about 3 per turn, so even 9M turns stay near 27 million, while
// summing `i` itself would pass the 32-bit range. The label divides by a million in integers, so
// `n` should be a whole number of millions.
void IntegerLoop(std::vector<Workload> &w, long n, bool headline) {
    w.push_back({"integer loop", "integer loop, " + std::to_string(n / 1000000) + "M turns", double(n),
                 headline,
                 Timed("Dim s, i As Integer\n", Sized("For i = 1 To {N}\n  s = s + i Mod 7\nNext\n", n), "s"),
                 LuaTimed("local s = 0", Sized("for i = 1, {N} do s = s + i % 7 end", n), "s")});
}

// `calls` is the number of invocations, which the caller works out, since `n` says little about
// the work done. The function is defined in the setup, so only the outermost call and its
// recursion are timed.
void Fib(std::vector<Workload> &w, long n, double calls, bool headline) {
    w.push_back(
        {"recursive fib", "recursive fib(" + std::to_string(n) + ")", calls, headline,
         Timed("Function Fib(n As Integer) As Integer\n  If n < 2 Then Return n\n"
               "  Return Fib(n - 1) + Fib(n - 2)\nEnd Function\nDim f As Integer\n",
               Sized("f = Fib({N})\n", n), "f"),
         LuaTimed("local function fib(n) if n < 2 then return n end return fib(n - 1) + fib(n - 2) end "
                  "local f",
                  Sized("f = fib({N})", n), "f")});
}

// Lua strings are immutable, so each `..` copies everything so far: 200000 appends move about
// 200000² / 2 = 20 billion bytes. The cost per append therefore depends on `n`, and results at
// different sizes are not interchangeable. Printing the length confirms that no append was lost.
void Appends(std::vector<Workload> &w, long n, bool headline) {
    w.push_back({"appends", std::to_string(n / 1000) + "k one-character appends", double(n), headline,
                 Timed("Dim s As String\nDim i As Integer\n",
                       Sized("For i = 1 To {N}\n  s = s + \"x\"\nNext\n", n), "Len(s)"),
                 LuaTimed("local s = ''", Sized("for i = 1, {N} do s = s .. 'x' end", n), "#s")});
}

// Both passes are timed, but the units count each element once, so the cost per unit covers one
// append plus one visit. The Lua table is filled from 1 without gaps, which ipairs needs because
// it stops at the first nil.
void ArrayAppends(std::vector<Workload> &w, long n, bool headline) {
    w.push_back(
        {"array appends", std::to_string(n / 1000) + "k Append, then a For Each sum", double(n), headline,
         Timed("Dim a() As Integer\nDim i, s As Integer\n",
               Sized("For i = 1 To {N}\n  a.Append i\nNext\nFor Each v As Integer In a\n"
                     "  s = s + v Mod 7\nNext\n",
                     n),
               "s"),
         LuaTimed("local a = {} local s = 0",
                  Sized("for i = 1, {N} do a[#a + 1] = i end for _, v in ipairs(a) do s = s + v % 7 end", n),
                  "s")});
}

void Sieve(std::vector<Workload> &w, long n, bool headline) {
    w.push_back(
        {"sieve", "sieve to " + std::to_string(n / 1000) + "k over a Boolean array", double(n), headline,
         Timed(
             Sized("Dim composite({N}) As Boolean\nDim i, j, count As Integer\nDim limit As Integer = {N}\n",
                   n),
             "For i = 2 To limit\n  If Not composite(i) Then\n    count = count + 1\n"
             "    If i <= limit \\ i Then\n      For j = i * i To limit Step i\n        composite(j) = True\n"
             "      Next\n    End If\n  End If\nNext\n",
             "count"),
         LuaTimed(Sized("local limit = {N} local composite = {} for i = 0, limit do composite[i] = false end "
                        "local count = 0",
                        n),
                  "for i = 2, limit do if not composite[i] then count = count + 1 if i <= limit // i then "
                  "for j = i * i, limit, i do composite[j] = true end end end end",
                  "count")});
}

}  // namespace

std::vector<Workload> LanguageWorkloads() {
    std::vector<Workload> w;
    IntegerLoop(w, 1000000, false);
    IntegerLoop(w, 3000000, true);
    IntegerLoop(w, 9000000, false);
    // Halves are exact in binary and the sum stays below 2^53, so no rounding occurs and both
    // sides should print 250000250000. The explicit formats avoid differences in how each language
    // prints a large double.
    w.push_back(
        {"Double loop", "Double loop, 1M turns", 1e6, true,
         Timed("Dim d As Double\nDim i As Integer\n", "For i = 1 To 1000000\n  d = d + i * 0.5\nNext\n",
               "Format(d, \"0\")"),
         LuaTimed("local d = 0.0", "for i = 1, 1000000 do d = d + i * 0.5 end", "string.format('%.0f', d)")});
    // The call count is 2 * F(n + 1) - 1: for n = 20, F(21) = 10946 gives 21891. It is written out
    // by hand, so a new `n` needs a new count.
    Fib(w, 20, 21891, false);
    Fib(w, 25, 242785, true);
    Fib(w, 27, 635621, false);
    Appends(w, 50000, false);
    Appends(w, 200000, true);
    // Two sizes of this group are headline, where the other groups with several sizes have one, so
    // appends enter the geometric mean twice.
    Appends(w, 800000, true);
    // The first turn finds the space at 6, takes "lorem" from 1 to 5 and moves `start` to 7; the
    // loop ends when no space is left. No word is shorter than three letters, so the expected
    // result is 15600 words and 3 * 15600 = 46800 for the prefixes. The `true` passed to
    // string.find turns pattern matching off.
    w.push_back(
        {"words", "splitting a 100 KB text into words (InStr, Mid, Left)", 15600, true,
         Timed(kWords,
               "Dim start As Integer = 1\nDim p, count, total As Integer\nDim word As String\nDo\n"
               "  p = InStr(start, text, \" \")\n  If p = 0 Then Exit Do\n"
               "  word = Mid(text, start, p - start)\n  total = total + Len(Left(word, 3))\n"
               "  count = count + 1\n  start = p + 1\nLoop\n",
               "Str(count) + \" \" + Str(total)"),
         LuaTimed(kLuaWords,
                  "local start = 1 local count, total = 0, 0 while true do "
                  "local p = string.find(text, ' ', start, true) if not p then break end "
                  "local word = string.sub(text, start, p - 1) total = total + #string.sub(word, 1, 3) "
                  "count = count + 1 start = p + 1 end",
                  "count .. ' ' .. total")});
    // One unit is one character, 2600 * 39 in all. Each turn takes a one-character substring
    // before reading its code, on both sides, so the cost of making that substring is part of the
    // measurement.
    w.push_back(
        {"scan", "scanning 100 KB with Mid(s, i, 1) and Asc", 101400, true,
         Timed(kWords,
               "Dim n As Integer = Len(text)\nDim i, sum As Integer\nFor i = 1 To n\n"
               "  sum = sum + Asc(Mid(text, i, 1))\nNext\n",
               "sum"),
         LuaTimed(kLuaWords,
                  "local sum = 0 for i = 1, #text do sum = sum + string.byte(string.sub(text, i, i)) end",
                  "sum")});
    ArrayAppends(w, 250000, false);
    ArrayAppends(w, 1000000, true);
    ArrayAppends(w, 4000000, false);
    // The fixed seed gives both languages the same input: 12345 * 75 + 74 = 925949, which Mod
    // 65537 makes a(0) = 8431. The largest intermediate, 65536 * 75 + 74 = 4915274, fits in 32
    // bits. The pivot is copied into `p` because swaps can move its element. Only parts of at
    // least two elements recurse. Filling the array is setup, and the array is sorted in place, so
    // a second run of the body would time sorted data.
    w.push_back(
        {"quicksort", "quicksort of 20,000 (a recursive Sub over an array parameter)", 20000, true,
         Timed("Sub QSort(a() As Integer, lo As Integer, hi As Integer)\n  Dim i As Integer = lo\n"
               "  Dim j As Integer = hi\n  Dim p As Integer = a((lo + hi) \\ 2)\n  Dim t As Integer\n"
               "  While i <= j\n    While a(i) < p\n      i = i + 1\n    Wend\n    While a(j) > p\n"
               "      j = j - 1\n    Wend\n    If i <= j Then\n      t = a(i)\n      a(i) = a(j)\n"
               "      a(j) = t\n      i = i + 1\n      j = j - 1\n    End If\n  Wend\n"
               "  If lo < j Then QSort(a, lo, j)\n  If i < hi Then QSort(a, i, hi)\nEnd Sub\n"
               "Dim a(19999) As Integer\nDim i As Integer\nDim x As Integer = 12345\nFor i = 0 To 19999\n"
               "  x = (x * 75 + 74) Mod 65537\n  a(i) = x\nNext\n",
               "QSort(a, 0, 19999)\n", "Str(a(0)) + \" \" + Str(a(10000)) + \" \" + Str(a(19999))"),
         LuaTimed("local function qsort(a, lo, hi) local i, j = lo, hi local p = a[(lo + hi) // 2] "
                  "while i <= j do while a[i] < p do i = i + 1 end while a[j] > p do j = j - 1 end "
                  "if i <= j then a[i], a[j] = a[j], a[i] i = i + 1 j = j - 1 end end "
                  "if lo < j then qsort(a, lo, j) end if i < hi then qsort(a, i, hi) end end "
                  "local a = {} local x = 12345 for i = 0, 19999 do x = (x * 75 + 74) % 65537 a[i] = x end",
                  "qsort(a, 0, 19999)", "a[0] .. ' ' .. a[10000] .. ' ' .. a[19999]")});
    // Five consecutive turns add 1 + 3 + 5 + 5 + 7 = 21, so the expected sum is 200000 * 21 =
    // 4200000. The Lua side keeps the remainder in `m` so that it too is computed once per turn.
    w.push_back(
        {"select", "Select Case in a 1M loop", 1e6, true,
         Timed("Dim i, s As Integer\n",
               "For i = 1 To 1000000\n  Select Case i Mod 5\n  Case 0\n    s = s + 1\n  Case 1\n"
               "    s = s + 3\n  Case 2, 3\n    s = s + 5\n  Case Else\n    s = s + 7\n  End Select\nNext\n",
               "s"),
         LuaTimed("local s = 0",
                  "for i = 1, 1000000 do local m = i % 5 if m == 0 then s = s + 1 elseif m == 1 then "
                  "s = s + 3 elseif m == 2 or m == 3 then s = s + 5 else s = s + 7 end end",
                  "s")});
    // The test holds for 333333 of the million pairs: 333 * 333 where both are multiples of 3,
    // plus 2 * 334 * 333 where the remainders are 1 and 2.
    w.push_back(
        {"nested", "nested 1000 x 1000 loop with an If", 1e6, true,
         Timed("Dim i, j, s As Integer\n",
               "For i = 1 To 1000\n  For j = 1 To 1000\n    If (i + j) Mod 3 = 0 Then s = s + 1\n"
               "  Next\nNext\n",
               "s"),
         LuaTimed("local s = 0",
                  "for i = 1, 1000 do for j = 1, 1000 do if (i + j) % 3 == 0 then s = s + 1 end end end",
                  "s")});
    Sieve(w, 500000, false);
    Sieve(w, 2000000, true);
    Sieve(w, 8000000, false);
    return w;
}
