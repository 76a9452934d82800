// Text conversions between raw bytes, UTF-8, UTF-16, US-ASCII, Mac Roman and Windows Latin 1.
#include "encoding.h"

#include "hostinterface.h"

#include <vector>

namespace zrk {

size_t UTF8SequenceAt(const std::string &s, size_t i, char32_t &cp) {
    static const char32_t kLeast[4] = {0, 0x80, 0x800, 0x10000};
    unsigned char c = (unsigned char)s[i];
    int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
    if (extra < 0 || s.size() - i <= size_t(extra)) return 0;
    cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
    for (int k = 1; k <= extra; k++) {
        unsigned char cc = (unsigned char)s[i + k];
        if ((cc & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (cc & 0x3F);
    }
    if (cp < kLeast[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return size_t(extra) + 1;
}

namespace {

const char32_t kMacRoman[128] = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1, 0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5,
    0x00E7, 0x00E9, 0x00E8, 0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3, 0x00F2, 0x00F4,
    0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC, 0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6,
    0x00DF, 0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8, 0x221E, 0x00B1, 0x2264, 0x2265,
    0x00A5, 0x00B5, 0x2202, 0x2211, 0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8, 0x00BF,
    0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB, 0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5,
    0x0152, 0x0153, 0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA, 0x00FF, 0x0178, 0x2044,
    0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02, 0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1,
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4, 0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9,
    0x0131, 0x02C6, 0x02DC, 0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7,
};

// Windows code page 1252; its five unassigned bytes map to the C1 controls, as Windows does.
const char32_t kWindowsLatin1[128] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152,
    0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122,
    0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, 0x00A0, 0x00A1, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6,
    0x00A7, 0x00A8, 0x00A9, 0x00AA, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF, 0x00B0, 0x00B1, 0x00B2, 0x00B3,
    0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x00B9, 0x00BA, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00BF, 0x00C0,
    0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6, 0x00C7, 0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD,
    0x00CE, 0x00CF, 0x00D0, 0x00D1, 0x00D2, 0x00D3, 0x00D4, 0x00D5, 0x00D6, 0x00D7, 0x00D8, 0x00D9, 0x00DA,
    0x00DB, 0x00DC, 0x00DD, 0x00DE, 0x00DF, 0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7,
    0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF, 0x00F0, 0x00F1, 0x00F2, 0x00F3, 0x00F4,
    0x00F5, 0x00F6, 0x00F7, 0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x00FD, 0x00FE, 0x00FF,
};

bool DecodeUTF8(const std::string &in, std::u32string &out) {
    for (size_t i = 0, n = 0; i < in.size(); i += n) {
        char32_t cp = 0;
        n = UTF8SequenceAt(in, i, cp);
        if (!n) return false;
        out.push_back(cp);
    }
    return true;
}

bool DecodeUTF16(const std::string &in, std::u32string &out) {
    if (in.size() % 2) return false;
    for (size_t i = 0; i < in.size(); i += 2) {
        char32_t u = char32_t((unsigned char)in[i]) | (char32_t((unsigned char)in[i + 1]) << 8);
        if (u >= 0xD800 && u <= 0xDBFF) {
            if (i + 3 >= in.size()) return false;
            char32_t v = char32_t((unsigned char)in[i + 2]) | (char32_t((unsigned char)in[i + 3]) << 8);
            if (v < 0xDC00 || v > 0xDFFF) return false;
            u = 0x10000 + ((u - 0xD800) << 10) + (v - 0xDC00);
            i += 2;
        } else if (u >= 0xDC00 && u <= 0xDFFF) {
            return false;
        }
        out.push_back(u);
    }
    return true;
}

void EncodeUTF16Unit(char32_t u, std::string &out) {
    out += char(u & 0xFF);
    out += char((u >> 8) & 0xFF);
}

bool Decode(const std::string &in, uint32_t from, std::u32string &out) {
    switch (from) {
        case kEncodingUTF8: return DecodeUTF8(in, out);
        case kEncodingUTF16: return DecodeUTF16(in, out);
        case kEncodingASCII:
            for (unsigned char c : in) {
                if (c >= 0x80) return false;
                out.push_back(c);
            }
            return true;
        case kEncodingMacRoman:
        case kEncodingWindowsLatin1: {
            const char32_t *table = from == kEncodingMacRoman ? kMacRoman : kWindowsLatin1;
            for (unsigned char c : in) out.push_back(c < 0x80 ? char32_t(c) : table[c - 0x80]);
            return true;
        }
        default: return false;  // raw bytes have no characters to convert
    }
}

bool EncodeSingleByte(const std::u32string &in, const char32_t *table, std::string &out) {
    for (char32_t cp : in) {
        if (cp < 0x80) {
            out += char(cp);
            continue;
        }
        int found = -1;
        for (int i = 0; i < 128 && found < 0; i++)
            if (table && table[i] == cp) found = i;
        if (found < 0) return false;
        out += char(0x80 + found);
    }
    return true;
}

bool Encode(const std::u32string &in, uint32_t to, std::string &out) {
    switch (to) {
        case kEncodingUTF8:
            for (char32_t cp : in) EncodeUTF8(cp, out);
            return true;
        case kEncodingUTF16:
            for (char32_t cp : in) {
                if (cp >= 0x10000) {
                    EncodeUTF16Unit(0xD800 + ((cp - 0x10000) >> 10), out);
                    EncodeUTF16Unit(0xDC00 + ((cp - 0x10000) & 0x3FF), out);
                } else {
                    EncodeUTF16Unit(cp, out);
                }
            }
            return true;
        case kEncodingASCII: return EncodeSingleByte(in, nullptr, out);
        case kEncodingMacRoman: return EncodeSingleByte(in, kMacRoman, out);
        case kEncodingWindowsLatin1: return EncodeSingleByte(in, kWindowsLatin1, out);
        default: return false;
    }
}

}  // namespace

void EncodeUTF8(char32_t cp, std::string &out) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

bool ConvertText(const std::string &in, uint32_t from, uint32_t to, std::string &out) {
    out.clear();
    if (to == kEncodingRaw) {  // bytes kept as they are, only the tag changes
        out = in;
        return true;
    }
    std::u32string chars;
    return Decode(in, from, chars) && Encode(chars, to, out);
}

}  // namespace zrk
