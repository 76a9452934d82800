// Menus, menu bars and their PopupMenu and application methods, and the registration order.
#include "rb.h"

#include "alert.h"

namespace {

// Arguments after the instance (an index, a new value, a description) are never looked at; the
// caller pops them (cdecl), so these serve every parameter list.
void Nothing(REALobject) {}
bool AlwaysTrue(REALobject) { return true; }
bool AlwaysFalse(REALobject) { return false; }
int32_t Zero(REALobject) { return 0; }
int32_t MinusOne(REALobject) { return -1; }
REALstring NoString(REALobject) { return nullptr; }
REALobject NoObject(REALobject) { return nullptr; }

#define COUNT(table) (sizeof(table) / sizeof((table)[0]))

// ---- MenuZRK ----

// Handle belongs to the script: stored by the host and never read here.
struct MenuFields {
    int32_t handle;
};

const REALproperty menuProperties[] = {
    {nullptr, "Handle", "Integer", 0, kStandardAccessor, kStandardAccessor, 0, {}},
};

const REALmethodDefinition menuMethods[] = {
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

REALclassDefinition menuClass = {
    kInterfaceVersion, "MenuZRK", nullptr, sizeof(MenuFields), 0, FN(Nothing), FN(Nothing),
    menuProperties, COUNT(menuProperties), menuMethods, COUNT(menuMethods), {}, 0, {}};

// ---- MenuBarZRK ----

const REALmethodDefinition menuBarMethods[] = {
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
REALclassDefinition menuBarClass = {
    kInterfaceVersion, "MenuBarZRK", nullptr, 0, 0, FN(Nothing), FN(Nothing),
    nullptr, 0, menuBarMethods, COUNT(menuBarMethods), {}, 0, {}};

// ---- Extensions of PopupMenu and application ----

const REALmethodDefinition popupMenuMethods[] = {
    {FN(NoObject), nullptr, "MenuZRK as MenuZRK", 0},
};

REALclassDefinition popupMenuExtension = {
    kInterfaceVersion, "PopupMenu", nullptr, 0, 0, nullptr, nullptr,
    nullptr, 0, popupMenuMethods, COUNT(popupMenuMethods), {}, 0, {}};

const REALmethodDefinition applicationMethods[] = {
    {FN(NoObject), FN(Nothing), "DockTileMenuZRK as MenuZRK", 0},
};

REALclassDefinition applicationExtension = {
    kInterfaceVersion, "application", nullptr, 0, 0, nullptr, nullptr,
    nullptr, 0, applicationMethods, COUNT(applicationMethods), {}, 0, {}};

}  // namespace

void RegisterLibrary() {
    RegisterStandardAlert();
    PluginRegisterClass(&menuClass);
    PluginRegisterClass(&menuBarClass);
    PluginRegisterClassExtension(&popupMenuExtension);
    PluginRegisterClassExtension(&applicationExtension);
}
