// StyleDataZRK setters that keep fields in step, and the run list's Style and lifetime.
#include "fixture.h"

namespace {

class StyleDataTest : public MainTest {
protected:
    REALobject NewRun() { return Keep(host().NewInstance("StyleDataZRK")); }
};

TEST_F(StyleDataTest, NewRunStartsEmpty) {
    REALobject run = NewRun();
    for (const char *b : {"FontAvailable", "ColorAvailable", "Bold", "Italic", "Underline", "Outline",
                          "Shadow", "Condense", "Extend"}) {
        SCOPED_TRACE(b);
        EXPECT_FALSE(host().GetBool(run, b));
    }
    for (const char *i : {"TextOffset", "TextHeight", "FontID", "TextSize", "TextColor", "Red", "Green",
                          "Blue", "Style", "TextLength"}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(0, host().GetInt(run, i));
    }
    EXPECT_EQ(nullptr, host().GetString(run, "FontName"));
    EXPECT_EQ(nullptr, host().GetString(run, "Text"));
    EXPECT_FALSE(host().HasSetter(run, "TextLength"));
}

TEST_F(StyleDataTest, PlainFieldsKeepWhatIsWritten) {
    REALobject run = NewRun();
    host().SetBool(run, "Shadow", true);
    host().SetInt(run, "TextOffset", -7);
    host().SetInt(run, "Style", 0x41);
    EXPECT_TRUE(host().GetBool(run, "Shadow"));
    EXPECT_FALSE(host().GetBool(run, "Outline"));
    EXPECT_EQ(-7, host().GetInt(run, "TextOffset"));
    EXPECT_EQ(0x41, host().GetInt(run, "Style"));
}

TEST_F(StyleDataTest, FontNameAndFontIDReplaceEachOther) {
    REALobject run = NewRun();
    host().SetInt(run, "FontID", 21);
    REALstring name = Str("Geneva");
    host().SetString(run, "FontName", name);
    EXPECT_EQ(0, host().GetInt(run, "FontID"));
    EXPECT_TRUE(host().GetBool(run, "FontAvailable"));
    REALstring got = Keep(host().GetString(run, "FontName"));
    EXPECT_EQ(name, got);
    EXPECT_EQ(3, host().RefCount(name)) << "the run holds one reference";

    host().SetInt(run, "FontID", 4);
    EXPECT_EQ(4, host().GetInt(run, "FontID"));
    EXPECT_EQ(nullptr, host().GetString(run, "FontName"));
    EXPECT_TRUE(host().GetBool(run, "FontAvailable")) << "FontID leaves FontAvailable alone";
    EXPECT_EQ(2, host().RefCount(name));

    host().SetString(run, "FontName", name);
    host().SetString(run, "FontName", nullptr);
    EXPECT_EQ(nullptr, host().GetString(run, "FontName"));
    EXPECT_EQ(0, host().GetInt(run, "FontID"));
    EXPECT_TRUE(host().GetBool(run, "FontAvailable"));
    EXPECT_EQ(2, host().RefCount(name));
}

TEST_F(StyleDataTest, TextColorSpreadsIntoComponents) {
    struct Row {
        uint32_t colour;
        int32_t red, green, blue;
    } rows[] = {
        {0xFF8000u, 65535, 32896, 0},
        {0x000000u, 0, 0, 0},
        {0x123456u, 0x1212, 0x3434, 0x5656},
        {0xAB00FFFFu, 0, 0xFFFF, 0xFFFF},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.colour);
        REALobject run = NewRun();
        host().SetInt(run, "TextColor", int32_t(row.colour));
        EXPECT_EQ(row.colour, uint32_t(host().GetInt(run, "TextColor")));
        EXPECT_EQ(row.red, host().GetInt(run, "Red"));
        EXPECT_EQ(row.green, host().GetInt(run, "Green"));
        EXPECT_EQ(row.blue, host().GetInt(run, "Blue"));
        EXPECT_TRUE(host().GetBool(run, "ColorAvailable"));
    }
}

TEST_F(StyleDataTest, ComponentsComposeTheColourFromHighBytes) {
    struct Row {
        const char *name;
        int32_t red, green, blue;
        uint32_t colour;
    } rows[] = {
        {"Part example", 0xFFFF, 0x8000, 0, 0xFF8000u},
        {"bytes times 257 give the bytes back", 0x1212, 0x3434, 0x5656, 0x123456u},
        {"green beyond 16 bits is not clipped", 0, 0x12345, 0, 0x12300u},
        {"red beyond 16 bits spills upward", 0x1FF00, 0, 0, 0x1FF0000u},
        {"negative blue keeps its sign", 0, 0, -256, 0xFFFFFFFFu},
        {"negative red", -65536, 0, 0, 0xFF000000u},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        REALobject run = NewRun();
        host().SetInt(run, "Red", row.red);
        host().SetInt(run, "Green", row.green);
        host().SetInt(run, "Blue", row.blue);
        EXPECT_EQ(row.colour, uint32_t(host().GetInt(run, "TextColor")));
        EXPECT_EQ(row.red, host().GetInt(run, "Red"));
        EXPECT_EQ(row.green, host().GetInt(run, "Green"));
        EXPECT_EQ(row.blue, host().GetInt(run, "Blue"));
        EXPECT_TRUE(host().GetBool(run, "ColorAvailable"));
    }
}

TEST_F(StyleDataTest, TextSetterRecordsTheByteLength) {
    REALobject run = NewRun();
    REALstring text = Str(std::string("a\0\xC3\xA9", 4));
    host().SetString(run, "Text", text);
    EXPECT_EQ(4, host().GetInt(run, "TextLength"));
    EXPECT_EQ(2, host().RefCount(text));
    host().SetString(run, "Text", Str("abc"));
    EXPECT_EQ(3, host().GetInt(run, "TextLength"));
    EXPECT_EQ(1, host().RefCount(text));
    host().SetString(run, "Text", nullptr);
    EXPECT_EQ(0, host().GetInt(run, "TextLength"));
    EXPECT_EQ(nullptr, host().GetString(run, "Text"));
}

TEST_F(StyleDataTest, DestructorDropsTheStrings) {
    REALstring name = Str("Times");
    REALstring text = Str("body");
    REALobject run = host().NewInstance("StyleDataZRK");
    host().SetString(run, "FontName", name);
    host().SetString(run, "Text", text);
    host().Release(run);
    EXPECT_EQ(1, host().RefCount(name));
    EXPECT_EQ(1, host().RefCount(text));
}

// A two-run list from the Windows decoder: the list owns both runs.
class StyleListTest : public StyleDataTest {
protected:
    REALobject TwoRuns() {
        return host().CallGlobal<REALobject>(
            "DecompileWinStyleDataZRK(text as string, styles as string) as StyleDataListZRK", Str("xy"),
            Str(Bytes({0x01, 10, 0x02, 20}), kEncodingRaw));
    }
};

TEST_F(StyleListTest, StyleCountsFromOne) {
    REALobject list = Keep(TwoRuns());
    ASSERT_NE(nullptr, list);
    EXPECT_EQ(2, host().GetInt(list, "Count"));
    const char *const decl = "Style(index as integer) as StyleDataZRK";
    struct Row {
        int32_t index;
        int32_t size;
    } rows[] = {{1, 10}, {2, 20}, {0, -1}, {3, -1}, {-1, -1}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.index);
        REALobject run = Keep(host().CallMethod<REALobject>(list, decl, row.index));
        if (row.size < 0) {
            EXPECT_EQ(nullptr, run);
            continue;
        }
        ASSERT_NE(nullptr, run);
        EXPECT_EQ(row.size, host().GetInt(run, "TextSize"));
        EXPECT_EQ(2, host().RefCount(run)) << "the list's and the caller's";
    }
    host().SetInt(list, "Count", 10);
    EXPECT_EQ(nullptr, host().CallMethod<REALobject>(list, decl, int32_t(5))) << "Style walks the nodes";
    host().SetInt(list, "Count", 0);
    REALobject first = Keep(host().CallMethod<REALobject>(list, decl, int32_t(1)));
    EXPECT_NE(nullptr, first);
}

TEST_F(StyleListTest, RunHeldByTheScriptOutlivesItsList) {
    REALobject list = TwoRuns();
    ASSERT_NE(nullptr, list);
    REALobject run =
        host().CallMethod<REALobject>(list, "Style(index as integer) as StyleDataZRK", int32_t(2));
    ASSERT_NE(nullptr, run);
    host().Release(list);
    ASSERT_TRUE(host().IsLive(run));
    EXPECT_EQ(1, host().RefCount(run));
    EXPECT_EQ(20, host().GetInt(run, "TextSize"));
    REALstring text = host().GetString(run, "Text");
    EXPECT_EQ("y", zrk::Host::Text(text));
    host().Release(text);
    host().Release(run);
}

TEST_F(StyleListTest, ScriptMadeListIsEmpty) {
    REALobject list = Keep(host().NewInstance("StyleDataListZRK"));
    EXPECT_EQ(0, host().GetInt(list, "Count"));
    EXPECT_EQ(nullptr,
              host().CallMethod<REALobject>(list, "Style(index as integer) as StyleDataZRK", int32_t(1)));
}

}  // namespace
