// The fixture of the language tests: a script run in this process against the probe plug-in and
// the libraries a test names, its output (and "error LINE:COLUMN: message" when it fails), and
// what it leaves alive while its variables still hold their values.
#pragma once

#include "run/interpreter.h"
#include "testing.h"

#include <algorithm>
#include <sstream>

namespace zrk::script {

inline std::string Repeat(const std::string &s, int n) {
    std::string r;
    for (int i = 0; i < n; i++) r += s;
    return r;
}

// The lines of a text in order (the host lists live references in no particular order).
inline std::vector<std::string> SortedLines(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    return lines;
}

// A script, and what is left alive once it has run while its variables still hold their values.
struct HeldCase {
    const char *name, *script, *alive;
};

class ScriptTest : public PluginTest {
public:
    explicit ScriptTest(std::vector<std::string> more = {"ZRKRectPlugin"})
        : PluginTest("ZRKScriptProbePlugin"), more_(std::move(more)) {}
    void SetUp() override {
        PluginTest::SetUp();
        for (const std::string &library : more_)
            ASSERT_NE(host().Load(TestPluginPath(library)), nullptr) << host().Error();
        binding_ = std::make_unique<Binding>(host());
        interpreter_ = std::make_unique<Interpreter>(*binding_, out_, "t");
    }
    void TearDown() override {
        interpreter_.reset();
        binding_.reset();
        PluginTest::TearDown();
    }
    // "error LINE:COLUMN: message", one a line for each error found before the run, then
    // "error ... and N more errors" for those not listed.
    static std::string ErrorText(const ScriptError &e) {
        std::string text =
            "error " + std::to_string(e.at.line) + ":" + std::to_string(e.at.column) + ": " + e.message;
        for (const ScriptError &x : e.more)
            text +=
                "\nerror " + std::to_string(x.at.line) + ":" + std::to_string(x.at.column) + ": " + x.message;
        if (e.unreported) text += "\nerror ... and " + std::to_string(e.unreported) + " more errors";
        return text;
    }
    // Runs a script in a fresh interpreter: its output, then its errors (see ErrorText) if it failed.
    std::string Run(const std::string &source) {
        std::ostringstream out;
        std::string result;
        {
            Interpreter interpreter(*binding_, out, "t");
            try {
                interpreter.Run(source);
            } catch (const ScriptError &e) {
                out << ErrorText(e);
            }
        }
        return out.str();
    }
    // Runs a script and keeps its variables alive until the next Keep or the end of the test.
    void Keep(const std::string &source) {
        interpreter_->Clear();
        interpreter_->Run(source);
    }
    // Each script leaves alive what its row says, and nothing once its variables are dropped.
    void ExpectHeld(std::initializer_list<HeldCase> rows) {
        for (const HeldCase &row : rows) {
            SCOPED_TRACE(row.name);
            uint64_t mark = host().Mark();
            out_.str("");
            Keep(row.script);
            EXPECT_EQ(SortedLines(row.alive), SortedLines(host().LiveSince(mark)));
            interpreter_->Clear();
            EXPECT_EQ("", host().LiveSince(mark));
            EXPECT_TRUE(host().violations.empty()) << host().violations.front();
        }
    }

    std::vector<std::string> more_;
    std::ostringstream out_;
    std::unique_ptr<Binding> binding_;
    std::unique_ptr<Interpreter> interpreter_;
};

struct Case {
    const char *name, *script, *expected;  // an expected text ending in "..." is a prefix
};

// `got` is what a case expects: the whole text, or its start where `want` ends in "...".
inline void ExpectOutput(const std::string &want, const std::string &got) {
    if (want.size() > 3 && want.compare(want.size() - 3, 3, "...") == 0)
        EXPECT_EQ(want.substr(0, want.size() - 3), got.substr(0, want.size() - 3)) << "whole output: " << got;
    else
        EXPECT_EQ(want, got);
}

inline void ExpectCases(ScriptTest &t, std::string (ScriptTest::*run)(const std::string &), const Case *begin,
                        const Case *end) {
    for (const Case *c = begin; c != end; ++c) {
        SCOPED_TRACE(c->name);
        ExpectOutput(c->expected, (t.*run)(c->script));
    }
}

}  // namespace zrk::script
