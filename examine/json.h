// JSON text for zrkhost's reports: strings that are valid JSON whatever bytes they hold.
#pragma once

#include <string>

namespace zrk {

// A quoted JSON string of `bytes`, read as UTF-8. The result is plain ASCII: every character
// outside it is written as \uXXXX (a pair for those above U+FFFF). A byte that is not part of
// valid UTF-8 becomes the four characters \xNN (two upper-case hex digits) in the string's
// value, written "\\xNN" in the JSON text.
std::string JsonString(const std::string &bytes);

// A number as JSON (null for NaN and infinities).
std::string JsonNumber(double value);

// Text in the system's ANSI code page (command-line arguments, paths) as UTF-8.
std::string AnsiToUtf8(const std::string &text);

}  // namespace zrk
