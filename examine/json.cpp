// JSON strings from bytes of any encoding: UTF-8 where the bytes are UTF-8, \xNN where not.
#include "json.h"

#include "encoding.h"

#include <windows.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace zrk {
namespace {

void Escape(std::string &out, uint32_t unit) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "\\u%04x", unsigned(unit));
    out += buf;
}

void Character(std::string &out, uint32_t cp) {
    if (cp == '"' || cp == '\\') {
        out += '\\';
        out += char(cp);
    } else if (cp >= 0x20 && cp < 0x7F) {
        out += char(cp);
    } else if (cp < 0x10000) {
        Escape(out, cp);
    } else {
        // Above U+FFFF a surrogate pair is needed: U+1F600 leaves 0xF600, whose high bits give
        // D83D and low ten bits DE00.
        Escape(out, 0xD800 + ((cp - 0x10000) >> 10));
        Escape(out, 0xDC00 + ((cp - 0x10000) & 0x3FF));
    }
}

}  // namespace

std::string JsonString(const std::string &bytes) {
    std::string out = "\"";
    for (size_t i = 0; i < bytes.size();) {
        char32_t cp = 0;
        size_t n = UTF8SequenceAt(bytes, i, cp);
        if (!n) {
            char buf[8];
            // Two backslashes reach the JSON text, since \x is no JSON escape; a parser reads them
            // back as one.
            std::snprintf(buf, sizeof buf, "\\\\x%02X", unsigned((unsigned char)bytes[i]));
            out += buf;
            i++;
            continue;
        }
        Character(out, cp);
        i += n;
    }
    return out + "\"";
}

std::string JsonNumber(double value) {
    if (!std::isfinite(value)) return "null";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.15g", value);
    return buf;
}

std::string AnsiToUtf8(const std::string &text) {
    if (text.empty()) return text;
    int wide = MultiByteToWideChar(CP_ACP, 0, text.data(), int(text.size()), nullptr, 0);
    // When either conversion fails the text is returned unconverted, not lost.
    if (wide <= 0) return text;
    std::vector<wchar_t> w(static_cast<size_t>(wide));
    MultiByteToWideChar(CP_ACP, 0, text.data(), int(text.size()), w.data(), wide);
    int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), wide, nullptr, 0, nullptr, nullptr);
    if (n <= 0) return text;
    std::string out(size_t(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w.data(), wide, &out[0], n, nullptr, nullptr);
    return out;
}

}  // namespace zrk
