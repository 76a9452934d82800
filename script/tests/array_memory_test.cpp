// What an array costs the process: its elements at their own width (a Boolean a byte, an Integer
// four), read as the working set the process has while a script's variables still hold the array.
#include "scripttest.h"

#include <windows.h>
#include <psapi.h>

namespace zrk::script {
namespace {

size_t WorkingSet() {
    PROCESS_MEMORY_COUNTERS c{};
    c.cb = sizeof c;
    EXPECT_TRUE(GetProcessMemoryInfo(GetCurrentProcess(), &c, sizeof c));
    return c.WorkingSetSize;
}

// Each script makes one large array, writes and reads its last element (and so runs at all), and
// adds at most `megabytes` to the working set while it is held: a header's worth above the
// elements' own bytes, where an element held as a Value would take 16.
TEST_F(ScriptTest, AnArrayTakesItsElementsWidth) {
    struct Row {
        const char *name, *script, *printed;
        size_t megabytes;
    } rows[] = {
        {"16M Integers", "Dim a(15999999) As Integer\na(15999999) = -7\nPrint a(15999999)", "-7\n", 70},
        {"50M Booleans", "Dim b(50000000) As Boolean\nb(50000000) = True\nPrint b(50000000)", "True\n", 56},
        {"6M Doubles", "Dim d(5999999) As Double\nd(5999999) = 0.5\nPrint d(5999999)", "0.5\n", 52},
        {"4M Int8 grown by Redim", "Dim i() As Int8\nRedim i(3999999)\ni(3999999) = 200\nPrint i(3999999)",
         "-56\n", 8},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        out_.str("");
        interpreter_->Clear();
        size_t before = WorkingSet();
        ASSERT_NO_THROW(Keep(row.script));
        size_t added = WorkingSet() - before;
        EXPECT_EQ(row.printed, out_.str());
        EXPECT_LE(added, row.megabytes << 20) << "added " << (added >> 20) << " MB";
        interpreter_->Clear();
    }
}

// The references of String and object elements move with them: each element holds one, whatever
// Sort, SortWith, Insert, Remove and Pop did, and none is left once the array is gone.
TEST_F(ScriptTest, CompactElementsHoldOneReferenceThroughEveryMethod) {
    ExpectHeld({
        {"strings sorted, shuffled, inserted, removed and popped",
         "Dim s() As String = Split(\"c b a d\", \" \")\ns.Sort\ns.Shuffle\ns.Sort\ns.Insert 1, "
         "s(0)\ns.Remove 2\n"
         "Dim last As String = s.Pop",
         "string \"a\" with 2 reference(s)\nstring \"c\" with 1 reference(s)\nstring \"d\" with 1 "
         "reference(s)\n"},
        {"objects moved by SortWith, popped and inserted back",
         "Dim k() As Integer = Array(2, 1)\nDim p(1) As ProbeZRK\np(0) = MakeProbeZRK(1)\np(1) = "
         "MakeProbeZRK(2)\n"
         "k.SortWith p\nDim q As ProbeZRK = p.Pop\np.Insert 0, q\nRedim p(0)",
         "object ProbeZRK with 2 reference(s)\n"},
        {"strings a Redim cut and Nil objects",
         "Dim s(2) As String\ns(2) = \"x\" + \"y\"\nRedim s(1)\nDim o(3) As ProbeZRK", ""},
    });
}

}  // namespace
}  // namespace zrk::script
