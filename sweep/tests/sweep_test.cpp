// The sweep: the declaration reader, the sweep's own detection, and every library swept.
#include "sweep/sweep.h"

#include "testing.h"

#include <cstdio>

namespace {

using zrk::Declaration;
using zrk::ParseDeclaration;

TEST(Declarations, ParameterAndResultTypes) {
    struct Row {
        const char *text;
        const char *name;
        std::vector<std::string> types;
        std::vector<bool> byref;
        const char *result;
    } rows[] = {
        {"ReadByte as Integer", "ReadByte", {}, {}, "integer"},
        {"Close", "Close", {}, {}, ""},
        {"Write(data as string)", "Write", {"string"}, {false}, ""},
        {"Allocate(count as double, flags as integer) as double",
         "Allocate",
         {"double", "integer"},
         {false, false},
         "double"},
        {"FSRefNameZRK(byref name as string) as memoryblock",
         "FSRefNameZRK",
         {"string"},
         {true},
         "memoryblock"},
        {"MemoryBlockToStringWithLengthZRK(s as memoryblock,len as integer) as string",
         "MemoryBlockToStringWithLengthZRK",
         {"memoryblock", "integer"},
         {false, false},
         "string"},
        {"Text(index as integer) as string", "Text", {"integer"}, {false}, "string"},
        {"GetDisplayZRK(num As Integer) As DisplayZRK", "GetDisplayZRK", {"integer"}, {false}, "displayzrk"},
        {"ShowCursorZRK", "ShowCursorZRK", {}, {}, ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text);
        Declaration d = ParseDeclaration(row.text);
        ASSERT_TRUE(d.valid);
        EXPECT_EQ(d.name, row.name);
        ASSERT_EQ(d.parameters.size(), row.types.size());
        for (size_t i = 0; i < row.types.size(); i++) {
            EXPECT_EQ(d.parameters[i].type, row.types[i]);
            EXPECT_EQ(d.parameters[i].byref, row.byref[i]);
        }
        EXPECT_EQ(d.result, row.result);
    }
    for (const char *bad : {"", "Broken(a as", "Two words", "F(x) as", "F(a as integer) extra"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(ParseDeclaration(bad).valid);
    }
}

TEST(SweepSelfTest, FindsLeaksAndBadReferences) {
    zrk::Host host;
    zrk::Plugin *p = host.Load(zrk::TestPluginPath("ZRKLeakyPlugin"));
    ASSERT_NE(p, nullptr);
    zrk::TempFolder folder("sweep-leaky");
    {
        zrk::Sweep sweep(host, p, folder.path());
        sweep.withFaults = false;
        sweep.Run();
        std::string all;
        for (const std::string &s : sweep.Stats().problems) all += s + "\n";
        EXPECT_NE(all.find("references left alive: string \"abc\""), std::string::npos) << all;
        EXPECT_NE(all.find("LeakZRK(s as String) on - (\"abc\")"), std::string::npos) << all;
        EXPECT_NE(all.find("SameZRK"), std::string::npos) << all;
        EXPECT_EQ(all.find("FineZRK"), std::string::npos) << all;
        EXPECT_NE(all.find("byref argument left dead  [during DeadZRK(byref s as String) on - (\"abc\")"),
                  std::string::npos)
            << all;
        EXPECT_EQ(all.find("FreshZRK"), std::string::npos) << all;
        EXPECT_EQ(sweep.Stats().functions, 5);
    }
    host.violations.clear();
}

TEST(SweepSelfTest, SamplePlugInIsClean) {
    zrk::Host host;
    zrk::Plugin *p = host.Load(zrk::TestPluginPath("ZRKSamplePlugin"));
    ASSERT_NE(p, nullptr);
    zrk::TempFolder folder("sweep-sample");
    {
        zrk::Sweep sweep(host, p, folder.path());
        sweep.Run();
        for (const std::string &s : sweep.Stats().problems) ADD_FAILURE() << s;
        EXPECT_GT(sweep.Stats().calls, 100);
    }
}

// Overloads of one name at both ends of 30,000 members: a Nil at a parameter where an earlier
// overload takes another class goes elsewhere, whatever lies between them.
TEST(SweepSelfTest, OverloadsAreNotedAcrossThirtyThousandMembers) {
    zrk::Host host;
    zrk::Plugin *p = host.Load(zrk::TestPluginPath("ZRKManyPlugin"));
    ASSERT_NE(p, nullptr);
    zrk::TempFolder folder("sweep-many");
    zrk::Sweep sweep(host, p, folder.path());
    const std::vector<zrk::Callable> &all = sweep.Callables();
    ASSERT_EQ(all.size(), 30000u);
    const struct {
        size_t index;
        const char *label;
        bool elsewhere;
    } rows[] = {
        {0, "PickZRK(a as MemoryBlock)", false},  // the first of its name
        {1, "PickZRK(a as String)", false},       // a Nil String is the String overload's
        {2, "ManyZRK0(v as Integer) as Integer", false},
        {29999 - 2, "ManyZRK29995(v as Integer) as Integer", false},
        {29999 - 1, "PickZRK(a as MemoryBlock)", false},  // only its own class before it
        {29999, "pickzrk(a as FolderItem)", true},        // the name in any case
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.label);
        const zrk::Callable &c = all[row.index];
        EXPECT_EQ(c.label, row.label);
        ASSERT_EQ(c.nilGoesElsewhere.size(), 1u);
        EXPECT_EQ(c.nilGoesElsewhere[0], row.elsewhere);
    }
}

}  // namespace
