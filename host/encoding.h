// Text conversions between the encodings the plug-ins use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace zrk {
// Converts bytes from one encoding value to another; false where the source bytes are not valid
// in their encoding, a character has no form in the target, or an encoding is unknown.
bool ConvertText(const std::string &in, uint32_t from, uint32_t to, std::string &out);
// The length of the valid UTF-8 sequence that starts at s[i] (i < s.size()) and its code point in
// cp; 0 when none starts there (stray continuation byte, overlong form, surrogate, beyond
// U+10FFFF, cut short).
size_t UTF8SequenceAt(const std::string &s, size_t i, char32_t &cp);
// Appends the UTF-8 form of one code point.
void EncodeUTF8(char32_t cp, std::string &out);
}  // namespace zrk
