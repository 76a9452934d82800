// Menus, menu bars and their PopupMenu and application methods.
#include "records.h"

#include "alert.h"

namespace {

// Every record answers one of the frame's fixed results: the index, new value or description
// after the instance is never looked at.

// ---- MenuZRK ----

// Handle belongs to the script: stored by the host and never read here.
struct MenuFields {
    // The only instance data, so sizeof(MenuFields) asks the host for four bytes and the handle
    // sits at offset 0.
    int32_t handle;
};

// The host reaches the field through this offset, so the declared type must keep matching the
// struct member: Integer for an int32_t.
const REALproperty kMenuProperties[] = {
    StandardProperty("Handle", "Integer", offsetof(MenuFields, handle)),
};

// In each row the first function answers a call or a read, the second takes an assignment, and
// null means that direction is not offered: Count can be read but not assigned. The first function
// has to suit the declared result, so object rows use NoObject and string rows NoString;
// MenuFontSize has MinusOne where the other integers have Zero. One function stands behind
// different parameter lists, as Nothing does for DeleteItem and InsertItem, which works only while
// it reads none of its arguments.
const REALmethodDefinition kMenuMethods[] = {
    {FN(NoObject), FN(Nothing), "SubMenu(index as integer) as MenuZRK", 0},
    {FN(NoObject), FN(Nothing), "MenuTitleCFString as object", 0},
    {FN(NoString), FN(Nothing), "MenuTitle as string", 0},
    {FN(Zero), FN(Nothing), "MenuIconHandle as integer", 0},
    {FN(NoString), FN(Nothing), "FontName(index as integer) as string", 0},
    {FN(Zero), nullptr, "Count as integer", 0},
    {FN(Zero), FN(Nothing), "TextEncoding(index as integer) as integer", 0},
    {FN(AlwaysFalse), FN(Nothing), "Bold(index as integer) as boolean", 0},
    {FN(AlwaysFalse), FN(Nothing), "Italic(index as integer) as boolean", 0},
    {FN(AlwaysFalse), FN(Nothing), "Underline(index as integer) as boolean", 0},
    {FN(AlwaysFalse), FN(Nothing), "Outline(index as integer) as boolean", 0},
    {FN(AlwaysFalse), FN(Nothing), "Shadow(index as integer) as boolean", 0},
    {FN(AlwaysFalse), FN(Nothing), "Condense(index as integer) as boolean", 0},
    {FN(AlwaysFalse), FN(Nothing), "Extend(index as integer) as boolean", 0},
    {FN(Zero), FN(Nothing), "Mark(index as integer) as integer", 0},
    {FN(Zero), FN(Nothing), "CommandID(index as integer) as integer", 0},
    {FN(Zero), FN(Nothing), "IconResID(index as integer) as integer", 0},
    {FN(NoString), FN(Nothing), "CommandKey(index as integer) as string", 0},
    {FN(NoString), FN(Nothing), "Text(index as integer) as string", 0},
    {FN(Nothing), nullptr, "AppendItems(description as string)", 0},
    {FN(Nothing), nullptr, "InsertItems(description as string,afteritem as integer)", 0},
    {FN(Nothing), nullptr, "AppendItem(description as string)", 0},
    {FN(Nothing), nullptr, "InsertItem(description as string,afteritem as integer)", 0},
    {FN(Nothing), nullptr, "DeleteItem(index as integer)", 0},
    {FN(NoString), FN(Nothing), "MenuFont as string", 0},
    {FN(MinusOne), FN(Nothing), "MenuFontSize as integer", 0},
    {FN(Nothing), nullptr, "DisposeMenu", 0},
    {FN(AlwaysFalse), FN(Nothing), "Enabled(index as integer) as boolean", 0},
    {FN(AlwaysFalse), FN(Nothing), "IconEnabled(index as integer) as boolean", 0},
    {FN(AlwaysFalse), nullptr, "NewMenu(id as integer, name as string) as boolean", 0},
    // Write-only: assignable, never read.
    {nullptr, FN(Nothing), "IconSelector(index as integer) as string", 0},
    {nullptr, FN(Nothing), "IconRefHandle(index as integer) as integer", 0},
    {nullptr, FN(Nothing), "IconCGImageHandle(index as integer) as integer", 0},
    {nullptr, FN(Nothing), "IconCFStringHandle(index as integer) as integer", 0},
    {FN(Nothing), nullptr, "Close", 0},
};

// Constructor and destructor do nothing because the one field is a plain integer that owns
// nothing. A string field would need a destructor that drops it, as Close does for the alert. No
// code here gives the handle a starting value either.
REALclassDefinition gMenuClass = ClassRecord("MenuZRK", sizeof(MenuFields), kMenuProperties, kMenuMethods)
                                     .Constructor(FN(Nothing))
                                     .Destructor(FN(Nothing));

// ---- MenuBarZRK ----

const REALmethodDefinition kMenuBarMethods[] = {
    {FN(NoObject), nullptr, "Item(index as integer) as MenuZRK", 0},
    {FN(AlwaysTrue), FN(Nothing), "MenuBarVisible as boolean", 0},
    {FN(AlwaysFalse), FN(Nothing), "PreferencesMenuEnabled as boolean", 0},
    {FN(NoString), FN(Nothing), "PreferencesMenuText as string", 0},
    {FN(NoString), FN(Nothing), "PreferencesMenuCommandKey as string", 0},
    {FN(Zero), FN(Nothing), "PreferencesMenuIconResID as Integer", 0},
    {FN(AlwaysTrue), FN(Nothing), "PreferencesMenuVisible as Boolean", 0},
    {FN(AlwaysTrue), FN(Nothing), "PreferencesMenuSeparatorVisible as Boolean", 0},
    {FN(AlwaysTrue), FN(Nothing), "QuitMenuSeparatorVisible as boolean", 0},
    {FN(NoString), FN(Nothing), "QuitMenuText as string", 0},
    {FN(NoString), FN(Nothing), "QuitMenuCommandKey as string", 0},
    {FN(Zero), FN(Nothing), "QuitMenuIconResID as Integer", 0},
    {FN(AlwaysTrue), FN(Nothing), "QuitMenuVisible as Boolean", 0},
    {FN(NoString), FN(Nothing), "HideMenuText as string", 0},
    {FN(NoString), FN(Nothing), "HideOthersMenuText as string", 0},
    {FN(NoString), FN(Nothing), "ShowAllMenuText as string", 0},
    {FN(Nothing), nullptr, "CreateStandardWindowMenu", 0},
    {FN(Nothing), nullptr, "Close", 0},
};

// Nothing is kept for a menu bar, so its instances carry no data.
REALclassDefinition gMenuBarClass =
    ClassRecord("MenuBarZRK", 0, nullptr, kMenuBarMethods).Constructor(FN(Nothing)).Destructor(FN(Nothing));

// ---- Extensions of PopupMenu and application ----

const REALmethodDefinition kPopupMenuMethods[] = {
    {FN(NoObject), nullptr, "MenuZRK as MenuZRK", 0},
};

// An extension adds methods to a class that already exists, so the record has only that class's
// name and the method table: no instance size, properties, constructor or destructor.
REALclassDefinition gPopupMenuExtension = ExtensionRecord("PopupMenu", kPopupMenuMethods);

// Unlike the PopupMenu method, this one has a setter, so a script may assign a menu. The
// assignment goes to Nothing and is not kept: a later read still gets the NoObject answer.
const REALmethodDefinition kApplicationMethods[] = {
    {FN(NoObject), FN(Nothing), "DockTileMenuZRK as MenuZRK", 0},
};

// A record names a single class, so application needs its own beside the one for PopupMenu.
REALclassDefinition gApplicationExtension = ExtensionRecord("application", kApplicationMethods);

}  // namespace

// The records are private to this file, so RegisterLibrary reaches them through this function and
// the next. MenuZRK goes first: the Item method of MenuBarZRK is declared to return it, and this
// order registers the class before the record that names it.
void RegisterMenuClasses() {
    PluginRegisterClass(&gMenuClass);
    PluginRegisterClass(&gMenuBarClass);
}

// RegisterLibrary calls this after RegisterMenuClasses, so MenuZRK, the declared result of both
// extension methods, is registered by then. These records go through the extension call and not
// PluginRegisterClass, since they add to classes that this library does not define.
void RegisterMenuExtensions() {
    PluginRegisterClassExtension(&gPopupMenuExtension);
    PluginRegisterClassExtension(&gApplicationExtension);
}
