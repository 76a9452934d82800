// The standard alert with a real message box under Wine, pressed from a thread-local CBT hook.
#include "testing.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Free to use as a marker, since button ids start at IDOK, which is 1.
const UINT kEnter = 0;  // press the default button with the Return key

// The order for one box and what was seen of it: the test fills in button, and the hook fills in
// the rest while the box is coming up.
struct Press {
    UINT button;  // a button id, or kEnter
    // Also stops the hook from acting twice, because a box can be activated more than once.
    bool seen = false;
    std::string caption, text;
    std::vector<int> buttons;  // visible button ids
};

// A hook procedure gets no context pointer, so the current row is handed over here. Null makes the
// hook pass everything through.
Press *gPress = nullptr;

// Runs on the test's own thread while Run is blocked in the message box, which is the one chance
// to read the box and arrange its closing.
LRESULT CALLBACK PressOnActivate(int code, WPARAM wParam, LPARAM lParam) {
    HWND box = reinterpret_cast<HWND>(wParam);
    char name[64] = "";
    // "#32770" is the window class of dialogs, message boxes included; activations of other
    // windows are ignored.
    if (code == HCBT_ACTIVATE && gPress && !gPress->seen && GetClassNameA(box, name, sizeof(name)) &&
        strcmp(name, "#32770") == 0) {
        gPress->seen = true;
        char text[1024];
        memset(text, 0x5A, sizeof(text));
        GetWindowTextA(box, text, sizeof(text));
        gPress->caption = text;
        memset(text, 0x5A, sizeof(text));
        GetDlgItemTextA(box, 0xFFFF, text, sizeof(text));  // the message text control
        gPress->text = text;
        for (int id = IDOK; id <= IDCONTINUE; id++) {
            HWND button = GetDlgItem(box, id);
            // A button counts only when visible, as the dialog may hold hidden ones.
            if (button && (GetWindowLongA(button, GWL_STYLE) & WS_VISIBLE)) gPress->buttons.push_back(id);
        }
        if (gPress->button == kEnter) {
            // Posted, not sent, so the box's own message loop handles the keys after activation is
            // complete and turns Return into a press of the default button.
            PostMessageA(box, WM_KEYDOWN, VK_RETURN, 0);
            PostMessageA(box, WM_KEYUP, VK_RETURN, 0);
        } else {
            PostMessageA(box, WM_COMMAND, MAKEWPARAM(gPress->button, BN_CLICKED), 0);
        }
    }
    // A non-zero result from a CBT hook would prevent the activation, so the answer is left to the
    // next hook.
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

class MessageBoxTest : public zrk::PluginTest {
protected:
    MessageBoxTest() : PluginTest("ZRKMenuPlugin") {}

    void SetText(REALobject alert, const char *property, const char *bytes) {
        REALstring s = bytes ? host().NewString(bytes) : nullptr;
        host().SetString(alert, property, s);
        host().Release(s);
    }
};

// Leaves the system table alone, so the alert goes through the real MessageBoxA. This confirms
// what the faked tests assume: the styles give these buttons and defaults, and a nil title shows
// as "Error".
TEST_F(MessageBoxTest, ARealBoxShowsTheAlertAndReportsTheButtonPressed) {
    struct Row {
        const char *name;
        int32_t type, buttons, defaultButton;
        bool help;
        const char *title;
        UINT press;
        int32_t result;
        // Listed in ascending id order, the order in which the hook looks for them. The 9 in the
        // Help row is IDHELP.
        std::vector<int> shown;
        const char *caption;
    } rows[] = {
        {"Yes No with No as default, Return",
         1,
         3,
         2,
         false,
         "ZRK alert",
         kEnter,
         IDNO,
         {IDYES, IDNO},
         "ZRK alert"},
        {"OK Cancel with Help, Cancel",
         2,
         1,
         1,
         true,
         nullptr,
         IDCANCEL,
         IDCANCEL,
         {IDOK, IDCANCEL, 9},
         "Error"},
        {"Abort Retry Ignore, Ignore by default",
         3,
         5,
         3,
         false,
         "Copy",
         kEnter,
         IDIGNORE,
         {IDABORT, IDRETRY, IDIGNORE},
         "Copy"},
        {"buttons 6 is a single OK", 0, 6, 1, false, "", kEnter, IDOK, {IDOK}, ""},
    };
    REALobject alert = host().NewInstance("StandardAlertZRK");
    ASSERT_NE(alert, nullptr);
    SetText(alert, "Error", "Disk full");
    SetText(alert, "Explanation", "Free some space.");
    // Limited to this thread, where Run shows its box. The module is null because the procedure
    // lies in this process's own code.
    HHOOK hook = SetWindowsHookExA(WH_CBT, PressOnActivate, nullptr, GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Press press;
        press.button = row.press;
        gPress = &press;
        host().SetInt(alert, "Type", row.type);
        host().SetInt(alert, "WindowsButtons", row.buttons);
        host().SetInt(alert, "WhichisDefaultButton", row.defaultButton);
        host().SetBool(alert, "HelpButton", row.help);
        SetText(alert, "WindowsTitle", row.title);
        // Filler, so a matching result must come from this run and not from the row before.
        host().SetInt(alert, "ResultButton", 0x5A5A5A5A);
        host().SetInt(alert, "ResultError", 0x5A5A5A5A);
        host().CallMethod<void>(alert, "Run");
        // press ends with this loop pass, so the hook must not find its address any more.
        gPress = nullptr;
        EXPECT_TRUE(press.seen);
        EXPECT_EQ(host().GetInt(alert, "ResultButton"), row.result);
        EXPECT_EQ(host().GetInt(alert, "ResultError"), 0);
        EXPECT_EQ(press.caption, row.caption);
        EXPECT_EQ(press.text, "Disk full\r\nFree some space.");
        EXPECT_EQ(press.buttons, row.shown);
    }
    UnhookWindowsHookEx(hook);
    host().Release(alert);
}

}  // namespace
