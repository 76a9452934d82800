// Byte-exact fixtures of the Mac and Windows style-run layouts.
#include "fixture.h"

namespace {

const char *const kMac = "DecompileMacStyleDataZRK(text as string, styles as string) as StyleDataListZRK";
const char *const kWin = "DecompileWinStyleDataZRK(text as string, styles as string) as StyleDataListZRK";
const char *const kStyle = "Style(index as integer) as StyleDataZRK";

void Put16(std::string &s, uint32_t v) {
    s += char(v >> 8);
    s += char(v);
}
void Put32(std::string &s, uint32_t v) {
    Put16(s, v >> 16);
    Put16(s, v & 0xFFFF);
}

struct MacElement {
    int32_t start;
    uint32_t height, ascent, font, face, size, red, green, blue;
};

std::string MacStyles(uint32_t count, std::initializer_list<MacElement> elements) {
    std::string s;
    Put16(s, count);
    for (const MacElement &e : elements) {
        Put32(s, uint32_t(e.start));
        Put16(s, e.height);
        Put16(s, e.ascent);
        Put16(s, e.font);
        s += char(e.face);
        s += char(0);
        Put16(s, e.size);
        Put16(s, e.red);
        Put16(s, e.green);
        Put16(s, e.blue);
    }
    return s;
}

class StyleDecodeTest : public MainTest {
protected:
    // The runs of a decoded list, each kept until the end of the test.
    std::vector<REALobject> Runs(REALobject list) {
        std::vector<REALobject> runs;
        if (!list) return runs;
        Keep(list);
        int32_t count = host().GetInt(list, "Count");
        for (int32_t i = 1; i <= count; i++)
            runs.push_back(Keep(host().CallMethod<REALobject>(list, kStyle, i)));
        return runs;
    }
    std::string RunText(REALobject run) { return zrk::Host::Text(Keep(host().GetString(run, "Text"))); }
    bool HasText(REALobject run) { return Keep(host().GetString(run, "Text")) != nullptr; }
    std::vector<REALobject> Mac(const std::string &text, const std::string &styles,
                                uint32_t enc = kEncodingUTF8) {
        return Runs(Global<REALobject>(kMac, Str(text, enc), Str(styles, kEncodingRaw)));
    }
    std::vector<REALobject> Win(const std::string &text, const std::string &styles,
                                uint32_t enc = kEncodingUTF8) {
        return Runs(Global<REALobject>(kWin, Str(text, enc), Str(styles, kEncodingRaw)));
    }
};

TEST_F(StyleDecodeTest, MacElementFieldsAreReadBigEndianUnsigned) {
    auto runs = Mac("Hello", MacStyles(1, {{0, 0xFFFE, 12, 0x8001, 0x41, 0x9000, 0xFFFF, 0x8000, 0x0000}}),
                    kEncodingMacRoman);
    ASSERT_EQ(1u, runs.size());
    REALobject r = runs[0];
    EXPECT_EQ(65, host().GetInt(r, "Style"));
    EXPECT_TRUE(host().GetBool(r, "Bold"));
    EXPECT_TRUE(host().GetBool(r, "Extend"));
    for (const char *off :
         {"Italic", "Underline", "Outline", "Shadow", "Condense", "FontAvailable", "ColorAvailable"}) {
        SCOPED_TRACE(off);
        EXPECT_FALSE(host().GetBool(r, off));
    }
    EXPECT_EQ(0, host().GetInt(r, "TextOffset"));
    EXPECT_EQ(0xFFFE, host().GetInt(r, "TextHeight"));
    EXPECT_EQ(0x8001, host().GetInt(r, "FontID"));
    EXPECT_EQ(0x9000, host().GetInt(r, "TextSize"));
    EXPECT_EQ(0xFFFF, host().GetInt(r, "Red"));
    EXPECT_EQ(0x8000, host().GetInt(r, "Green"));
    EXPECT_EQ(0, host().GetInt(r, "Blue"));
    EXPECT_EQ(0xFF8000, host().GetInt(r, "TextColor"));
    EXPECT_EQ(nullptr, Keep(host().GetString(r, "FontName")));
    REALstring text = Keep(host().GetString(r, "Text"));
    EXPECT_EQ("Hello", zrk::Host::Text(text));
    EXPECT_EQ(kEncodingMacRoman, zrk::Host::Encoding(text)) << "the text's own tag";
    EXPECT_EQ(5, host().GetInt(r, "TextLength"));
}

TEST_F(StyleDecodeTest, MacFaceBitsEachSetOneBoolean) {
    const char *const names[] = {"Bold", "Italic", "Underline", "Outline", "Shadow", "Condense", "Extend"};
    for (int bit = 0; bit < 8; bit++) {
        SCOPED_TRACE(bit);
        auto runs = Mac("t", MacStyles(1, {{0, 1, 1, 1, 1u << bit, 1, 0, 0, 0}}));
        ASSERT_EQ(1u, runs.size());
        EXPECT_EQ(1 << bit, host().GetInt(runs[0], "Style"));
        for (int n = 0; n < 7; n++) EXPECT_EQ(n == bit, host().GetBool(runs[0], names[n])) << names[n];
    }
}

TEST_F(StyleDecodeTest, MacRunsSplitTheTextAtTheirStarts) {
    const std::string text = "Hello World!";
    struct Row {
        const char *name;
        std::string styles;
        std::vector<std::string> texts;  // "-" for no text
        std::vector<int32_t> lengths;
    } rows[] = {
        {"starts 0 and 5",
         MacStyles(2, {{0, 1, 1, 1, 0, 1, 0, 0, 0}, {5, 1, 1, 1, 0, 1, 0, 0, 0}}),
         {"Hello", " World!"},
         {5, 7}},
        {"one run from 3 to the end", MacStyles(1, {{3, 1, 1, 1, 0, 1, 0, 0, 0}}), {"lo World!"}, {9}},
        {"equal starts give an empty first run",
         MacStyles(2, {{4, 1, 1, 1, 0, 1, 0, 0, 0}, {4, 1, 1, 1, 0, 1, 0, 0, 0}}),
         {"-", "o World!"},
         {0, 8}},
        {"decreasing starts give no text",
         MacStyles(2, {{8, 1, 1, 1, 0, 1, 0, 0, 0}, {2, 1, 1, 1, 0, 1, 0, 0, 0}}),
         {"-", "llo World!"},
         {0, 10}},
        {"start past the text is cut",
         MacStyles(2, {{6, 1, 1, 1, 0, 1, 0, 0, 0}, {50, 1, 1, 1, 0, 1, 0, 0, 0}}),
         {"World!", "-"},
         {6, 0}},
        {"negative start is cut to 0",
         MacStyles(2, {{-4, 1, 1, 1, 0, 1, 0, 0, 0}, {2, 1, 1, 1, 0, 1, 0, 0, 0}}),
         {"He", "llo World!"},
         {2, 10}},
        {"count beyond the data: the whole elements present",
         MacStyles(9, {{0, 1, 1, 1, 0, 1, 0, 0, 0}, {6, 1, 1, 1, 0, 1, 0, 0, 0}}),
         {"Hello ", "World!"},
         {6, 6}},
        {"a truncated element is left out",
         MacStyles(2, {{0, 1, 1, 1, 0, 1, 0, 0, 0}, {6, 1, 1, 1, 0, 1, 0, 0, 0}}).substr(0, 41),
         {"Hello World!"},
         {12}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        auto runs = Mac(text, row.styles);
        ASSERT_EQ(row.texts.size(), runs.size());
        for (size_t i = 0; i < runs.size(); i++) {
            SCOPED_TRACE(i);
            if (row.texts[i] == "-")
                EXPECT_FALSE(HasText(runs[i]));
            else
                EXPECT_EQ(row.texts[i], RunText(runs[i]));
            EXPECT_EQ(row.lengths[i], host().GetInt(runs[i], "TextLength"));
        }
    }
}

TEST_F(StyleDecodeTest, MacShortOrEmptyStylesGiveNoList) {
    const std::string one = MacStyles(1, {{0, 1, 1, 1, 1, 1, 0, 0, 0}});
    ASSERT_EQ(22u, one.size());
    struct Row {
        const char *name;
        std::string styles;
    } rows[] = {
        {"21 bytes", one.substr(0, 21)},
        {"no styles", ""},
        {"count 0", MacStyles(0, {{0, 1, 1, 1, 1, 1, 0, 0, 0}})},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(nullptr, Global<REALobject>(kMac, Str("text"), Str(row.styles, kEncodingRaw)));
    }
    EXPECT_EQ(nullptr, Global<REALobject>(kMac, Str("text"), nullptr));
}

TEST_F(StyleDecodeTest, MacEmptyTextStillFillsTheStyles) {
    for (REALstring text : {Str(""), static_cast<REALstring>(nullptr)}) {
        REALobject list =
            Global<REALobject>(kMac, text, Str(MacStyles(1, {{0, 9, 1, 3, 1, 24, 0, 0, 0}}), kEncodingRaw));
        auto runs = Runs(list);
        ASSERT_EQ(1u, runs.size());
        EXPECT_FALSE(HasText(runs[0]));
        EXPECT_EQ(0, host().GetInt(runs[0], "TextLength"));
        EXPECT_EQ(24, host().GetInt(runs[0], "TextSize"));
        EXPECT_TRUE(host().GetBool(runs[0], "Bold"));
    }
}

TEST_F(StyleDecodeTest, WinRecordFieldsWithBlueBeforeGreen) {
    auto runs = Win("Zq", Bytes({0x11, 0x10, 0x20, 0x30, 0x0C}), kEncodingMacRoman);
    ASSERT_EQ(1u, runs.size());
    REALobject r = runs[0];
    EXPECT_TRUE(host().GetBool(r, "Bold"));
    EXPECT_EQ(0x1010, host().GetInt(r, "Red"));
    EXPECT_EQ(0x2020, host().GetInt(r, "Blue"));
    EXPECT_EQ(0x3030, host().GetInt(r, "Green"));
    EXPECT_TRUE(host().GetBool(r, "ColorAvailable"));
    EXPECT_EQ(12, host().GetInt(r, "TextSize"));
    EXPECT_EQ(0, host().GetInt(r, "TextColor")) << "never composed in this layout";
    EXPECT_EQ(1, host().GetInt(r, "Style"));
    REALstring text = Keep(host().GetString(r, "Text"));
    EXPECT_EQ("Z", zrk::Host::Text(text));
    EXPECT_EQ(kEncodingMacRoman, zrk::Host::Encoding(text));
    EXPECT_EQ(0, host().GetInt(r, "TextLength")) << "0 although Text holds one byte";
    EXPECT_FALSE(host().GetBool(r, "FontAvailable"));
}

TEST_F(StyleDecodeTest, WinRecordsCarryNamesFlagsAndTheLastColour) {
    const std::string styles = Bytes({0x07, 9,                                        // no colour yet
                                      0x18, 5, 'A', 'r', 'i', 'a', 'l', 1, 2, 3, 10,  // name and colour
                                      0xE2, 11,                                       // other bits ignored
                                      0x08, 0, 14});                                  // empty name
    auto runs = Win("abcd", styles);
    ASSERT_EQ(4u, runs.size());
    struct Row {
        int32_t style, size, red, blue, green;
        bool colour;
        const char *font;
        const char *text;
    } rows[] = {
        {7, 9, 0, 0, 0, false, nullptr, "a"},
        {0, 10, 0x0101, 0x0202, 0x0303, true, "Arial", "b"},
        {2, 11, 0x0101, 0x0202, 0x0303, false, nullptr, "c"},
        {0, 14, 0x0101, 0x0202, 0x0303, false, nullptr, "d"},
    };
    for (size_t k = 0; k < 4; k++) {
        SCOPED_TRACE(k);
        const Row &row = rows[k];
        REALobject r = runs[k];
        EXPECT_EQ(row.style, host().GetInt(r, "Style"));
        EXPECT_EQ((row.style & 1) != 0, host().GetBool(r, "Bold"));
        EXPECT_EQ((row.style & 2) != 0, host().GetBool(r, "Italic"));
        EXPECT_EQ((row.style & 4) != 0, host().GetBool(r, "Underline"));
        EXPECT_EQ(row.size, host().GetInt(r, "TextSize"));
        EXPECT_EQ(row.red, host().GetInt(r, "Red"));
        EXPECT_EQ(row.blue, host().GetInt(r, "Blue"));
        EXPECT_EQ(row.green, host().GetInt(r, "Green"));
        EXPECT_EQ(row.colour, host().GetBool(r, "ColorAvailable"));
        REALstring font = Keep(host().GetString(r, "FontName"));
        EXPECT_EQ(row.font != nullptr, host().GetBool(r, "FontAvailable"));
        if (row.font) {
            EXPECT_EQ(row.font, zrk::Host::Text(font));
            EXPECT_EQ(kEncodingMacRoman, zrk::Host::Encoding(font));
        } else {
            EXPECT_EQ(nullptr, font);
        }
        EXPECT_EQ(row.text, RunText(r));
        for (const char *zero : {"TextOffset", "TextHeight", "FontID", "TextLength"})
            EXPECT_EQ(0, host().GetInt(r, zero)) << zero;
        for (const char *off : {"Outline", "Shadow", "Condense", "Extend"})
            EXPECT_FALSE(host().GetBool(r, off)) << off;
    }
}

TEST_F(StyleDecodeTest, WinRecordsNeverReadPastTheData) {
    struct Row {
        const char *name;
        std::string text, styles;
        int runs;
        int textRuns;
    } rows[] = {
        {"name length past the end", "abc", Bytes({0x00, 9, 0x08, 40, 'x', 'y'}), 1, 1},
        {"colour cut off", "abc", Bytes({0x00, 9, 0x10, 1, 2}), 1, 1},
        {"size byte missing", "abc", Bytes({0x00, 9, 0x01}), 1, 1},
        {"name length byte missing", "abc", Bytes({0x08}), 0, 0},
        {"more records than text", "a", Bytes({0x00, 9, 0x01, 10, 0x02, 11}), 3, 1},
        {"empty text", "", Bytes({0x00, 9, 0x01, 10}), 2, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        host().SetGuarded(true);
        auto runs = Win(row.text, row.styles);
        host().SetGuarded(false);
        ASSERT_EQ(size_t(row.runs), runs.size());
        int withText = 0;
        for (REALobject r : runs) withText += HasText(r) ? 1 : 0;
        EXPECT_EQ(row.textRuns, withText);
    }
    EXPECT_EQ(nullptr, Global<REALobject>(kWin, Str("abc"), Str("")));
    EXPECT_EQ(nullptr, Global<REALobject>(kWin, Str("abc"), nullptr));
}

TEST_F(StyleDecodeTest, MacElementsNeverReadPastTheData) {
    host().SetGuarded(true);
    std::string styles = MacStyles(3, {{0, 1, 1, 1, 0, 1, 0, 0, 0}, {2, 1, 1, 1, 0, 1, 0, 0, 0}});
    styles += std::string(3, '\0');  // the start of a third element, cut off
    auto runs = Mac("abcdef", styles);
    ASSERT_EQ(2u, runs.size());
    EXPECT_EQ("ab", RunText(runs[0]));
    EXPECT_EQ("cdef", RunText(runs[1]));
}

TEST_F(StyleDecodeTest, FailedRunsAreLeftOutAndFailedListsLeaveNothing) {
    const std::string styles = Bytes({0x00, 9, 0x01, 10, 0x02, 11});
    host().FailCall("PluginNewInstance", 2);
    auto runs = Win("abc", styles);
    ASSERT_EQ(2u, runs.size());
    EXPECT_EQ("a", RunText(runs[0]));
    EXPECT_EQ("c", RunText(runs[1]));

    host().FailCall("PluginNewInstance", 4);  // the list object itself
    EXPECT_EQ(nullptr, Global<REALobject>(kWin, Str("abc"), Str(styles, kEncodingRaw)));
    host().FailCall("PluginNewInstance", 1);
    EXPECT_EQ(nullptr, Global<REALobject>(kMac, Str("abc"),
                                          Str(MacStyles(1, {{0, 1, 1, 1, 0, 1, 0, 0, 0}}), kEncodingRaw)));
}

}  // namespace
