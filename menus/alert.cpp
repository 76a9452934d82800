// The standard alert: a system message box built from its properties, and the button pressed.
#include "rb.h"

#include "alert.h"
#include "system.h"

#include <stddef.h>
#include <string.h>

namespace {

MenuSystemTable gSystem = {MessageBoxA, GlobalAlloc, GlobalFree};

// Booleans take a word each and are tested by their first byte, which is all the host writes.
struct AlertFields {
    REALstring error;
    uint32_t moveable;
    int32_t type;
    REALstring explanation;
    uint32_t helpButton;
    REALstring defaultButtonCaption;
    uint32_t useDefaultDefaultButtonCaption;
    REALstring cancelButtonCaption;
    uint32_t useDefaultCancelButtonCaption;
    REALstring otherButtonCaption;
    uint32_t useDefaultOtherButtonCaption;
    int32_t whichIsDefaultButton;
    int32_t whichIsCancelButton;
    int32_t position;
    int32_t resultButton;
    int32_t resultError;
    int32_t windowsButtons;
    REALstring windowsTitle;
};

extern REALclassDefinition alertClass;

AlertFields *Fields(REALobject self) { return InstanceData<AlertFields>(alertClass, self); }

UINT IconStyle(int32_t type) {
    switch (type) {
        case 0: return MB_ICONHAND;
        case 1: return MB_ICONEXCLAMATION;
        case 2: return MB_ICONASTERISK;
        default: return 0;
    }
}

UINT ButtonStyle(int32_t buttons) {
    switch (buttons) {
        case 1: return MB_OKCANCEL;
        case 2: return MB_RETRYCANCEL;
        case 3: return MB_YESNO;
        case 4: return MB_YESNOCANCEL;
        case 5: return MB_ABORTRETRYIGNORE;
        default: return MB_OK;
    }
}

UINT DefaultButtonStyle(int32_t which) {
    switch (which) {
        case 2: return MB_DEFBUTTON2;
        case 3: return MB_DEFBUTTON3;
        case 4: return MB_DEFBUTTON4;
        default: return 0;
    }
}

// Error, a line break, Explanation and a zero, in a zero-filled buffer of the caller's to free.
// A nil string counts as empty, so the line break is always there.
char *MessageText(REALstring error, REALstring explanation) {
    size_t errorLength = size_t(StringLength(error));
    size_t explanationLength = size_t(StringLength(explanation));
    char *text = static_cast<char *>(gSystem.globalAlloc(GMEM_ZEROINIT, errorLength + explanationLength + 5));
    if (!text) return nullptr;
    memcpy(text, StringText(error), errorLength);
    memcpy(text + errorLength, "\r\n", 2);
    memcpy(text + errorLength + 2, StringText(explanation), explanationLength);
    return text;
}

void Run(REALobject self) {
    if (!self) return;
    AlertFields *f = Fields(self);
    f->resultButton = 0;
    f->resultError = -1;
    char *text = MessageText(f->error, f->explanation);
    if (!text) return;
    UINT style = IconStyle(f->type) | ButtonStyle(f->windowsButtons) |
                 DefaultButtonStyle(f->whichIsDefaultButton) | ((f->helpButton & 0xFFu) ? MB_HELP : 0);
    // A null title makes the system show its own caption.
    const char *title = f->windowsTitle ? reinterpret_cast<const char *>(StringText(f->windowsTitle)) : nullptr;
    // Without an owner the box is modal to nothing but this call; 0 when it could not be shown.
    f->resultButton = gSystem.messageBox(nullptr, text, title, style);
    f->resultError = 0;
    gSystem.globalFree(text);
}

// Also the destructor. Only the strings are released; a second call finds nothing left.
void Close(REALobject self) {
    if (!self) return;
    AlertFields *f = Fields(self);
    REALstring *strings[] = {&f->error, &f->explanation, &f->defaultButtonCaption,
                             &f->cancelButtonCaption, &f->otherButtonCaption, &f->windowsTitle};
    for (REALstring *s : strings) {
        if (!*s) continue;
        REALUnlockString(*s);
        *s = nullptr;
    }
}

#define ALERT_FIELD(name, type, field) \
    {nullptr, name, type, 0, kStandardAccessor, kStandardAccessor, offsetof(AlertFields, field), {}}

const REALproperty alertProperties[] = {
    ALERT_FIELD("Type", "Integer", type),
    ALERT_FIELD("Error", "String", error),
    ALERT_FIELD("Moveable", "Boolean", moveable),
    ALERT_FIELD("Explanation", "String", explanation),
    ALERT_FIELD("HelpButton", "Boolean", helpButton),
    ALERT_FIELD("DefaultButtonCaption", "String", defaultButtonCaption),
    ALERT_FIELD("UseDefaultDefaultButtonCaption", "Boolean", useDefaultDefaultButtonCaption),
    ALERT_FIELD("CancelButtonCaption", "String", cancelButtonCaption),
    ALERT_FIELD("UseDefaultCancelButtonCaption", "Boolean", useDefaultCancelButtonCaption),
    ALERT_FIELD("OtherButtonCaption", "String", otherButtonCaption),
    ALERT_FIELD("UseDefaultOtherButtonCaption", "Boolean", useDefaultOtherButtonCaption),
    ALERT_FIELD("WhichisDefaultButton", "Integer", whichIsDefaultButton),
    ALERT_FIELD("WhichisCancelButton", "Integer", whichIsCancelButton),
    ALERT_FIELD("Position", "Integer", position),
    ALERT_FIELD("ResultButton", "Integer", resultButton),
    ALERT_FIELD("ResultError", "Integer", resultError),
    ALERT_FIELD("WindowsButtons", "Integer", windowsButtons),
    ALERT_FIELD("WindowsTitle", "String", windowsTitle),
};

#undef ALERT_FIELD

const REALmethodDefinition alertMethods[] = {
    {FN(Run), nullptr, "Run", 0},
    {FN(Close), nullptr, "Close", 0},
};

REALclassDefinition alertClass = {
    kInterfaceVersion, "StandardAlertZRK", nullptr, sizeof(AlertFields), 0, nullptr, FN(Close),
    alertProperties, sizeof(alertProperties) / sizeof(alertProperties[0]),
    alertMethods, sizeof(alertMethods) / sizeof(alertMethods[0]), {}, 0, {}};

}  // namespace

void RegisterStandardAlert() { PluginRegisterClass(&alertClass); }

void *LibrarySystemTable() { return &gSystem; }
