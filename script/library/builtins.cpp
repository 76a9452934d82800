// The host's own functions that scripts use, as plain stand-ins: text, numbers, time, folder
// items, memory blocks, pictures and the dialogs. Each is one short function, listed in one table.
// Text functions read a String's bytes straight from its host record and make one new host
// string for their result.
#include "library/builtins.h"

#include "library/functions.h"
#include "library/ownclasses.h"
#include "values/array.h"
#include "declaration.h"
#include "encoding.h"
#include "host.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace zrk::script {

namespace {

// Reads the start of the text as UTF-8, whatever encoding the string is marked with; an empty text
// gives 0.
uint32_t FirstCodePoint(const Value &s) {
    const unsigned char *p = reinterpret_cast<const unsigned char *>(s.Bytes());
    size_t n = s.Length();
    if (n == 0) return 0;
    // The first byte tells how many bytes follow it: from 0xC0 one, from 0xE0 two, from 0xF0
    // three. A byte below 0xC0 stands alone.
    int extra = p[0] >= 0xF0 ? 3 : p[0] >= 0xE0 ? 2 : p[0] >= 0xC0 ? 1 : 0;
    // A sequence that the end of the text cuts short gives its first byte as it is, so the loop
    // below never reads past the text.
    if (extra == 0 || size_t(extra) >= n) return p[0];
    // The mask keeps the payload bits of the first byte (0x1F, 0x0F or 0x07 for one, two or three
    // more bytes), and each later byte adds six. The bytes C3 A9 give 3, then 3 * 64 + 0x29 = 233.
    uint32_t c = p[0] & (0x3Fu >> extra);
    for (int i = 1; i <= extra; i++) c = (c << 6) | (p[i] & 0x3F);
    return c;
}

// Left, Mid and Right count bytes; lengths below 0 or beyond the text are cut to fit.
Value Cut(HostCall &c, const Value &s, int64_t start, int64_t length) {
    // The sums are in 64 bits, so a script's lowest or highest Integer cannot wrap them.
    int64_t size = int64_t(s.Length());
    // A start before the text moves to its first byte, and the length is not shortened for it.
    start = std::max<int64_t>(start, 0);
    // An empty result is still a new string that keeps the encoding of the text it was cut from.
    if (start >= size || length <= 0) return c.NewString("", 0, s.Encoding());
    return c.NewString(s.Bytes() + start, size_t(std::min(length, size - start)), s.Encoding());
}

Value Str(HostCall &c) {
    const Value &v = c.Arg(0);
    // This relies on the order of Kind: Object and the kinds declared after it are refused here,
    // as is Nil, so TextOf below gets only kinds that it has a text for.
    if (v.kind == Kind::Nil || v.kind >= Kind::Object) c.Fail("Str takes a number, a Boolean or a String");
    // A String comes back unchanged, with its own encoding; the other results are marked UTF-8.
    if (v.kind == Kind::String) return v;
    // The longest Integer, -2147483648, takes 11 characters. This path makes no std::string on the
    // way.
    char digits[16];
    if (v.kind == Kind::Integer) return c.NewString(digits, IntegerText(v.i, digits), kEncodingUTF8);
    std::string text = TextOf(v);
    return c.NewString(text.data(), text.size(), kEncodingUTF8);
}
// The length of the decimal number `s` starts with: a sign, digits with at most one point, and
// an exponent; 0 when it starts with none.
size_t DecimalLength(const char *s) {
    size_t k = *s == '+' || *s == '-' ? 1 : 0, digits = 0;
    for (; std::isdigit((unsigned char)s[k]); k++) digits++;
    if (s[k] == '.')
        for (k++; std::isdigit((unsigned char)s[k]); k++) digits++;
    // The digits on both sides of the point count together, so ".5" and "5." are numbers, while
    // "." and "-" are not.
    if (!digits) return 0;
    size_t e = k + 1 + (s[k + 1] == '+' || s[k + 1] == '-' ? 1 : 0);
    // An exponent belongs to the number only with a digit in it: "2e3x" gives 3, "2e" and "2e+"
    // give 1.
    if ((s[k] == 'e' || s[k] == 'E') && std::isdigit((unsigned char)s[e]))
        for (k = e; std::isdigit((unsigned char)s[k]);) k++;
    return k;
}

// &h, &o or &b digits (after the &) as the 32-bit Integer their low 32 bits make; 0 without any.
double RadixNumber(const char *s) {
    // The letter picks the base, in either case. Any other letter leaves the base 0, and the loop
    // then does not run at all.
    char kind = char(std::tolower((unsigned char)s[0]));
    unsigned base = kind == 'h' ? 16 : kind == 'o' ? 8 : kind == 'b' ? 2 : 0;
    uint32_t v = 0;
    for (const char *p = base ? s + 1 : s; base; p++) {
        int c = std::tolower((unsigned char)*p);
        // 99 is above every base, so a character that is no digit, the closing zero byte included,
        // ends the number just as a digit too large for the base does: "b102" is read as binary
        // 10, which is 2.
        unsigned digit = std::isdigit(c) ? unsigned(c - '0') : std::isxdigit(c) ? unsigned(c - 'a' + 10) : 99;
        if (digit >= base) break;
        // Unsigned arithmetic drops what overflows, which leaves the low 32 bits of a longer
        // number.
        v = v * base + digit;
    }
    // The top bit becomes the sign: "hFFFFFFFF" gives -1 and "h7FFFFFFF" gives 2147483647.
    return double(int32_t(v));
}

// The number the text starts with, after spaces and tabs, as the host's Val reads it: decimal,
// or &h, &o, &b digits, and also NaN and INF as Str writes them, so that Val reads back what Str
// wrote. The reading ends at the first character that is not part of the number, and a text that
// starts with none is 0: Val("12abc") is 12, Val("0x10") and Val("--5") are 0.
Value Val(HostCall &c) {
    std::string s = c.Text(0).Text();
    // A text of nothing but spaces and tabs finds npos, which min turns into the text's size: p
    // then stands on the closing zero byte and the result is 0.
    const char *p = s.c_str() + std::min(s.find_first_not_of(" \t"), s.size());
    if (*p == '&') return Value::Double(RadixNumber(p + 1));
    // strtod gets only the part that DecimalLength measured. Given the whole text it would apply
    // its own rules and read "0x10" as 16.
    if (size_t n = DecimalLength(p)) return Value::Double(std::strtod(std::string(p, n).c_str(), nullptr));
    // Three letters after an optional sign decide, so "Infinity" counts as INF. The sign matters
    // for INF alone.
    std::string word = LowerCase(std::string(p + (*p == '+' || *p == '-' ? 1 : 0)).substr(0, 3));
    if (word == "nan") return Value::Double(std::nan(""));
    if (word == "inf") return Value::Double(*p == '-' ? -HUGE_VAL : HUGE_VAL);
    return Value::Double(0);
}
// Counts bytes, not characters: an "é" in UTF-8 has length 2. That is why Len and LenB can share
// it.
Value Len(HostCall &c) { return Value::Integer(int32_t(c.Text(0).Length())); }
Value Left(HostCall &c) { return Cut(c, c.Text(0), 0, c.Int(1)); }
// The count is first held to the text's length, then turned into a start: Right("hello", 2) cuts 2
// bytes from offset 3. A count of 0 or less gives an empty string through Cut.
Value Right(HostCall &c) {
    const Value &s = c.Text(0);
    int64_t n = std::min<int64_t>(c.Int(1), int64_t(s.Length()));
    return Cut(c, s, int64_t(s.Length()) - std::max<int64_t>(n, 0), n);
}
// A start below 1 is an error, but one past the end gives an empty string. Without a count the
// whole length is asked for and Cut trims it to what is left: Mid("hello", 2) asks for 5 bytes
// from offset 1 and gets "ello".
Value Mid(HostCall &c) {
    const Value &s = c.Text(0);
    int32_t start = c.Int(1);
    if (start < 1) c.Fail("Mid counts from 1, given " + std::to_string(start));
    return Cut(c, s, int64_t(start) - 1, c.args.n > 2 ? c.Int(2) : int64_t(s.Length()));
}
// Makes the character's UTF-8 bytes, so one character may be several bytes long: Len(Chr(233)) is
// 2. ChrB is the one that makes a single byte.
Value Chr(HostCall &c) {
    int32_t code = c.Int(0);
    if (code < 0 || code > 0x10FFFF) c.Fail("Chr: no character " + std::to_string(code));
    std::string s;
    zrk::EncodeUTF8(char32_t(code), s);
    return c.NewString(s.data(), s.size(), kEncodingUTF8);
}
// The byte is marked with the raw encoding, since a byte above 127 is not a character of UTF-8 by
// itself.
Value ChrB(HostCall &c) {
    int32_t code = c.Int(0);
    if (code < 0 || code > 255) c.Fail("ChrB takes 0 to 255, given " + std::to_string(code));
    char byte = char(code);
    return c.NewString(&byte, 1, kEncodingRaw);
}
Value Asc(HostCall &c) { return Value::Integer(int32_t(FirstCodePoint(c.Text(0)))); }
// The unsigned cast keeps the result at 0 to 255; a plain char above 127 would come out negative.
// An empty text gives 0, the same as a text that starts with a zero byte.
Value AscB(HostCall &c) {
    const Value &s = c.Text(0);
    return Value::Integer(s.Length() ? (unsigned char)s.Bytes()[0] : 0);
}
// The bits of an Int64 or a UInt64 are 64, of every other number 32.
Value Hex(HostCall &c) {
    const Value &v = c.Arg(0);
    // The 32-bit cast comes before the widening to 64, so the upper half is zeros: Hex(-1) of an
    // Integer is FFFFFFFF, and only an Int64 of -1 gives sixteen digits.
    uint64_t bits = v.kind == Kind::Int64 || v.kind == Kind::UInt64 ? WholeBits(v) : uint32_t(c.Int(0));
    std::string text;
    // The digits are made from the lowest up, each put in front. The test comes after the first
    // digit, so that 0 gives "0" and not an empty text.
    do text.insert(text.begin(), "0123456789ABCDEF"[bits & 15]);
    while ((bits >>= 4) != 0);
    return c.NewString(text.data(), text.size(), kEncodingUTF8);
}
Value Format(HostCall &c) {
    std::string text = FormatPattern(c.Num(0), c.Text(1).Text());
    return c.NewString(text.data(), text.size(), kEncodingUTF8);
}
Value EndOfLine(HostCall &c) { return c.NewString("\r\n", 2, kEncodingUTF8); }
// Sixtieths of a second. The product needs 64 bits: in 32 it would overflow after about 20 hours
// of uptime. The result always fits an Integer, and starts again from 0 when GetTickCount wraps,
// after about 49.7 days.
Value Ticks(HostCall &) { return Value::Integer(int32_t(uint64_t(GetTickCount()) * 60 / 1000)); }
// The counter becomes a Double before it is multiplied, as a whole-number product with a million
// could overflow 64 bits.
Value Microseconds(HostCall &) {
    LARGE_INTEGER now, rate;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&rate);
    return Value::Double(double(now.QuadPart) * 1e6 / double(rate.QuadPart));
}
// With three arguments the start comes first and moves the two texts one place along; with two,
// the search starts at 1.
Value InStr(HostCall &c) {
    size_t first = c.args.n == 3 ? 1 : 0;
    int32_t start = c.args.n == 3 ? c.Int(0) : 1;
    if (start < 1) c.Fail("InStr counts from 1, given " + std::to_string(start));
    const Value &s = c.Text(first), &find = c.Text(first + 1);
    // Beyond one past the end there is nowhere to search, and Search is not asked. A start exactly
    // one past the end still reaches it, as offset Length.
    size_t at =
        size_t(start - 1) > s.Length() ? std::string::npos : Search(s, find, size_t(start - 1), false);
    // Offsets become positions counted from 1, which leaves 0 free to mean not found.
    return Value::Integer(at == std::string::npos ? 0 : int32_t(at + 1));
}
// Changes one byte at a time, so the length stays the same. The unsigned cast is required: the C
// functions accept only 0 to 255 and EOF, and a plain char above 127 could be negative.
Value Cased(HostCall &c, int (*change)(int)) {
    std::string s = c.Text(0).Text();
    for (char &ch : s) ch = char(change((unsigned char)ch));
    return c.NewString(s.data(), s.size(), c.Text(0).Encoding());
}
Value Uppercase(HostCall &c) {
    return Cased(c, [](int ch) { return std::toupper(ch); });
}
Value Lowercase(HostCall &c) {
    return Cased(c, [](int ch) { return std::tolower(ch); });
}
Value Trim(HostCall &c) {
    const Value &s = c.Text(0);
    std::string text = s.Text();
    size_t b = text.find_first_not_of(" \t\r\n"), e = text.find_last_not_of(" \t\r\n");
    // A text of blanks alone has no first or last other character, so it is answered apart, with
    // an empty string in the same encoding. Otherwise both ends are kept: for " ab " b is 1 and e
    // is 2, a length of 2.
    return b == std::string::npos ? Cut(c, s, 0, 0) : Cut(c, s, int64_t(b), int64_t(e - b + 1));
}
// Abs of an Integer is an Integer, but for the lowest one, -2147483648, whose magnitude no Integer
// holds: a negation would wrap back to it, so it is the Double 2147483648. Never below 0.
Value Abs(HostCall &c) {
    const Value &v = c.Arg(0);
    if (v.kind == Kind::Integer && v.i != INT32_MIN) return Value::Integer(v.i < 0 ? -v.i : v.i);
    return Value::Double(std::fabs(c.Num(0)));
}
// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
Value Round(HostCall &c) { return Value::Double(std::round(c.Num(0))); }
// The last index, not the count. The size is made signed before 1 is taken off, so an empty array
// gives -1.
Value UBound(HostCall &c) {
    if (c.Arg(0).kind != Kind::Array) c.Fail("UBound takes an array, given " + c.binding.ClassName(c.Arg(0)));
    return Value::Integer(int32_t(c.Arg(0).Items().Size()) - 1);
}

// MsgBox has no window to show here: its text becomes a line of output.
Value MsgBox(HostCall &c) {
    // The argument is not converted: a number must go through Str first.
    const Value &text = c.Arg(0);
    if (text.kind != Kind::String) c.Fail("MsgBox takes one String");
    // Written by length, so a zero byte inside the text does not cut the line short.
    c.out.write(text.Bytes(), std::streamsize(text.Length())) << '\n';
    // Flushed at once, so the line is out even if a later call into a plug-in brings the process
    // down.
    c.out.flush();
    return Value();
}

Value GetFolderItem(HostCall &c) {
    // Unlike the text functions, which refuse anything but a String, this converts its argument.
    // The encoding travels with the bytes, because FolderItem needs it to reach the host's path
    // encoding.
    Value path = ToScalar(c.Arg(0), Base::String, c.at);
    return c.binding.FolderItem(path.Text(), path.Encoding(), c.name, c.at);
}
// Dialogs never block here: they answer the folder the runner was given, or Cancel.
Value SelectFolder(HostCall &c) {
    // Cancel comes before the path: with both set, the answer is Nil.
    if (c.binding.selectCancel) return Value();
    // The conditional makes a temporary string in either case, and binding it to a const reference
    // keeps it alive to the end of the function.
    const std::string &path = c.binding.selectPath.empty() ? std::string(".") : c.binding.selectPath;
    return c.binding.FolderItem(path, kEncodingUTF8, c.name, c.at);
}
Value NewMemoryBlock(HostCall &c) {
    int n = c.Int(0);
    // A negative size answers Nil and is no error, so a script has to test the result.
    if (n < 0) return Value();
    return c.binding.Adopt(c.binding.host().NewMemoryBlock(n), Base::Object);  // Nil when there is no room
}
Value NewPicture(HostCall &c) {
    // The limits are checked before the host is asked. At the largest size, 16384 by 16384, the
    // pixel count is 268435456, which a 32-bit int still holds.
    int w = c.Int(0), h = c.Int(1);
    if (w <= 0 || h <= 0 || w > 16384 || h > 16384)
        c.Fail("NewPicture: a picture is 1 to 16384 pixels wide and high");
    return c.binding.Adopt(c.binding.host().NewPicture(w, h), Base::Object);
}

// Each entry gives a name, the fewest and the most arguments, the function and its result type.
// The functions above read their arguments by index, and only Mid and InStr look at how many came,
// so the bounds must agree with what a function reads. The first entry that matches a name wins. A
// name with a dot also needs its module in kBuiltinModules.
const Builtin kBuiltins[] = {
    {"Str", 1, 1, Str, Base::String, kOnNumber},
    {"CStr", 1, 1, Str, Base::String},
    {"Val", 1, 1, Val, Base::Double, kOnString},
    {"CDbl", 1, 1, Val, Base::Double},
    {"Len", 1, 1, Len, Base::Integer, kOnString},
    {"LenB", 1, 1, Len, Base::Integer, kOnString},
    {"Left", 2, 2, Left, Base::String, kOnString},
    {"LeftB", 2, 2, Left, Base::String, kOnString},
    {"Right", 2, 2, Right, Base::String, kOnString},
    {"RightB", 2, 2, Right, Base::String, kOnString},
    {"Mid", 2, 3, Mid, Base::String, kOnString},
    {"MidB", 2, 3, Mid, Base::String, kOnString},
    {"Chr", 1, 1, Chr, Base::String},
    {"ChrB", 1, 1, ChrB, Base::String},
    {"Asc", 1, 1, Asc, Base::Integer, kOnString},
    {"AscB", 1, 1, AscB, Base::Integer, kOnString},
    {"Hex", 1, 1, Hex, Base::String, kOnNumber},
    {"Format", 2, 2, Format, Base::String},
    {"EndOfLine", 0, 0, EndOfLine, Base::String},
    {"Ticks", 0, 0, Ticks, Base::Integer},
    {"Microseconds", 0, 0, Microseconds, Base::Double},
    {"InStr", 2, 3, InStr, Base::Integer, kOnString | kSelfSecond},
    {"Uppercase", 1, 1, Uppercase, Base::String, kOnString},
    {"Lowercase", 1, 1, Lowercase, Base::String, kOnString},
    {"Trim", 1, 1, Trim, Base::String, kOnString},
    {"Abs", 1, 1, Abs, Base::Variant},
    {"Round", 1, 1, Round, Base::Double},
    {"UBound", 1, 1, UBound, Base::Integer, kOnArray},
    {"MsgBox", 1, 1, MsgBox, Base::None},
    {"GetFolderItem", 1, 2, GetFolderItem, Base::Object},
    {"SelectFolder", 0, 2, SelectFolder, Base::Object},
    {"GetOpenFolderItem", 0, 2, SelectFolder, Base::Object},
    {"GetSaveFolderItem", 0, 2, SelectFolder, Base::Object},
    {"NewMemoryBlock", 1, 1, NewMemoryBlock, Base::Object},
    {"NewPicture", 3, 3, NewPicture, Base::Object},
    // Text (textfunctions.cpp).
    {"Split", 1, 2, Split, Base::String, kOnString, kBuiltinArray},
    {"SplitB", 1, 2, SplitB, Base::String, kOnString, kBuiltinArray},
    {"Join", 1, 2, Join, Base::String},
    {"Replace", 3, 3, Replace, Base::String, kOnString},
    {"ReplaceAll", 3, 3, ReplaceAll, Base::String, kOnString},
    {"ReplaceB", 3, 3, ReplaceB, Base::String, kOnString},
    {"ReplaceAllB", 3, 3, ReplaceAllB, Base::String, kOnString},
    {"NthField", 3, 3, NthField, Base::String, kOnString},
    {"NthFieldB", 3, 3, NthFieldB, Base::String, kOnString},
    {"CountFields", 2, 2, CountFields, Base::Integer, kOnString},
    {"CountFieldsB", 2, 2, CountFieldsB, Base::Integer, kOnString},
    {"StrComp", 3, 3, StrComp, Base::Integer},
    {"InStrB", 2, 3, InStrB, Base::Integer, kOnString},
    {"LTrim", 1, 1, LTrim, Base::String, kOnString},
    {"RTrim", 1, 1, RTrim, Base::String, kOnString},
    {"Titlecase", 1, 1, Titlecase, Base::String, kOnString},
    {"Oct", 1, 1, Oct, Base::String},
    {"Bin", 1, 1, Bin, Base::String},
    {"Array", 1, kMaxArgs, MakeArray, Base::Variant, 0, kBuiltinArray},
    {"Input", 0, 0, Input, Base::String},
    // Numbers (mathfunctions.cpp).
    {"Sqrt", 1, 1, Sqrt, Base::Double},
    {"Pow", 2, 2, Pow, Base::Double},
    {"Ceil", 1, 1, Ceil, Base::Double},
    {"Floor", 1, 1, Floor, Base::Double},
    {"Max", 2, kMaxArgs, Max, Base::Double},
    {"Min", 2, kMaxArgs, Min, Base::Double},
    {"Sin", 1, 1, Sin, Base::Double},
    {"Cos", 1, 1, Cos, Base::Double},
    {"Tan", 1, 1, Tan, Base::Double},
    {"ASin", 1, 1, ASin, Base::Double},
    {"ACos", 1, 1, ACos, Base::Double},
    {"ATan", 1, 1, ATan, Base::Double},
    {"ATan2", 2, 2, ATan2, Base::Double},
    {"Exp", 1, 1, Exp, Base::Double},
    {"Log", 1, 1, Log, Base::Double},
    {"Sign", 1, 1, Sign, Base::Integer},
    {"Rnd", 0, 0, Rnd, Base::Double},
    {"RGB", 3, 3, ColorRGB, Base::Color},
    {"HSV", 3, 3, ColorHSV, Base::Color},
    {"CMY", 3, 3, ColorCMY, Base::Color},
    {"BitwiseAnd", 2, 2, BitAnd, Base::Integer},
    {"BitwiseOr", 2, 2, BitOr, Base::Integer},
    {"BitwiseXor", 2, 2, BitXor, Base::Integer},
    {"Bitwise.BitAnd", 2, 2, BitAnd, Base::Integer},
    {"Bitwise.BitOr", 2, 2, BitOr, Base::Integer},
    {"Bitwise.BitXor", 2, 2, BitXor, Base::Integer},
    {"Bitwise.OnesComplement", 1, 1, OnesComplement, Base::Integer},
    {"Bitwise.ShiftLeft", 2, 3, ShiftLeft, Base::Integer},
    {"Bitwise.ShiftRight", 2, 3, ShiftRight, Base::Integer},
};

// The modules whose functions the table spells "Module.Function".
const char *const kBuiltinModules[] = {"Bitwise"};

}  // namespace

// Returns the argument itself, not a copy, so the reference is good only for the time of the call.
// Nothing is converted: Len(12) ends in the type mismatch.
const Value &HostCall::Text(size_t i) const {
    if (Arg(i).kind != Kind::String)
        Fail(std::string("type mismatch: expected String, got ") + KindName(Arg(i).kind));
    return Arg(i);
}

// The qualified name reaches the free function, which this member would otherwise hide. It adds
// the call's position, so an error points at the call in the script.
Value HostCall::NewString(const char *bytes, size_t n, uint32_t encoding) const {
    return script::NewString(binding.host(), bytes, n, encoding, at);
}

Value NewString(Host &host, const std::string &bytes, uint32_t encoding, Position at) {
    // A host string's length is a 32-bit word.
    REALstring s = bytes.size() < 0x7FFFFFF0u ? host.NewString(bytes, encoding) : nullptr;
    // A text over the limit and a host that has no room both leave s null, and so end in the same
    // error.
    if (!s)
        throw ScriptError{
            at, "out of memory: no room for a String of " + std::to_string(bytes.size()) + " bytes"};
    return Value::String(s);
}

// The bytes go straight into the host's string, through no copy of their own.
Value NewString(Host &host, const char *bytes, size_t n, uint32_t encoding, Position at) {
    REALstring s = n < 0x7FFFFFF0u ? host.NewString(bytes, n, encoding) : nullptr;
    if (!s) throw ScriptError{at, "out of memory: no room for a String of " + std::to_string(n) + " bytes"};
    return Value::String(s);
}

// The table above is searched before the runner's own functions, so it wins where both have a
// name. The result points into the tables, which therefore have to outlive the call; null means no
// such function.
const Builtin *FindBuiltin(const std::string &name) {
    for (const Builtin &b : kBuiltins)
        if (SameWord(name, b.name)) return &b;
    for (const Builtin &b : OwnBuiltins())
        if (SameWord(name, b.name)) return &b;
    return nullptr;
}

// Names for suggestions. The "Module.Function" entries are left out here; BuiltinModuleNames lists
// them by module.
std::vector<std::string> BuiltinNames() {
    std::vector<std::string> names;
    for (const Builtin &b : kBuiltins)
        if (!std::strchr(b.name, '.')) names.push_back(b.name);
    for (const Builtin &b : OwnBuiltins()) names.push_back(b.name);
    return names;
}

bool IsBuiltinModule(const std::string &name) {
    for (const char *module : kBuiltinModules)
        if (SameWord(name, module)) return true;
    return false;
}

std::vector<std::string> BuiltinModuleNames(const std::string &module) {
    std::vector<std::string> names;
    for (const Builtin &b : kBuiltins) {
        const char *dot = std::strchr(b.name, '.');
        // The text before the dot is compared and the text after it is listed: "Bitwise.BitAnd"
        // adds "BitAnd" for the module Bitwise, while "BitwiseAnd" has no dot and is passed over.
        // An unknown module gives an empty list.
        if (dot && SameWord(module, std::string(b.name, dot).c_str())) names.push_back(dot + 1);
    }
    return names;
}

std::string TextOf(const Value &v) {
    switch (v.kind) {
        case Kind::Integer: return std::to_string(v.i);
        // A UInt32 is read from the 64-bit field too, where values above 2147483647 stay positive.
        case Kind::Int64:
        case Kind::UInt32: return std::to_string(v.l);
        case Kind::UInt64: return std::to_string(v.u);
        case Kind::Double: return FormatNumber(v.d);
        case Kind::Boolean: return v.i ? "True" : "False";
        case Kind::Color: {
            char text[16];
            // Only the low 24 bits are shown, always as six digits: 0xFF00 becomes &c00FF00. The
            // cast matches the l in the format.
            std::snprintf(text, sizeof text, "&c%06lX", (unsigned long)(uint32_t(v.i) & 0xFFFFFF));
            return text;
        }
        case Kind::String: return v.Text();
        // Nil, objects and arrays have no text. Str refuses them before it gets here, but other
        // callers get an empty string and no error.
        default: return "";
    }
}

// Scores each candidate by its edit distance, the fewest letters to insert, remove or replace, and
// returns up to three of the closest. Both sides are lower-cased first, so a difference in case
// costs nothing.
std::vector<std::string> Nearest(const std::string &name, const std::vector<std::string> &names) {
    std::string a = LowerCase(name);
    std::vector<std::pair<size_t, std::string>> scored;
    for (const std::string &candidate : names) {
        std::string b = LowerCase(candidate);
        // One row of the distance table is enough: after round i, row[j] is the distance from the
        // first i letters of the name to the first j of the candidate. It starts as 0, 1, 2 and so
        // on, the cost of building the candidate from nothing.
        std::vector<size_t> row(b.size() + 1);
        for (size_t j = 0; j <= b.size(); j++) row[j] = j;
        for (size_t i = 1; i <= a.size(); i++) {
            size_t diagonal = row[0];
            row[0] = i;
            for (size_t j = 1; j <= b.size(); j++) {
                // The old value is saved before it is overwritten, since the next column needs it
                // as its diagonal.
                size_t up = row[j];
                // The cheapest of removing a letter, inserting one, or going on from the diagonal,
                // which is free when the letters agree.
                row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
                diagonal = up;
            }
        }
        // Two edits are allowed for names of up to 11 letters, and a quarter of the length from
        // there on: 3 for 12 letters.
        size_t limit = std::max<size_t>(2, a.size() / 4);
        if (row[b.size()] <= limit) scored.emplace_back(row[b.size()], candidate);
    }
    // Pairs sort by distance and then by name, so the order of the candidates passed in does not
    // affect the result.
    std::sort(scored.begin(), scored.end());
    std::vector<std::string> best;
    for (auto &s : scored)
        if (best.size() < 3 && std::find(best.begin(), best.end(), s.second) == best.end())
            best.push_back(s.second);
    return best;
}

std::string Unknown(const std::string &what, const std::string &name, const std::vector<std::string> &names) {
    std::vector<std::string> closest = Nearest(name, names);
    std::string text = "unknown " + what + " " + name;
    // The first name opens the bracket and the others follow a comma, as in "unknown function Lenn
    // (nearest: Len, LenB)". With nothing close enough there is no bracket to close.
    for (size_t i = 0; i < closest.size(); i++) text += (i ? ", " : " (nearest: ") + closest[i];
    return closest.empty() ? text : text + ")";
}

}  // namespace zrk::script
