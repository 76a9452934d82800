// The standard alert through fakes: text, title, style and owner of the box, results, Close.
#include "testing.h"

#include "system.h"

#include <climits>
#include <optional>
#include <string>
#include <vector>

namespace {

// One record for each call of FakeMessageBox. The strings are copies, because the alert frees its
// text buffer as soon as the box returns and a kept pointer would dangle by the time a test looks
// at it.
struct BoxCall {
    HWND owner;
    std::string text;
    std::string buffer;  // the whole allocation the text lives in
    // Keeps a null title apart from an empty one, since title is "" in both cases.
    bool hasTitle;
    std::string title;
    UINT style;
    // Read from the alert inside the fake call, so they hold what Run had already stored before
    // the box came up.
    int32_t resultButtonWhileShown, resultErrorWhileShown;
};

// One record for each request, refused ones included; memory is null for those.
struct AllocCall {
    UINT flags;
    SIZE_T bytes;
    HGLOBAL memory;
};

// The fakes are plain function pointers without a context argument, so what they record and what
// they answer has to live at namespace scope.
std::vector<BoxCall> gBoxes;
std::vector<AllocCall> gAllocs;
std::vector<HGLOBAL> gFrees;
int gAnswer = 0;
bool gFailAlloc = false;
// The same object as the fixture's alert, for FakeMessageBox to read. The two must change
// together, or the fake reads a released object.
REALobject gAlert = nullptr;

// Forwards to the real GlobalAlloc, so the alert writes into genuine memory. With gFailAlloc set
// it returns null but still records the request, which lets a test prove that the allocation was
// tried.
HGLOBAL WINAPI FakeGlobalAlloc(UINT flags, SIZE_T bytes) {
    HGLOBAL memory = gFailAlloc ? nullptr : GlobalAlloc(flags, bytes);
    gAllocs.push_back({flags, bytes, memory});
    return memory;
}

// The handle is recorded before the real free and is only compared afterwards, never followed.
HGLOBAL WINAPI FakeGlobalFree(HGLOBAL memory) {
    gFrees.push_back(memory);
    return GlobalFree(memory);
}

int WINAPI FakeMessageBox(HWND owner, LPCSTR text, LPCSTR title, UINT style) {
    BoxCall call = {owner, text ? text : "(null)", "", title != nullptr, title ? title : "", style, 0, 0};
    // Memory allocated without GMEM_MOVEABLE has a handle equal to its address, so this comparison
    // tells whether the box got the latest buffer. The copy takes the full requested size, not
    // just the text up to the first zero: for "Disk full" and "Free some space." that is 9 + 16 +
    // 5 = 30 bytes, 27 of text and 3 zeros.
    if (!gAllocs.empty() && gAllocs.back().memory == text) call.buffer.assign(text, gAllocs.back().bytes);
    zrk::Host &host = zrk::Host::Current();
    // Run is still waiting for the answer here, so these reads catch the interim values that it
    // overwrites once the box returns.
    call.resultButtonWhileShown = host.GetInt(gAlert, "ResultButton");
    call.resultErrorWhileShown = host.GetInt(gAlert, "ResultError");
    gBoxes.push_back(call);
    return gAnswer;
}

// Swaps the three calls in the plugin's system table for the fakes and gives each test a new
// alert. Tests set properties, call Run and then check the returned BoxCall together with the
// recorded allocations and frees.
class AlertTest : public zrk::PluginTest {
protected:
    AlertTest() : PluginTest("ZRKMenuPlugin") {}

    void SetUp() override {
        PluginTest::SetUp();
        // A fatal assertion leaves only the function it stands in, so a failure in the base SetUp
        // has to be checked for before the table is used.
        if (HasFatalFailure()) return;
        MenusSystem *system = table<MenusSystem>();
        ASSERT_NE(system, nullptr);
        system->messageBoxA = FakeMessageBox;
        system->globalAlloc = FakeGlobalAlloc;
        system->globalFree = FakeGlobalFree;
        gBoxes.clear();
        gAllocs.clear();
        gFrees.clear();
        gAnswer = IDOK;
        gFailAlloc = false;
        alert = gAlert = host().NewInstance("StandardAlertZRK");
        ASSERT_NE(alert, nullptr);
    }
    void TearDown() override {
        host().Release(alert);
        gAlert = nullptr;
        PluginTest::TearDown();
    }

    // No value gives a nil string, which is a different case from an empty one. The release drops
    // only the test's own reference; the alert holds another after SetString.
    void SetText(const char *property, const std::optional<std::string> &bytes) {
        REALstring s = bytes ? host().NewString(*bytes) : nullptr;
        host().SetString(alert, property, s);
        host().Release(s);
    }
    // Writes a whole Boolean word, where the host itself writes only the first byte.
    void SetBooleanWord(const char *property, uint32_t word) {
        // The field's address is the object's start plus the class's data offset plus the
        // property's offset. On a little-endian machine the word 0x100 is stored as 00 01 00 00,
        // so its first byte is empty, while 0xFFFFFF01 starts with 01.
        const zrk::ClassInfo *cls = host().FindClass("StandardAlertZRK");
        const zrk::PropertyInfo *p = host().FindProperty("StandardAlertZRK", property);
        ASSERT_TRUE(cls && p);
        memcpy(reinterpret_cast<char *>(alert) + cls->def->dataOffset + p->offset, &word, 4);
    }
    // Runs the alert and hands back the one box it showed.
    BoxCall Run() {
        // Clearing the records makes each table row see only its own calls. gAnswer and gFailAlloc
        // stay as they are, so a test sets them before calling this.
        gBoxes.clear();
        gAllocs.clear();
        gFrees.clear();
        host().CallMethod<void>(alert, "Run");
        // A non-fatal check, because the fatal kind cannot be used in a function that returns a
        // value. The empty BoxCall below avoids calling back() on an empty vector.
        EXPECT_EQ(gBoxes.size(), 1u);
        return gBoxes.empty() ? BoxCall{} : gBoxes.back();
    }

    REALobject alert = nullptr;
};

// The line break is there even when a part is missing, and nil counts as empty: with both nil the
// buffer is 0 + 0 + 5 bytes, the line break and three zeros.
TEST_F(AlertTest, TheTextIsErrorALineBreakAndExplanation) {
    // 300 does not fit in one byte; a length cut to a byte would come out as 300 - 256 = 44.
    const std::string long300(300, 'L');
    struct Row {
        const char *name;
        std::optional<std::string> error, explanation;
        std::string text;
    } rows[] = {
        {"both lines", "Disk full", "Free some space.", "Disk full\r\nFree some space."},
        {"both nil", std::nullopt, std::nullopt, "\r\n"},
        {"both empty", "", "", "\r\n"},
        {"error only", "Disk full", std::nullopt, "Disk full\r\n"},
        {"explanation only", std::nullopt, "Free some space.", "\r\nFree some space."},
        {"longer than a length byte", long300, "x", long300 + "\r\nx"},
        {"bytes unchanged", "caf\xC3\xA9", "\xE2\x82\xAC 5", "caf\xC3\xA9\r\n\xE2\x82\xAC 5"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        SetText("Error", row.error);
        SetText("Explanation", row.explanation);
        BoxCall box = Run();
        // The text was read up to its first zero, so this alone would miss wrong bytes behind it;
        // the buffer comparison covers those.
        EXPECT_EQ(box.text, row.text);
        // Both lengths plus five, zero-filled behind the text.
        EXPECT_EQ(box.buffer, row.text + std::string(3, '\0'));
        ASSERT_EQ(gAllocs.size(), 1u);
        EXPECT_EQ(gAllocs[0].flags, UINT(GMEM_ZEROINIT));
        // The text buffer is the caller's: freed once the box is gone.
        EXPECT_EQ(gFrees, std::vector<HGLOBAL>{gAllocs[0].memory});
    }
}

// The property numbers are not the MB_ values: buttons 2 means Retry Cancel, which is
// MB_RETRYCANCEL, 5. Buttons outside 0 to 5 fall back to OK, defaults outside 2 to 4 to the first
// button, and the tested types other than 0, 1 and 2 give no icon. The row with type -1, buttons
// 4, default 3 and help makes 0x3 | 0x200 | 0x4000 = 0x4203.
TEST_F(AlertTest, TheStyleComesFromTypeButtonsDefaultButtonAndHelp) {
    struct Row {
        const char *name;
        int32_t type, buttons, defaultButton;
        uint32_t helpWord;
        UINT style;
    } rows[] = {
        {"all zero: stop icon, OK", 0, 0, 0, 0, MB_ICONHAND | MB_OK},
        {"exclamation, OK Cancel", 1, 1, 1, 0, MB_ICONEXCLAMATION | MB_OKCANCEL},
        {"asterisk, Retry Cancel, second", 2, 2, 2, 0, MB_ICONASTERISK | MB_RETRYCANCEL | MB_DEFBUTTON2},
        {"no icon, Yes No, No default", 3, 3, 2, 0, MB_YESNO | MB_DEFBUTTON2},
        {"Yes No Cancel, third, help", -1, 4, 3, 1, MB_YESNOCANCEL | MB_DEFBUTTON3 | MB_HELP},
        {"Abort Retry Ignore, fourth", 7, 5, 4, 0, MB_ABORTRETRYIGNORE | MB_DEFBUTTON4},
        {"buttons 6 and default 5 fall back", 0, 6, 5, 0, MB_ICONHAND | MB_OK},
        {"negative buttons and default", 1, -1, -2, 0, MB_ICONEXCLAMATION | MB_OK},
        {"largest values", 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, 0, MB_OK},
        {"help alone", 2, 0, 1, 1, MB_ICONASTERISK | MB_OK | MB_HELP},
        {"help word with an empty first byte", 2, 0, 1, 0x100, MB_ICONASTERISK | MB_OK},
        {"help word with other bytes set", 2, 0, 1, 0xFFFFFF01, MB_ICONASTERISK | MB_OK | MB_HELP},
    };
    // The rows share one alert, so each sets all four properties and nothing carries over from the
    // row before.
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        host().SetInt(alert, "Type", row.type);
        host().SetInt(alert, "WindowsButtons", row.buttons);
        host().SetInt(alert, "WhichisDefaultButton", row.defaultButton);
        SetBooleanWord("HelpButton", row.helpWord);
        BoxCall box = Run();
        EXPECT_EQ(box.style, row.style) << std::hex << "got 0x" << box.style << ", expected 0x" << row.style;
        EXPECT_EQ(box.owner, nullptr);
    }
}

// Nil must reach the box as a null pointer, for which MessageBoxA shows its own default caption,
// while an empty title must stay a real, empty string.
TEST_F(AlertTest, TheTitleIsWindowsTitleOrNullWhenNil) {
    struct Row {
        const char *name;
        std::optional<std::string> title;
    } rows[] = {
        {"nil title", std::nullopt},
        {"empty title", ""},
        {"plain title", "Backup"},
        {"bytes unchanged", "R\xC3\xA9sum\xC3\xA9 \xE2\x80\x94 300 chars" + std::string(280, 't')},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        SetText("WindowsTitle", row.title);
        BoxCall box = Run();
        EXPECT_EQ(box.hasTitle, row.title.has_value());
        EXPECT_EQ(box.title, row.title.value_or(""));
    }
}

// Only the answers 1 to 7, IDOK to IDNO, are passed on; the rows on both sides of that range end
// as 0. ResultError becomes 0 whatever the box answered.
TEST_F(AlertTest, ResultButtonIsTheBoxAnswerAndResultErrorZero) {
    struct Row {
        const char *name;
        int answer, button;
    } rows[] = {
        {"IDOK", IDOK, IDOK},
        {"IDCANCEL", IDCANCEL, IDCANCEL},
        {"IDABORT", IDABORT, IDABORT},
        {"IDRETRY", IDRETRY, IDRETRY},
        {"IDIGNORE", IDIGNORE, IDIGNORE},
        {"IDYES", IDYES, IDYES},
        {"IDNO", IDNO, IDNO},
        {"box not shown", 0, 0},
        // What a headless session answers when the box's window cannot be made.
        {"window not made", -1, 0},
        {"IDCLOSE, no button of these boxes", 8, 0},
        {"IDHELP, which closes no box", IDHELP, 0},
        {"IDTRYAGAIN", 10, 0},
        {"the lowest answer", INT_MIN, 0},
        {"the highest answer", INT_MAX, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Filler that Run would never store, so the zero and -1 seen during the box must have been
        // written by Run itself.
        host().SetInt(alert, "ResultButton", 0x5A5A5A5A);
        host().SetInt(alert, "ResultError", 0x5A5A5A5A);
        gAnswer = row.answer;
        BoxCall box = Run();
        EXPECT_EQ(box.resultButtonWhileShown, 0);
        EXPECT_EQ(box.resultErrorWhileShown, -1);
        EXPECT_EQ(host().GetInt(alert, "ResultButton"), row.button);
        EXPECT_EQ(host().GetInt(alert, "ResultError"), 0);
    }
}

// When the allocation fails, Run stops with the interim results in place: button 0 and error -1,
// not the 77 and 88 set before.
TEST_F(AlertTest, WithoutATextBufferNothingIsShown) {
    SetText("Error", "Disk full");
    host().SetInt(alert, "ResultButton", 77);
    host().SetInt(alert, "ResultError", 88);
    gFailAlloc = true;
    // Called directly, because the fixture's Run expects exactly one box.
    host().CallMethod<void>(alert, "Run");
    EXPECT_TRUE(gBoxes.empty());
    EXPECT_EQ(gAllocs.size(), 1u);
    EXPECT_EQ(host().GetInt(alert, "ResultButton"), 0);
    EXPECT_EQ(host().GetInt(alert, "ResultError"), -1);
}

// Runs the same alert twice, setting only the properties under test in between, so a difference
// between the two boxes could come only from them.
TEST_F(AlertTest, CaptionsPositionAndTheOtherStoredPropertiesChangeNothingShown) {
    SetText("Error", "Disk full");
    SetText("Explanation", "Free some space.");
    SetText("WindowsTitle", "Backup");
    host().SetInt(alert, "Type", 1);
    host().SetInt(alert, "WindowsButtons", 4);
    host().SetInt(alert, "WhichisDefaultButton", 2);
    BoxCall plain = Run();

    SetText("DefaultButtonCaption", "Go");
    SetText("CancelButtonCaption", "Stop");
    SetText("OtherButtonCaption", "Maybe");
    for (const char *flag : {"Moveable", "UseDefaultDefaultButtonCaption", "UseDefaultCancelButtonCaption",
                             "UseDefaultOtherButtonCaption"})
        host().SetBool(alert, flag, true);
    host().SetInt(alert, "Position", 3);
    host().SetInt(alert, "WhichisCancelButton", 3);
    BoxCall dressed = Run();

    EXPECT_EQ(dressed.text, plain.text);
    EXPECT_EQ(dressed.title, plain.title);
    EXPECT_EQ(dressed.style, plain.style);
    // Pins the style to a known value, 0x30 | 0x3 | 0x100 = 0x133, so that two equally wrong boxes
    // cannot pass as equal.
    EXPECT_EQ(plain.style, UINT(MB_ICONEXCLAMATION | MB_YESNOCANCEL | MB_DEFBUTTON2));
}

// Holds a second reference to each string, which keeps the strings alive after the alert lets go
// and makes their counts readable.
class AlertCloseTest : public AlertTest {
protected:
    // The position here is also the index into strings, so both arrays must keep the same length
    // and order.
    static constexpr const char *kStrings[6] = {
        "Error",       "Explanation", "DefaultButtonCaption", "CancelButtonCaption", "OtherButtonCaption",
        "WindowsTitle"};
    // Fills every property; the six strings stay held by the test as well.
    void Fill() {
        for (int i = 0; i < 6; i++) {
            strings[i] = host().NewString(std::string("text of ") + kStrings[i]);
            host().SetString(alert, kStrings[i], strings[i]);
            // One reference is the test's and one the alert's. The later checks for 1 mean
            // something only if the count starts at 2.
            ASSERT_EQ(host().RefCount(strings[i]), 2) << kStrings[i];
        }
        // None of these values is zero or false, so a Close that cleared them would show.
        host().SetInt(alert, "Type", 2);
        host().SetInt(alert, "WindowsButtons", 3);
        host().SetInt(alert, "ResultButton", 6);
        host().SetBool(alert, "HelpButton", true);
        host().SetBool(alert, "Moveable", true);
    }
    // The slots are set to null because Fill may run again in the same test.
    void ReleaseStrings() {
        for (REALstring &s : strings) {
            host().Release(s);
            s = nullptr;
        }
    }
    REALstring strings[6] = {};
};

// The second Close has to find the fields already nil. If it released the strings again, it would
// take the test's own reference and the count would no longer be 1.
TEST_F(AlertCloseTest, CloseReleasesTheSixStringsOnceAndKeepsTheRest) {
    Fill();
    for (int call = 1; call <= 2; call++) {
        SCOPED_TRACE(call == 1 ? "first Close" : "second Close");
        host().CallMethod<void>(alert, "Close");
        for (int i = 0; i < 6; i++) {
            SCOPED_TRACE(kStrings[i]);
            EXPECT_EQ(host().RefCount(strings[i]), 1);
            REALstring now = host().GetString(alert, kStrings[i]);
            EXPECT_EQ(now, nullptr);
            host().Release(now);
        }
        EXPECT_EQ(host().GetInt(alert, "Type"), 2);
        EXPECT_EQ(host().GetInt(alert, "WindowsButtons"), 3);
        EXPECT_EQ(host().GetInt(alert, "ResultButton"), 6);
        EXPECT_TRUE(host().GetBool(alert, "HelpButton"));
        EXPECT_TRUE(host().GetBool(alert, "Moveable"));
    }
    ReleaseStrings();
}

// The alert's references must go exactly once on both paths: by the destructor alone, or by Close
// with the destructor then finding nothing left to release.
TEST_F(AlertCloseTest, TheDestructorReleasesTheStringsEvenAfterAClose) {
    for (bool closeFirst : {false, true}) {
        SCOPED_TRACE(closeFirst ? "closed, then destroyed" : "destroyed");
        Fill();
        if (closeFirst) host().CallMethod<void>(alert, "Close");
        host().Release(alert);
        // The alert is gone, so neither pointer may keep its address while the counts are checked.
        alert = gAlert = nullptr;
        for (int i = 0; i < 6; i++) EXPECT_EQ(host().RefCount(strings[i]), 1) << kStrings[i];
        ReleaseStrings();
        // The next round needs a live alert, and after the last round TearDown releases this one.
        alert = gAlert = host().NewInstance("StandardAlertZRK");
    }
}

}  // namespace
