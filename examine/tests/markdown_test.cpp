// The Markdown reference: notes read from their file format, matched against what a plug-in
// registered, merged into the page and taken out again; property groups in their own column; the
// summary's plurals; the index.
#include "examine/markdown.h"
#include "testing.h"

#include <deque>

namespace {

// Tests that only read use the loaded plug-in directly. Those that edit registrations work on a
// Copy(), so that no edit reaches the plug-in's own records.
class MarkdownTest : public zrk::PluginTest {
protected:
    MarkdownTest() : PluginTest("ZRKSamplePlugin") {}

    // A copy of the sample plug-in's registrations that the test may change; the copies of the
    // classes live in classes_.
    zrk::Plugin Copy() {
        zrk::Plugin copy;
        // Taken by value, because the loop body redirects cls and must not do so in the plug-in's
        // own list.
        for (zrk::Registration r : plugin->registrations) {
            // Copying a Registration copies just the pointer to its class. Without a class record
            // of its own, renaming a class in the copy would rename it in the plug-in too. A
            // global has a null cls and keeps it.
            if (r.cls) r.cls = &classes_.emplace_back(*r.cls);
            copy.registrations.push_back(r);
        }
        // Only the registrations are carried over; the other members of the copy keep their
        // defaults.
        return copy;
    }
    // Returns the first registration of that name, class or extension, as a reference into the
    // record, so that a test can edit it in place.
    zrk::ClassInfo &Class(zrk::Plugin &p, const std::string &name) {
        for (zrk::Registration &r : p.registrations)
            if (r.cls && r.cls->name == name) return *r.cls;
        ADD_FAILURE() << "no class " << name;
        // ADD_FAILURE records the failure but does not stop the test, so the reference still needs
        // an object to name: a blank class that no registration points to.
        return classes_.emplace_back();
    }
    // A deque, because emplace_back leaves its existing elements where they are. In a vector,
    // growth would move the classes and leave the cls pointers of earlier registrations dangling.
    // A copied plug-in must not outlive the fixture that holds these.
    std::deque<zrk::ClassInfo> classes_;
};

// The line of page that starts with start, or "(none)".
std::string LineStarting(const std::string &page, const std::string &start) {
    // The first match wins, so a start must be long enough to tell overloads apart: "- `Echo(s as
    // String)" and "- `Echo(s as String, n" name different lines.
    for (size_t at = 0; at < page.size();) {
        size_t end = page.find('\n', at);
        std::string line = page.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (line.compare(0, start.size(), start) == 0) return line;
        // The last line may lack its newline. Going on from here would set at to npos + 1, which
        // is 0, and search the page again without end.
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return "(none)";
}

TEST_F(MarkdownTest, NotesFileLinesAreReadOrRefusedWithTheirLineNumber) {
    // A row has one of three outcomes: refused when error has text, skipped without an error when
    // key is null, and otherwise read into exactly the given key, text and mark.
    struct Row {
        const char *line, *key, *text;
        bool fixed;
        const char *error;  // "" when the line is read
    } rows[] = {
        {"SampleZRK.Add: sums in Double", "SampleZRK.Add", "sums in Double", false, ""},
        {"  Negate   :  trimmed  ", "Negate", "trimmed", false, ""},
        {"SampleZRK.Ratio [fixed]: 1.75", "SampleZRK.Ratio", "1.75", true, ""},
        {"SampleZRK.Ratio[fixed]:", "SampleZRK.Ratio", "", true, ""},
        {"Echo: a colon: inside", "Echo", "a colon: inside", false, ""},
        {"SampleZRK.Add(2): two arguments", "SampleZRK.Add(2)", "two arguments", false, ""},
        {"# a comment", nullptr, nullptr, false, ""},
        {"SampleZRK.Add sums", nullptr, nullptr, false, "line 1: no ':'"},
        {"SampleZRK.Add:", nullptr, nullptr, false, "line 1: empty note for SampleZRK.Add"},
        {"Sample ZRK: two words", nullptr, nullptr, false, "line 1: 'Sample ZRK' is not a member name"},
        {"a.b.c: two dots", nullptr, nullptr, false, "line 1: 'a.b.c' is not a member name"},
        {".Add: no class", nullptr, nullptr, false, "line 1: '.Add' is not a member name"},
        {"Add [final]: unknown mark", nullptr, nullptr, false, "line 1: 'Add [final]' is not a member name"},
        {"Add(x): no count", nullptr, nullptr, false, "line 1: 'Add(x)' is not a member name"},
        {"Add(): no count", nullptr, nullptr, false, "line 1: 'Add()' is not a member name"},
        {"Add(2: unclosed", nullptr, nullptr, false, "line 1: 'Add(2' is not a member name"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.line);
        std::vector<std::string> errors;
        zrk::Notes notes = zrk::ReadNotes(row.line, errors);
        if (*row.error) {
            ASSERT_EQ(errors.size(), 1u);
            // Only the start of the message is compared, so a row may leave out what follows its
            // expected text. The whole message is printed on a mismatch.
            EXPECT_EQ(errors[0].substr(0, std::string(row.error).size()), row.error) << errors[0];
            EXPECT_TRUE(notes.empty());
        } else if (!row.key) {
            EXPECT_TRUE(errors.empty());
            EXPECT_TRUE(notes.empty());
        } else {
            // The streamed part is evaluated only when the check fails, so front() is never called
            // on an empty list.
            EXPECT_TRUE(errors.empty()) << errors.front();
            // Checked before the lookups below, because operator[] would insert an empty note for
            // a missing key and the test would then compare that one.
            ASSERT_EQ(notes.count(row.key), 1u);
            EXPECT_EQ(notes[row.key].text, row.text);
            EXPECT_EQ(notes[row.key].fixed, row.fixed);
        }
    }
    std::vector<std::string> errors;
    zrk::ReadNotes("# notes\n\nAdd: one\r\nNegate: two\nAdd: again\n", errors);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "line 5: a second note for Add");
}

TEST_F(MarkdownTest, NotesThatNameNoRegisteredMemberAreReported) {
    // Each key is tried alone. The unregistered ones are near misses of registered names: a wrong
    // parameter count, other case, the wrong class, or a member without its class.
    struct Row {
        const char *key;
        bool registered;
    } rows[] = {
        {"SampleZRK", true},          // a class
        {"SampleZRK.Count", true},    // its property
        {"SampleZRK.Add", true},      // its method
        {"SampleZRK.Add(2)", true},   // its method with two parameters
        {"SampleZRK.Add(1)", false},  // no such overload
        {"SampleNewZRK(1)", true},
        {"SampleNewZRK(0)", false},
        {"SampleZRK.Sink", true},            // a write-only computed property
        {"folderitem.SamplePathZRK", true},  // a method added to a host class
        {"SampleNewZRK", true},              // a global method
        {"SubSampleZRK", true},
        {"SampleZRK.Subtract", false},  // renamed or removed
        {"SampleZRK.add", false},       // case counts
        {"SubSampleZRK.Count", false},  // inherited: noted on the class that registers it
        {"folderitem", false},          // a host class is no member
        {"SamplePathZRK", false},       // an added method is not a global
        {"folderitem.Count", false},
        {"Add", false},  // a class method is not a global
        {"OtherZRK.Add", false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.key);
        zrk::Notes notes = {{row.key, {"a note", false}}};
        std::vector<std::string> unmatched = zrk::UnmatchedNotes(*plugin, notes);
        // An unmatched key must come back exactly as it was spelled in the notes.
        EXPECT_EQ(unmatched, row.registered ? std::vector<std::string>{} : std::vector<std::string>{row.key});
    }
}

TEST_F(MarkdownTest, PageShowsGroupsAsAColumnAndEachNoteOncePerName) {
    zrk::Plugin p = Copy();
    zrk::ClassInfo &sample = Class(p, "SampleZRK");
    // One grouped property is enough to give the whole table its Group column; Name and Ratio then
    // show an empty cell there.
    sample.properties[0].group = "Totals";
    // A copy of Add, placed right behind it with a different parameter list. The plain
    // "SampleZRK.Add" note must then show on the first overload and not on the second.
    zrk::MethodInfo overload = sample.methods[0];
    overload.declaration = "Add(a as Integer) as Double";
    sample.methods.insert(sample.methods.begin() + 1, overload);
    // The inserted Add moved the later methods up by one, so Echo is now at index 5. The ASSERT
    // below stops the test should the sample's order change.
    zrk::MethodInfo echo = sample.methods[5];
    ASSERT_EQ(echo.declaration, "Echo(s as String) as String");
    echo.declaration = "Echo(s as String, n as Integer) as String";
    sample.methods.insert(sample.methods.begin() + 6, echo);
    // The notes cover the cases that differ: a "|" that must be escaped inside a table cell, a
    // fixed mark without text, a fixed result repeated on both Echo overloads, and "Negate(1)",
    // which is shown in place of the plain Negate note.
    zrk::Notes notes = {{"SampleZRK", {"Holds a count.", false}},
                        {"SampleZRK.Count", {"in items", false}},
                        {"SampleZRK.Ratio", {"0.0 on a new object | always", true}},
                        {"SampleZRK.Add", {"sums in Double", false}},
                        {"SampleZRK.Negate", {"not", false}},
                        {"SampleZRK.Negate(1)", {"its own", true}},
                        {"SampleZRK.Echo", {"\"\"", true}},
                        {"SampleZRK.Sink", {"", true}},
                        {"folderitem.SamplePathZRK", {"nil without a path", false}},
                        {"SampleNewZRK", {"nil for an unknown class", false}}};
    std::string page = zrk::MarkdownReport(p, "ZRKSamplePlugin", notes);
    struct Row {
        const char *start, *line;
    } rows[] = {
        {"| Property", "| Property | Group | Type | Access | Note |"},
        {"|---", "|---|---|---|---|---|"},
        {"| Count", "| Count | Totals | Integer | read and write | in items |"},
        {"| Name", "| Name |  | String | read and write |  |"},
        {"| Ratio", "| Ratio |  | Double | read-only | **Fixed result.** 0.0 on a new object \\| always |"},
        {"- `Add(a as Integer, b", "- `Add(a as Integer, b as Double) as Double`: sums in Double"},
        {"- `Add(a as Integer)", "- `Add(a as Integer) as Double`"},
        {"- `Negate", "- `Negate(b as Boolean) as Boolean`: **Fixed result.** its own"},
        {"- `Sink", "- `Sink as Integer` (write-only): **Fixed result.**"},
        {"- `Echo(s as String)", "- `Echo(s as String) as String`: **Fixed result.** \"\""},
        {"- `Echo(s as String, n", "- `Echo(s as String, n as Integer) as String`: **Fixed result.** \"\""},
        {"- `SamplePathZRK", "- `SamplePathZRK as String`: nil without a path"},
        {"- `SampleNewZRK", "- `SampleNewZRK(name as String) as Object`: nil for an unknown class"},
        {"Holds", "Holds a count."},
        {"It registers",
         "It registers 2 classes, 1 extension, 6 global methods. Every name of every library: "
         "[index](index.md)."},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.start);
        EXPECT_EQ(LineStarting(page, row.start), row.line) << page;
    }
    // Without its notes the page is the one made without them, for comparing it with a DLL.
    EXPECT_EQ(zrk::WithoutNotes(page), zrk::MarkdownReport(p, "ZRKSamplePlugin"));
    // Without groups or notes the columns are left out.
    std::string bare = zrk::MarkdownReport(*plugin, "ZRKSamplePlugin");
    // Made from the untouched plug-in and not from p, whose "Totals" group would bring the Group
    // column back.
    EXPECT_EQ(LineStarting(bare, "| Property"), "| Property | Type | Access |") << bare;
    EXPECT_EQ(LineStarting(bare, "- `Add"), "- `Add(a as Integer, b as Double) as Double`") << bare;
}

TEST_F(MarkdownTest, SummaryCountsInSingularAndPlural) {
    struct Row {
        int classes, extensions, globals;
        const char *line;
    } rows[] = {
        {1, 1, 1, "1 class, 1 extension, 1 global method"},
        {0, 2, 0, "0 classes, 2 extensions, 0 global methods"},
        {2, 0, 6, "2 classes, 0 extensions, 6 global methods"},
    };
    // One blank class serves for every class and extension entry: the summary counts registrations
    // by kind, so neither names nor distinct records matter.
    zrk::ClassInfo any;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.line);
        // A fresh plug-in for each row, or the counts would add up from row to row.
        zrk::Plugin p;
        for (int i = 0; i < row.classes; i++) p.registrations.push_back({zrk::Registration::Class, &any, {}});
        for (int i = 0; i < row.extensions; i++)
            p.registrations.push_back({zrk::Registration::Extension, &any, {}});
        for (int i = 0; i < row.globals; i++)
            p.registrations.push_back({zrk::Registration::Global, nullptr, {}});
        EXPECT_EQ(zrk::SummaryLine(p), row.line);
    }
}

TEST_F(MarkdownTest, IndexListsClassesGlobalsAndAddedMethodsOncePerName) {
    zrk::Plugin other = Copy();
    // After the rename each library has a class the other lacks, while the remaining names are in
    // both. The lower-case "a" tests the order: by byte value 'a' (0x61) sorts after 'S' (0x53),
    // but with case ignored it comes first.
    Class(other, "SampleZRK").name = "aaaZRK";
    // The libraries are passed with Sample before Other, yet the rows below expect Other first for
    // a shared name. The order of the arguments therefore does not decide between equal names.
    std::string page = zrk::IndexReport({{"ZRKSamplePlugin", plugin}, {"ZRKOtherPlugin", &other}});
    struct Row {
        const char *start, *line;
    } rows[] = {
        {"| `SampleZRK`", "| `SampleZRK` | class | [ZRKSamplePlugin](ZRKSamplePlugin.md#samplezrk) |"},
        {"| `aaaZRK`", "| `aaaZRK` | class | [ZRKOtherPlugin](ZRKOtherPlugin.md#aaazrk) |"},
        {"| `SampleNewZRK`",
         "| `SampleNewZRK` | global method | [ZRKOtherPlugin](ZRKOtherPlugin.md#global-methods) |"},
        {"| `SamplePathZRK`",
         "| `SamplePathZRK` | method of folderitem | [ZRKOtherPlugin](ZRKOtherPlugin.md#folderitem) |"},
        {"| Name", "| Name | Kind | Library |"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.start);
        EXPECT_EQ(LineStarting(page, row.start), row.line) << page;
    }
    // Sorted by name whatever the case; the rows of one name from two libraries side by side.
    size_t first = page.find("| `aaaZRK`");
    // The second of the two SamplePathZRK rows, since the one for ZRKOtherPlugin comes before it.
    size_t samplePath = page.find("| `SamplePathZRK` | method of folderitem | [ZRKSample");
    // A missing row would give npos, the largest value, and make the comparison at the end fail
    // for a misleading reason.
    ASSERT_NE(samplePath, std::string::npos) << page;
    EXPECT_LT(first, page.find("| `SampleNewZRK`")) << page;
    // The Other row of SamplePathZRK must start right after the newline that ends the Sample row
    // of SampleNewZRK. That proves the two SampleNewZRK rows are not split by another name.
    EXPECT_EQ(page.find("| `SamplePathZRK` | method of folderitem | [ZRKOther"),
              page.find("\n", page.find("| `SampleNewZRK` | global method | [ZRKSample")) + 1)
        << page;
    EXPECT_LT(samplePath, page.find("| `SampleZRK`")) << page;
}

}  // namespace
