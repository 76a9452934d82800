// Text encodings as scripts use them: the Encodings module's TextEncoding objects, a String's
// Encoding, DefineEncoding and ConvertEncoding. The encoding is the word the host's strings carry;
// conversions are the emulator's own (host/encoding), so that a script's converted text is byte
// for byte what a plug-in's REALConvertString gives.
#include "library/ownclasses.h"

#include "encoding.h"
#include "host.h"

#include <cstring>

namespace zrk::script {

namespace {

struct EncodingState : OwnState {
    explicit EncodingState(uint32_t c) : code(c) {}
    uint32_t code;
};

// The encodings the emulator converts between, by their names in the Encodings module.
struct Named {
    const char *module, *internet;
    uint32_t code;
};
const Named kEncodings[] = {
    {"UTF8", "UTF-8", kEncodingUTF8},
    {"UTF16", "UTF-16", kEncodingUTF16},
    {"ASCII", "US-ASCII", kEncodingASCII},
    {"WindowsLatin1", "windows-1252", kEncodingWindowsLatin1},
    {"WindowsANSI", "windows-1252", kEncodingWindowsLatin1},
    {"MacRoman", "macintosh", kEncodingMacRoman},
};

const char *InternetNameOf(uint32_t code) {
    for (const Named &n : kEncodings)
        if (n.code == code) return n.internet;
    return "";
}

Value Made(HostCall &c, uint32_t code) {
    return NewOwn(c, OwnClass("TextEncoding"), std::make_unique<EncodingState>(code));
}

uint32_t Code(HostCall &c) { return State<EncodingState>(c).code; }
Value InternetName(HostCall &c) {
    const char *name = InternetNameOf(Code(c));
    return c.NewString(name, std::strlen(name), kEncodingUTF8);
}
// The host's encoding word is base | variant << 16 | format << 26.
Value BaseCode(HostCall &c) { return Value::Integer(int32_t(Code(c) & 0xFFFF)); }
Value Variant(HostCall &c) { return Value::Integer(int32_t((Code(c) >> 16) & 0x3FF)); }
Value Format(HostCall &c) { return Value::Integer(int32_t(Code(c) >> 26)); }
Value WholeCode(HostCall &c) { return Value::Integer(int32_t(Code(c))); }
Value Equals(HostCall &c) {
    uint32_t other;
    return Value::Boolean(EncodingOf(c.Arg(0), other) && other == Code(c));
}

// An argument that must be a TextEncoding, or Nil (no encoding: the bytes as they are).
uint32_t EncodingArg(HostCall &c, size_t i) {
    uint32_t code;
    if (c.Arg(i).kind == Kind::Nil) return kEncodingRaw;
    if (!EncodingOf(c.Arg(i), code))
        c.Fail(std::string(c.name) + " takes a TextEncoding, given " + c.binding.ClassName(c.Arg(i)));
    return code;
}

template <size_t I> Value Module(HostCall &c) { return Made(c, kEncodings[I].code); }

Value StringEncoding(HostCall &c) {
    uint32_t code = c.Text(0).Encoding();
    return code == kEncodingRaw ? Value() : Made(c, code);
}

Value DefineEncoding(HostCall &c) {
    const Value &s = c.Text(0);
    return c.NewString(s.Bytes(), s.Length(), EncodingArg(c, 1));
}

// Characters with no form in the target become "?", as the host's conversion writes them; bytes
// that are no text in their own encoding are an error, since no character can be made of them.
Value ConvertEncoding(HostCall &c) {
    const Value &s = c.Text(0);
    uint32_t to = EncodingArg(c, 1), from = s.Encoding();
    std::string in = s.Text(), out, utf8;
    if (from == kEncodingRaw || to == kEncodingRaw || ConvertText(in, from, to, out)) {
        const std::string &kept = from == kEncodingRaw || to == kEncodingRaw ? in : out;
        return c.NewString(kept.data(), kept.size(), to);
    }
    if (!ConvertText(in, from, kEncodingUTF8, utf8))
        c.Fail(std::string("ConvertEncoding: the String's bytes are not ") + InternetNameOf(from) + " text");
    std::string question, one;
    ConvertText("?", kEncodingUTF8, to, question);
    out.clear();
    for (size_t i = 0; i < utf8.size();) {
        char32_t cp;
        size_t n = UTF8SequenceAt(utf8, i, cp);
        out += ConvertText(utf8.substr(i, n), kEncodingUTF8, to, one) ? one : question;
        i += n;
    }
    return c.NewString(out.data(), out.size(), to);
}

}  // namespace

bool EncodingOf(const Value &v, uint32_t &code) {
    static const ClassInfo *const encoding = OwnClass("TextEncoding");  // found once: = of objects asks
    if (v.kind != Kind::Object || v.cls != encoding) return false;
    code = static_cast<EncodingState *>(StateOf(v.ref))->code;
    return true;
}

bool SameObject(const Value &a, const Value &b) {
    uint32_t x, y;
    if (EncodingOf(a, x) && EncodingOf(b, y)) return x == y;
    return a.Ptr() == b.Ptr();
}

std::vector<HostMember> EncodingMembers() {
    return {
        {"TextEncoding", "InternetName", 0, InternetName, nullptr, true},
        {"TextEncoding", "Base", 0, BaseCode, nullptr, true},
        {"TextEncoding", "Variant", 0, Variant, nullptr, true},
        {"TextEncoding", "Format", 0, Format, nullptr, true},
        {"TextEncoding", "Code", 0, WholeCode, nullptr, true},
        {"TextEncoding", "Equals", 1, Equals, nullptr, true},
        {"Encodings", "UTF8", 0, Module<0>, nullptr, true},
        {"Encodings", "UTF16", 0, Module<1>, nullptr, true},
        {"Encodings", "ASCII", 0, Module<2>, nullptr, true},
        {"Encodings", "WindowsLatin1", 0, Module<3>, nullptr, true},
        {"Encodings", "WindowsANSI", 0, Module<4>, nullptr, true},
        {"Encodings", "MacRoman", 0, Module<5>, nullptr, true},
    };
}

// Encodings of the host's module that the emulator does not convert: named as such, not as unknown.
bool LackedEncoding(const std::string &name) {
    static const char *const lacked[] = {
        "ISOLatin1",       "ISOLatin2",    "ISOLatin5",      "ISOLatin9",     "UTF16BE",
        "UTF16LE",         "UTF32",        "UTF32BE",        "UTF32LE",       "WindowsLatin2",
        "WindowsCyrillic", "WindowsGreek", "WindowsTurkish", "WindowsHebrew", "WindowsArabic",
        "WindowsBaltic",   "ShiftJIS",     "MacJapanese",    "DOSLatinUS",    "DOSLatin1",
        "KOI8_R",          "EUC_JP",       "EUC_KR",         "Big5",
    };
    for (const char *n : lacked)
        if (SameWord(name, n)) return true;
    return false;
}

const Builtin kStringEncoding = {"Encoding", 1, 1, StringEncoding, Base::Object};

const std::vector<Builtin> &OwnBuiltins() {
    static const std::vector<Builtin> rows = {
        {"DefineEncoding", 2, 2, DefineEncoding, Base::String},
        {"ConvertEncoding", 2, 2, ConvertEncoding, Base::String},
    };
    return rows;
}

}  // namespace zrk::script
