// The records of a sweep's worker: each kind comes back from the channel as it was sent, whatever
// its fields hold, and a record that is none the worker sends is refused with what is wrong.
// The record first: the host it includes has a type of the name of the channel's function.
#include "sweep/record.h"
#include "sweep/channel.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using zrk::RecordKind;
using zrk::WorkerRecord;

// Text no field escapes by itself: the channel's separators, its escape, nothing, and bytes past
// ASCII (UTF-8 and a lone high byte).
const std::string kAwkward = "a\tb\nc\r\\t\\";
const std::string kNonAscii = "\xc3\xa9t\xc3\xa9 \xe2\x82\xac \xff";

// Every field of the record, named, whichever its kind sends.
std::string Shown(const WorkerRecord &r) {
    std::ostringstream out;
    auto c = [&out](const char *name, const zrk::CaseSummary &s) {
        out << name << ": " << s.index << " " << s.combination << " [" << s.member << "] [" << s.declaration
            << "] [" << s.receiverClass << "] [" << s.receiver << "] [" << s.arguments << "] [" << s.fault
            << "] " << s.nth << " " << s.scriptNth << " [" << s.script << "] [" << s.inexact << "] ["
            << s.description << "] " << s.sequence << "\n";
    };
    out << "kind " << int(r.kind) << " text [" << r.text << "] finding [" << r.findingKind << "] [" << r.what
        << "]\n";
    c("made", r.made);
    c("started", r.started);
    return out.str();
}

WorkerRecord Of(RecordKind kind, const std::string &text = "") {
    WorkerRecord r;
    r.kind = kind;
    r.text = text;
    return r;
}

WorkerRecord Made(long index, long combination, const std::string &member) {
    WorkerRecord r = Of(RecordKind::Make);
    r.made.index = index, r.made.combination = combination, r.made.member = member;
    return r;
}

WorkerRecord Started(bool sequence, const std::string &text) {
    WorkerRecord r = Of(RecordKind::Start);
    zrk::CaseSummary &c = r.started;
    c.index = sequence ? 2147483647 : -1, c.combination = sequence ? -1 : 0;
    c.member = "M" + text, c.declaration = "D" + text, c.receiverClass = text + "C", c.receiver = text;
    c.arguments = "(" + text + ")", c.fault = text, c.nth = 3, c.scriptNth = -2, c.script = text + "S";
    c.inexact = text + text, c.description = "", c.sequence = sequence;
    return r;
}

WorkerRecord Finding(RecordKind kind, const std::string &findingKind, const std::string &what) {
    WorkerRecord r = Of(kind);
    r.findingKind = findingKind, r.what = what;
    return r;
}

WorkerRecord Ended(long index) {
    WorkerRecord r = Of(RecordKind::End);
    r.started.index = index;
    return r;
}

struct Row {
    const char *name;
    WorkerRecord record;
};

const Row kRows[] = {
    {"loading", Of(RecordKind::Loading)},
    {"loaded", Of(RecordKind::Loaded)},
    {"error", Of(RecordKind::Error, "C:\\dir\\X.dll: " + kAwkward)},
    {"error, empty", Of(RecordKind::Error, "")},
    {"registered", Of(RecordKind::Registered, kNonAscii)},
    {"member", Of(RecordKind::Member, kAwkward)},
    {"registration", Of(RecordKind::Registration, "line one\nline two\t" + kNonAscii)},
    {"make", Made(12, 10, kAwkward)},
    {"make, a sequence", Made(-5, -1, "")},
    {"start", Started(false, kAwkward)},
    {"start, a sequence", Started(true, kNonAscii)},
    {"start, empty", Started(false, "")},
    {"found", Finding(RecordKind::Found, "leak", "references left alive:\n  string \"" + kAwkward + "\"")},
    {"found, empty", Finding(RecordKind::Found, "", "")},
    {"asked", Of(RecordKind::Asked)},
    {"end", Ended(-1)},
    {"end of a case", Ended(40000)},
    {"host entry", Of(RecordKind::HostEntry, "REALGetArrayValue" + kNonAscii)},
    {"crash", Finding(RecordKind::Crash, "guard page", "a read \\\\ at " + kAwkward)},
    {"done", Of(RecordKind::Done)},
};

// Through the pair and the channel's framing: encoded, written as a line, read back, decoded.
TEST(SweepRecords, EachKindComesBackAsItWasSent) {
    std::set<int> kinds;
    for (const Row &row : kRows) {
        SCOPED_TRACE(row.name);
        kinds.insert(int(row.record.kind));
        std::vector<std::string> fields = zrk::Encode(row.record);
        EXPECT_EQ(fields.front(), zrk::KindName(row.record.kind));
        std::string line = zrk::Record(fields);
        EXPECT_EQ(line.find('\n'), line.size() - 1) << "a line break inside the record: " << line;
        line.pop_back();
        WorkerRecord back;
        std::string why;
        ASSERT_TRUE(zrk::Decode(zrk::Fields(line), back, why)) << why << "\n" << line;
        EXPECT_EQ(Shown(back), Shown(row.record)) << line;
    }
    for (int k = int(RecordKind::Loading); k <= int(RecordKind::Done); k++)
        EXPECT_TRUE(kinds.count(k)) << "no row of kind " << zrk::KindName(RecordKind(k));
}

struct Refusal {
    const char *name;
    std::vector<std::string> fields;
    const char *why;
};

const Refusal kRefusals[] = {
    {"a kind the worker has not", {"finished", "0"}, "a record of no kind the worker sends"},
    {"a kind in other letters", {"Done"}, "a record of no kind the worker sends"},
    {"no kind", {""}, "a record of no kind the worker sends"},
    {"nothing", {}, "a record of no kind the worker sends"},
    {"a start too short", {"start", "0", "1", "TwiceZRK"}, "a start record of 4 fields, not 15"},
    {"a done too long", {"done", "now"}, "a done record of 2 fields, not 1"},
    {"a found without its text", {"found", "leak"}, "a found record of 2 fields, not 3"},
    {"a make whose index is no number",
     {"make", "twelve", "0", "m"},
     "a make record whose field 2 is no number"},
    {"an end whose index is empty", {"end", ""}, "an end record whose field 2 is no number"},
    {"a start whose flag is no flag",
     {"start", "0", "0", "m", "d", "c", "r", "()", "", "0", "0", "", "", "m on -", "yes"},
     "a start record whose field 15 is no number"},
};

TEST(SweepRecords, ARecordTheWorkerDoesNotSendIsRefused) {
    for (const Refusal &row : kRefusals) {
        SCOPED_TRACE(row.name);
        WorkerRecord r;
        std::string why;
        EXPECT_FALSE(zrk::Decode(row.fields, r, why));
        EXPECT_EQ(why, row.why);
    }
}

}  // namespace
