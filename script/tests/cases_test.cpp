// The language as scripts: every file of script/tests/cases holds cases, each a line
// "' case: NAME", then the output it must print, a line "' expect: TEXT" per line printed and
// "' expect error: LINE:COLUMN: MESSAGE" for the error it ends with (a message of several lines
// goes on in "' expect:" lines; the errors found before the run, one such line each, and
// "' expect error: ... and N more errors" past the twentieth), then its code up to the next case. A case runs alone, in a
// fresh interpreter, with the lines above it blank, so the line an error names is the file's.
// "' plugins: A B" at the top names the libraries loaded beside the probe plug-in (default: the
// rectangles); an expected text ending in "..." is a prefix.
#include "child.h"
#include "scripttest.h"

#include <fstream>

namespace zrk::script {
namespace {

struct ScriptCase {
    std::string name, source, expected;
    size_t line = 0;  // of its "' case:" line
};

std::vector<std::string> Lines(const std::string &file) {
    std::vector<std::string> lines;
    std::ifstream in(file, std::ios::binary);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

bool Starts(const std::string &s, const std::string &prefix) {
    return s.compare(0, prefix.size(), prefix) == 0;
}

std::string After(const std::string &line, const std::string &tag) {
    std::string rest = line.substr(tag.size());
    return !rest.empty() && rest[0] == ' ' ? rest.substr(1) : rest;
}

// The expected output from a case's expect lines, starting at lines[at]; `at` ends past them.
// Printed lines end in a line feed; an error ends the text, its message's further lines with it.
std::string Expected(const std::vector<std::string> &lines, size_t &at) {
    std::vector<std::string> printed;
    bool error = false;
    for (; at < lines.size() && Starts(lines[at], "' expect"); at++) {
        bool errorLine = Starts(lines[at], "' expect error:");
        printed.push_back(errorLine ? "error " + After(lines[at], "' expect error:")
                                    : After(lines[at], "' expect:"));
        error = error || errorLine;
    }
    std::string text;
    for (size_t i = 0; i < printed.size(); i++)
        text += (error && i ? "\n" : "") + printed[i] + (error ? "" : "\n");
    return text;
}

std::vector<ScriptCase> Cases(const std::vector<std::string> &lines) {
    std::vector<ScriptCase> cases;
    size_t at = 0;
    while (at < lines.size() && !Starts(lines[at], "' case:")) at++;
    while (at < lines.size()) {
        ScriptCase c;
        c.line = at + 1;
        c.name = After(lines[at++], "' case:");
        c.expected = Expected(lines, at);
        size_t first = at;
        while (at < lines.size() && !Starts(lines[at], "' case:")) at++;
        size_t last = at;
        if (last > first && lines[last - 1].empty()) last--;  // the blank line before the next case
        c.source = std::string(first, '\n');
        for (size_t i = first; i < last; i++) c.source += (i > first ? "\n" : "") + lines[i];
        cases.push_back(c);
    }
    return cases;
}

std::vector<std::string> CaseFiles() { return ScriptsIn("script/tests/cases"); }

std::string CaseFile(const std::string &name) { return Source("script/tests/cases/" + name + ".rbs"); }

// The libraries of a file's "' plugins:" line.
std::vector<std::string> PluginsOf(const std::string &name) {
    for (const std::string &line : Lines(CaseFile(name))) {
        if (Starts(line, "' case:")) break;
        if (!Starts(line, "' plugins:")) continue;
        std::istringstream in(After(line, "' plugins:"));
        std::vector<std::string> plugins;
        for (std::string p; in >> p;) plugins.push_back(p);
        return plugins;
    }
    return {"ZRKRectPlugin"};
}

class CaseFileTest : public ScriptTest, public ::testing::WithParamInterface<std::string> {
public:
    CaseFileTest() : ScriptTest(PluginsOf(GetParam())) {}
};

TEST_P(CaseFileTest, EachCasePrintsWhatItExpects) {
    std::vector<ScriptCase> cases = Cases(Lines(CaseFile(GetParam())));
    ASSERT_FALSE(cases.empty()) << "no case in " << CaseFile(GetParam());
    for (const ScriptCase &c : cases) {
        SCOPED_TRACE(GetParam() + ".rbs:" + std::to_string(c.line) + ": " + c.name);
        ExpectOutput(c.expected, Run(c.source));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CaseFileTest, ::testing::ValuesIn(CaseFiles()),
                         [](const ::testing::TestParamInfo<std::string> &info) { return info.param; });

TEST(CaseFiles, AreThere) { EXPECT_FALSE(CaseFiles().empty()) << Source("script/tests/cases"); }

}  // namespace
}  // namespace zrk::script
