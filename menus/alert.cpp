// The standard alert: a system message box built from its properties, and the button pressed.
#include "records.h"

#include "alert.h"
#include "system.h"

#include <stddef.h>
#include <string.h>

namespace {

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

extern REALclassDefinition gAlertClass;

AlertFields *Fields(REALobject self) { return InstanceData<AlertFields>(gAlertClass, self); }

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

// Error, a line break, Explanation and a zero, in a zero-filled buffer of this many bytes (three
// to spare). A nil string counts as empty, so the line break is always there.
size_t MessageTextSize(REALstring error, REALstring explanation) {
    return size_t(StringLength(error)) + size_t(StringLength(explanation)) + 5;
}

void WriteMessageText(char *text, REALstring error, REALstring explanation) {
    size_t errorLength = size_t(StringLength(error));
    memcpy(text, StringText(error), errorLength);
    memcpy(text + errorLength, "\r\n", 2);
    memcpy(text + errorLength + 2, StringText(explanation), size_t(StringLength(explanation)));
}

// The buttons a box can be closed with; anything else the system answers (0, or -1 where it could
// not make the box's window, as a headless session does) is no button, and reads as not shown.
int32_t ButtonPressed(int answer) { return answer >= IDOK && answer <= IDNO ? answer : 0; }

void Run(REALobject self) {
    if (!self) return;
    AlertFields *f = Fields(self);
    f->resultButton = 0;
    f->resultError = -1;
    GlobalBlock text(MessageTextSize(f->error, f->explanation), gSystem.globalAlloc, gSystem.globalFree);
    if (!text) return;
    WriteMessageText(text.as<char>(), f->error, f->explanation);
    UINT style = IconStyle(f->type) | ButtonStyle(f->windowsButtons) |
                 DefaultButtonStyle(f->whichIsDefaultButton) | ((f->helpButton & 0xFFu) ? MB_HELP : 0);
    // A null title makes the system show its own caption.
    const char *title =
        f->windowsTitle ? reinterpret_cast<const char *>(StringText(f->windowsTitle)) : nullptr;
    // Without an owner the box is modal to nothing but this call.
    f->resultButton = ButtonPressed(gSystem.messageBoxA(nullptr, text.as<char>(), title, style));
    f->resultError = 0;
}

// Also the destructor. Only the strings are released; a second call finds nothing left.
void Close(REALobject self) {
    if (!self) return;
    AlertFields *f = Fields(self);
    REALstring *strings[] = {&f->error,
                             &f->explanation,
                             &f->defaultButtonCaption,
                             &f->cancelButtonCaption,
                             &f->otherButtonCaption,
                             &f->windowsTitle};
    for (REALstring *s : strings) DropString(*s);
}

const REALproperty kAlertProperties[] = {
    StandardProperty("Type", "Integer", offsetof(AlertFields, type)),
    StandardProperty("Error", "String", offsetof(AlertFields, error)),
    StandardProperty("Moveable", "Boolean", offsetof(AlertFields, moveable)),
    StandardProperty("Explanation", "String", offsetof(AlertFields, explanation)),
    StandardProperty("HelpButton", "Boolean", offsetof(AlertFields, helpButton)),
    StandardProperty("DefaultButtonCaption", "String", offsetof(AlertFields, defaultButtonCaption)),
    StandardProperty("UseDefaultDefaultButtonCaption", "Boolean",
                     offsetof(AlertFields, useDefaultDefaultButtonCaption)),
    StandardProperty("CancelButtonCaption", "String", offsetof(AlertFields, cancelButtonCaption)),
    StandardProperty("UseDefaultCancelButtonCaption", "Boolean",
                     offsetof(AlertFields, useDefaultCancelButtonCaption)),
    StandardProperty("OtherButtonCaption", "String", offsetof(AlertFields, otherButtonCaption)),
    StandardProperty("UseDefaultOtherButtonCaption", "Boolean",
                     offsetof(AlertFields, useDefaultOtherButtonCaption)),
    StandardProperty("WhichisDefaultButton", "Integer", offsetof(AlertFields, whichIsDefaultButton)),
    StandardProperty("WhichisCancelButton", "Integer", offsetof(AlertFields, whichIsCancelButton)),
    StandardProperty("Position", "Integer", offsetof(AlertFields, position)),
    StandardProperty("ResultButton", "Integer", offsetof(AlertFields, resultButton)),
    StandardProperty("ResultError", "Integer", offsetof(AlertFields, resultError)),
    StandardProperty("WindowsButtons", "Integer", offsetof(AlertFields, windowsButtons)),
    StandardProperty("WindowsTitle", "String", offsetof(AlertFields, windowsTitle)),
};

const REALmethodDefinition kAlertMethods[] = {
    {FN(Run), nullptr, "Run", 0},
    {FN(Close), nullptr, "Close", 0},
};

REALclassDefinition gAlertClass =
    ClassRecord("StandardAlertZRK", sizeof(AlertFields), kAlertProperties, kAlertMethods)
        .Destructor(FN(Close));

}  // namespace

void RegisterStandardAlert() { PluginRegisterClass(&gAlertClass); }
