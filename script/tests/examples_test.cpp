// Every script under docs/examples runs with `zrkhost run` on the shipped DLLs and prints what
// its .out file says; every code block of the guide is one of those scripts, byte for byte.
#include "child.h"

#include <gtest/gtest.h>
#include <algorithm>

namespace zrk::script {
namespace {

std::vector<std::string> Examples() { return ScriptsIn("docs/examples"); }

TEST(GuideExamples, RunOnTheShippedLibraries) {
    std::vector<std::string> names = Examples();
    ASSERT_FALSE(names.empty()) << "no examples in " << Source("docs/examples");
    zrk::TempFolder temp("script-examples");
    ASSERT_TRUE(temp.made());
    const std::string &folder = temp.path();
    for (const std::string &name : names) {
        SCOPED_TRACE(name);
        std::string script = Source("docs/examples/" + name + ".rbs");
        std::ifstream expected(Source("docs/examples/" + name + ".out"), std::ios::binary);
        ASSERT_TRUE(expected.good()) << "no " << name << ".out beside the script";
        // Unattended: message boxes answer Yes (6), dialogs answer the docs folder.
        Outcome o = RunZrkhost({"run", "--press", "6", "--select", Source("docs"), "--timeout", "30", script,
                                ExeDir() + "..\\dist"},
                               folder);
        EXPECT_EQ(0u, o.code) << o.err;
        EXPECT_EQ("", o.err);
        // Byte for byte: Print ends a line with a line feed, EndOfLine is a carriage return and one.
        EXPECT_EQ(Slurp(Source("docs/examples/" + name + ".out")), o.out);
    }
}

// A code block of the guide follows a line "<!-- example: NAME.rbs -->" and holds that file.
TEST(GuideExamples, GuideShowsExactlyTheExamples) {
    std::string guide = Slurp(Source("docs/guide.md"));
    ASSERT_FALSE(guide.empty());
    std::vector<std::string> shown;
    size_t at = 0;
    int blocks = 0;
    while ((at = guide.find("\n```", at)) != std::string::npos) {
        size_t open = at + 1, body = guide.find('\n', open) + 1;
        size_t close = guide.find("\n```", body - 1);
        ASSERT_NE(std::string::npos, close) << "a code block that does not end";
        ++blocks;
        size_t lineStart = guide.rfind('\n', at - 1);
        std::string marker = guide.substr(lineStart + 1, at - lineStart - 1);
        SCOPED_TRACE("code block " + std::to_string(blocks) + " after: " + marker);
        const std::string prefix = "<!-- example: ", suffix = " -->";
        ASSERT_EQ(0u, marker.find(prefix)) << "every code block names its example file";
        ASSERT_GT(marker.size(), prefix.size() + suffix.size());
        std::string file = marker.substr(prefix.size(), marker.size() - prefix.size() - suffix.size());
        EXPECT_EQ(Slurp(Source("docs/examples/" + file)), guide.substr(body, close + 1 - body))
            << "the guide's block differs from docs/examples/" << file;
        shown.push_back(file.substr(0, file.size() - 4));
        at = close + 4;
    }
    std::vector<std::string> names = Examples();
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(names, shown) << "every example appears in the guide once";
}

}  // namespace
}  // namespace zrk::script
