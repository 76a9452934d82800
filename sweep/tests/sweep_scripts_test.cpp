// The hostile values of the sweep as its findings write them: each script, run by zrkhost run,
// hands the plug-in what the sweep handed it (the same words, bytes, encodings, sizes and paths).
#include "../../script/tests/child.h"
#include "sweep/sweep.h"

#include <gtest/gtest.h>

namespace {

struct Typed {
    const char *type;
    const char *declaration;
};

// Every declared type whose values the echo plug-in can tell apart.
const Typed kTypes[] = {
    {"integer", "EchoZRK(v as Integer)"},       {"color", "EchoZRK(v as Color)"},
    {"boolean", "EchoZRK(v as Boolean)"},       {"double", "EchoZRK(v as Double)"},
    {"string", "EchoZRK(v as String)"},         {"memoryblock", "EchoZRK(v as MemoryBlock)"},
    {"folderitem", "EchoZRK(v as FolderItem)"}, {"picture", "EchoZRK(v as Picture)"},
    {"graphics", "EchoZRK(v as Graphics)"},
};

const zrk::Callable *Member(const zrk::Sweep &sweep, const std::string &declaration) {
    for (const zrk::Callable &c : sweep.Callables())
        if (c.declaration == declaration) return &c;
    return nullptr;
}

std::string Log(zrk::Host &host) {
    REALstring s = host.CallGlobal<REALstring>("EchoLogZRK as String");
    std::string text = zrk::Host::Text(s);
    host.Release(s);
    return text;
}

TEST(SweepValues, ScriptsHandThePlugInWhatTheSweepHanded) {
    zrk::TempFolder folder("sweep-values");
    ASSERT_TRUE(folder.made());
    zrk::Host host;
    zrk::Plugin *p = host.Load(zrk::TestPluginPath("ZRKEchoPlugin"));
    ASSERT_NE(p, nullptr) << host.Error();
    std::string script, names, inexact;
    {
        zrk::Sweep sweep(host, p, folder.path() + "\\values");
        for (const Typed &t : kTypes) {
            const zrk::Callable *echo = Member(sweep, t.declaration);
            ASSERT_NE(echo, nullptr) << t.declaration;
            for (zrk::Arg &a : sweep.HostileValues(t.type)) {
                zrk::Case c;
                c.steps = {zrk::Step{echo, {a}}};
                zrk::Reproduction r = zrk::ReproductionOf(c);
                if (!r.inexact.empty()) {  // said in the finding
                    inexact += std::string(t.type) + " " + a.label + ": " + r.inexact + "\n";
                    continue;
                }
                zrk::CallWords(echo->fn, a.words);
                names += std::string(t.type) + " " + a.label + "\n";
                // Each in a block of its own: its variables end with it.
                script += "If True Then\n" + r.script + "\nEnd If\n";
            }
        }
    }
    std::string expected = Log(host);
    ASSERT_FALSE(expected.empty());
    // Folder items are named relative to the folder the script runs in, as the sweep's were.
    zrk::script::Outcome run = zrk::script::RunZrkhost(
        {"run", "--guarded", "-e", script + "Print EchoLogZRK", zrk::TestPluginPath("ZRKEchoPlugin")},
        folder.path() + "\\values");
    EXPECT_EQ(run.code, 0u) << run.err;
    EXPECT_EQ(run.out, expected + "\n") << "the values, in order:\n" << names << "the script:\n" << script;
    // What no script passes is said so: a Nil FolderItem goes to the MemoryBlock overload
    // declared before it, a block of unknown size has no script at all.
    for (const char *said :
         {"folderitem nil folderitem: zrkhost run calls the earlier declaration of EchoZRK",
          "memoryblock block of unknown size: the sweep passed a block of unknown size",
          "string raw string: the sweep tagged the string as raw bytes"})
        EXPECT_NE(inexact.find(said), std::string::npos) << inexact;
    EXPECT_EQ(inexact.find("memoryblock nil block"), std::string::npos) << inexact;
}

}  // namespace
