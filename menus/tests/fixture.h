// What the menu classes and extensions register and answer, for the tests that check both.
#pragma once

#include <cstdint>
#include <vector>

namespace menus {

// What the record's function gives; WriteOnly records have no function at all.
enum class Get { Void, NilString, NilObject, Int, Bool, WriteOnly };
// What its setter takes after the arguments; NoSet records are plain methods.
enum class Set { NoSet, Int, Bool, String, Object };
// The declared parameters, as the host passes them.
enum class Args { None, Index, Text, TextIndex, IdText };

// One method or property accessor, with the answer expected from it. The row {"MenuFontSize as
// integer", Get::Int, -1, Set::Int, Args::None} reads: the function takes just the instance and
// returns -1, the setter takes the instance and an integer, and the function still returns -1
// afterwards.
struct MenuRow {
    // The whole text is the lookup key that menus_test.cpp passes to the host, parameters and
    // result type included, so it has to follow the registered spelling, down to "Boolean" in some
    // rows and "boolean" in others.
    const char *declaration;
    // Chooses how the result is judged. A Void function is still called, but its result is
    // ignored; a WriteOnly row is not called for reading at all.
    Get get;
    // For Bool rows it also decides what the setter is given: the opposite, so a row with 1 is
    // assigned 0. Rows of the other kinds leave it at 0, and nothing reads it there.
    int32_t value;  // Int and Bool results
    // Any kind other than NoSet means that the record has a setter, which gets called with a new
    // value of this kind as its last word.
    Set set;
    // Decides which words go between the instance and the new value. The function and the setter
    // of one record take the same ones.
    Args args;
};

// A class, or a set of methods added to an existing class, with the facts of its registration
// beside the rows of its methods.
struct MenuClassRow {
    // Used both to look up the methods and to make the instance they are called on, for extended
    // classes as well.
    const char *name;
    // True sends the lookup to the host's extension methods instead of the class's own.
    bool extension;
    // Bytes of instance data. Only MenuZRK has some, 4, which is the size of one integer such as
    // its Handle property; an extension adds none.
    uint32_t dataSize;
    // True for the two classes and false for the two extensions, which add methods to a class but
    // do not create its objects.
    bool constructor;
    // True where destroying the object runs the same function as its Close method, so both classes
    // marked here also list a Close row.
    bool destructorIsClose;
    // Tests walk these in order. Close stands last in both classes that have it, so a second pass
    // over the rows calls every method on an object that was already closed.
    std::vector<MenuRow> methods;
};

// In registration order, after StandardAlertZRK.
inline const std::vector<MenuClassRow> &MenuClasses() {
    // Built on the first call and kept until the program ends. As the function is inline, every
    // source file that includes this header shares the one table. The braces fill the fields by
    // position, so a new or moved field in MenuRow or MenuClassRow means changing each row here. A
    // changed answer in the plugin, such as another default for MenuFontSize, needs the matching
    // value here, or the check before and the check after the assignment both fail.
    static const std::vector<MenuClassRow> rows = {
        {"MenuZRK",
         false,
         4,
         true,
         true,
         {
             {"SubMenu(index as integer) as MenuZRK", Get::NilObject, 0, Set::Object, Args::Index},
             {"MenuTitleCFString as object", Get::NilObject, 0, Set::Object, Args::None},
             {"MenuTitle as string", Get::NilString, 0, Set::String, Args::None},
             {"MenuIconHandle as integer", Get::Int, 0, Set::Int, Args::None},
             {"FontName(index as integer) as string", Get::NilString, 0, Set::String, Args::Index},
             {"Count as integer", Get::Int, 0, Set::NoSet, Args::None},
             {"TextEncoding(index as integer) as integer", Get::Int, 0, Set::Int, Args::Index},
             {"Bold(index as integer) as boolean", Get::Bool, 0, Set::Bool, Args::Index},
             {"Italic(index as integer) as boolean", Get::Bool, 0, Set::Bool, Args::Index},
             {"Underline(index as integer) as boolean", Get::Bool, 0, Set::Bool, Args::Index},
             {"Outline(index as integer) as boolean", Get::Bool, 0, Set::Bool, Args::Index},
             {"Shadow(index as integer) as boolean", Get::Bool, 0, Set::Bool, Args::Index},
             {"Condense(index as integer) as boolean", Get::Bool, 0, Set::Bool, Args::Index},
             {"Extend(index as integer) as boolean", Get::Bool, 0, Set::Bool, Args::Index},
             {"Mark(index as integer) as integer", Get::Int, 0, Set::Int, Args::Index},
             {"CommandID(index as integer) as integer", Get::Int, 0, Set::Int, Args::Index},
             {"IconResID(index as integer) as integer", Get::Int, 0, Set::Int, Args::Index},
             {"CommandKey(index as integer) as string", Get::NilString, 0, Set::String, Args::Index},
             {"Text(index as integer) as string", Get::NilString, 0, Set::String, Args::Index},
             {"AppendItems(description as string)", Get::Void, 0, Set::NoSet, Args::Text},
             {"InsertItems(description as string,afteritem as integer)", Get::Void, 0, Set::NoSet,
              Args::TextIndex},
             {"AppendItem(description as string)", Get::Void, 0, Set::NoSet, Args::Text},
             {"InsertItem(description as string,afteritem as integer)", Get::Void, 0, Set::NoSet,
              Args::TextIndex},
             {"DeleteItem(index as integer)", Get::Void, 0, Set::NoSet, Args::Index},
             {"MenuFont as string", Get::NilString, 0, Set::String, Args::None},
             {"MenuFontSize as integer", Get::Int, -1, Set::Int, Args::None},
             {"DisposeMenu", Get::Void, 0, Set::NoSet, Args::None},
             {"Enabled(index as integer) as boolean", Get::Bool, 0, Set::Bool, Args::Index},
             {"IconEnabled(index as integer) as boolean", Get::Bool, 0, Set::Bool, Args::Index},
             {"NewMenu(id as integer, name as string) as boolean", Get::Bool, 0, Set::NoSet, Args::IdText},
             {"IconSelector(index as integer) as string", Get::WriteOnly, 0, Set::String, Args::Index},
             {"IconRefHandle(index as integer) as integer", Get::WriteOnly, 0, Set::Int, Args::Index},
             {"IconCGImageHandle(index as integer) as integer", Get::WriteOnly, 0, Set::Int, Args::Index},
             {"IconCFStringHandle(index as integer) as integer", Get::WriteOnly, 0, Set::Int, Args::Index},
             {"Close", Get::Void, 0, Set::NoSet, Args::None},
         }},
        {"MenuBarZRK",
         false,
         0,
         true,
         true,
         {
             {"Item(index as integer) as MenuZRK", Get::NilObject, 0, Set::NoSet, Args::Index},
             {"MenuBarVisible as boolean", Get::Bool, 1, Set::Bool, Args::None},
             {"PreferencesMenuEnabled as boolean", Get::Bool, 0, Set::Bool, Args::None},
             {"PreferencesMenuText as string", Get::NilString, 0, Set::String, Args::None},
             {"PreferencesMenuCommandKey as string", Get::NilString, 0, Set::String, Args::None},
             {"PreferencesMenuIconResID as Integer", Get::Int, 0, Set::Int, Args::None},
             {"PreferencesMenuVisible as Boolean", Get::Bool, 1, Set::Bool, Args::None},
             {"PreferencesMenuSeparatorVisible as Boolean", Get::Bool, 1, Set::Bool, Args::None},
             {"QuitMenuSeparatorVisible as boolean", Get::Bool, 1, Set::Bool, Args::None},
             {"QuitMenuText as string", Get::NilString, 0, Set::String, Args::None},
             {"QuitMenuCommandKey as string", Get::NilString, 0, Set::String, Args::None},
             {"QuitMenuIconResID as Integer", Get::Int, 0, Set::Int, Args::None},
             {"QuitMenuVisible as Boolean", Get::Bool, 1, Set::Bool, Args::None},
             {"HideMenuText as string", Get::NilString, 0, Set::String, Args::None},
             {"HideOthersMenuText as string", Get::NilString, 0, Set::String, Args::None},
             {"ShowAllMenuText as string", Get::NilString, 0, Set::String, Args::None},
             {"CreateStandardWindowMenu", Get::Void, 0, Set::NoSet, Args::None},
             {"Close", Get::Void, 0, Set::NoSet, Args::None},
         }},
        {"PopupMenu",
         true,
         0,
         false,
         false,
         {
             {"MenuZRK as MenuZRK", Get::NilObject, 0, Set::NoSet, Args::None},
         }},
        {"application",
         true,
         0,
         false,
         false,
         {
             {"DockTileMenuZRK as MenuZRK", Get::NilObject, 0, Set::Object, Args::None},
         }},
    };
    // Handed out by const reference: callers loop over the shared table without copying it and
    // cannot change it for one another.
    return rows;
}

}  // namespace menus
