// What the font classes register and what each method answers, for the tests that check both.
#pragma once

#include <cstdint>
#include <vector>

namespace fonts {

// Holds the expected shape of the font classes as plain data, so that the registration test and
// the behaviour test work from one description. Each class row nests its property and method rows.
// The registration test turns them into expected records, while the behaviour test uses the same
// declaration text to call the methods and the answer to judge them.
enum class Answer { Nothing, Nil, Zero };

struct MethodRow {
    const char *declaration;
    Answer answer;
};

struct PropertyRow {
    const char *name;
    const char *type;
    // Byte position inside the instance data block, compared with the registered record.
    uint32_t offset;
};

struct ClassRow {
    const char *name;
    // Covers the last field: in FontZRK, Style starts at 40 and takes 4 bytes, giving 44, which is
    // also 11 properties of one word each.
    uint32_t dataSize;
    bool constructor;
    // When true, the methods must include one declared exactly "Close", as the registration test
    // looks it up by that text.
    bool destructorIsClose;
    std::vector<PropertyRow> properties;
    std::vector<MethodRow> methods;
};

// In registration order. Booleans of FontZRK take a word each.
inline const std::vector<ClassRow> &FontClasses() {
    // Built on the first call and shared afterwards, so references to its rows stay valid between
    // uses. The order matters: rows are matched with registrations by index.
    static const std::vector<ClassRow> rows = {
        {"FontZRK",
         44,
         false,
         false,
         {{"Size", "Integer", 0},
          {"File", "Folderitem", 4},
          {"Bold", "Boolean", 8},
          {"Italic", "Boolean", 12},
          {"Underline", "Boolean", 16},
          {"Outline", "Boolean", 20},
          {"Shadow", "Boolean", 24},
          {"Condense", "Boolean", 28},
          {"Extend", "Boolean", 32},
          {"Format", "String", 36},
          {"Style", "Integer", 40}},
         {{"GenerationCount as integer", Answer::Zero}}},
        {"FontFamilyFontIteratorZRK",
         0,
         false,
         true,
         {},
         {{"Close", Answer::Nothing}, {"Reset", Answer::Nothing}, {"NextFont as FontZRK", Answer::Nil}}},
        {"FontFamilyZRK",
         0,
         false,
         true,
         {},
         {{"Close", Answer::Nothing},
          {"Fonts as FontFamilyFontIteratorZRK", Answer::Nil},
          {"Name as string", Answer::Nil},
          {"Encoding as integer", Answer::Zero},
          {"GenerationCount as integer", Answer::Zero}}},
        {"FontFamilyIteratorZRK",
         0,
         true,
         true,
         {},
         {{"Close", Answer::Nothing},
          {"Reset", Answer::Nothing},
          {"NextFontFamily as FontFamilyZRK", Answer::Nil}}},
    };
    return rows;
}

const char kActivate[] = "FontActivateZRK(OnlyLocal as boolean) as integer";
const char kDeactivate[] = "FontDeactivateZRK(OnlyLocal as boolean) as integer";
const char kGenerationCount[] = "FontGenerationCountZRK as integer";
const char kGetFontFamily[] = "GetFontFamilyZRK(name as string) as FontFamilyZRK";

}  // namespace fonts
