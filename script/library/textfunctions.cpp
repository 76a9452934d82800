// The host's text functions: fields, splitting and joining, replacing, comparing, trimming, letter
// case, numbers in other bases, arrays made of values, and reading a line of input. Each reads a
// String's bytes where they are and makes one new host string per String it gives.
#include "library/functions.h"

#include "values/array.h"
#include "encoding.h"
#include "host.h"

#include <cctype>
#include <cstring>
#include <iostream>
#include <new>
#include <utility>

namespace zrk::script {

namespace {

constexpr const char *kSpaces = " \t\r\n";  // what Trim, LTrim and RTrim take off

using Piece = std::pair<size_t, size_t>;  // [first byte, end) of a part of a string

// An ASCII letter in lower case; every other byte as it is.
unsigned char Folded(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }

}  // namespace

// Each place is tried only where its first byte is the first byte looked for (in either case).
size_t Search(const char *a, size_t n, const char *b, size_t m, size_t from, bool exact) {
    if (m == 0) return from <= n ? from : std::string::npos;
    unsigned char first = exact ? (unsigned char)b[0] : Folded((unsigned char)b[0]);
    unsigned char upper = first >= 'a' && first <= 'z' && !exact ? first - ('a' - 'A') : first;
    for (size_t i = from; i + m <= n; i++) {
        unsigned char c = (unsigned char)a[i];
        if (c != first && c != upper) continue;
        size_t k = 1;
        if (exact)
            k = std::memcmp(a + i + 1, b + 1, m - 1) == 0 ? m : 0;
        else
            while (k < m && Folded((unsigned char)a[i + k]) == Folded((unsigned char)b[k])) k++;
        if (k == m) return i;
    }
    return std::string::npos;
}

namespace {

// The fields of `s` between the separators: none in an empty string, the whole string when the
// separator is empty.
std::vector<Piece> Fields(const Value &s, const char *separator, size_t m, bool exact) {
    std::vector<Piece> fields;
    size_t n = s.Length(), from = 0;
    if (n == 0) return fields;
    for (size_t at; m && (at = Search(s.Bytes(), n, separator, m, from, exact)) != std::string::npos;
         from = at + m)
        fields.emplace_back(from, at);
    fields.emplace_back(from, n);
    return fields;
}

// Each character of a UTF-8 string (its lead byte tells its length), each byte of any other.
std::vector<Piece> Characters(const Value &s, bool bytes) {
    std::vector<Piece> pieces;
    const unsigned char *p = reinterpret_cast<const unsigned char *>(s.Bytes());
    size_t n = s.Length();
    bool utf8 = !bytes && s.Encoding() == kEncodingUTF8;
    for (size_t i = 0; i < n;) {
        size_t k = !utf8 || p[i] < 0xC0 ? 1 : p[i] >= 0xF0 ? 4 : p[i] >= 0xE0 ? 3 : 2;
        k = std::min(k, n - i);
        pieces.emplace_back(i, i + k);
        i += k;
    }
    return pieces;
}

// What `build` gives, or an error at the call when memory runs out on the way.
template <class F> Value Building(HostCall &c, F build) {
    try {
        return build();
    } catch (const std::bad_alloc &) {
        c.Fail(std::string("out of memory: no room for what ") + c.name + " gives");
    }
}

Value Part(HostCall &c, const Value &s, Piece p) {
    return c.NewString(s.Bytes() + p.first, p.second - p.first, s.Encoding());
}

Value SplitWith(HostCall &c, bool exact) {
    const Value &s = c.Text(0);
    const Value *delimiter = c.args.n > 1 ? &c.Text(1) : nullptr;
    return Building(c, [&] {
        std::vector<Piece> pieces = !delimiter ? Fields(s, " ", 1, exact)
                                    : delimiter->Length()
                                        ? Fields(s, delimiter->Bytes(), delimiter->Length(), exact)
                                        : Characters(s, exact);
        Value array = NewArray(TypeTag{Base::String}, 0, c.at);
        ArrayData &items = array.Items();
        items.Reserve(pieces.size());
        for (const Piece &p : pieces) items.Append(Part(c, s, p));
        return array;
    });
}

Value Replaced(HostCall &c, bool all, bool exact) {
    const Value &s = c.Text(0), &old = c.Text(1), &with = c.Text(2);
    size_t at = old.Length() ? Search(s, old, 0, exact) : std::string::npos;
    if (at == std::string::npos) return s;
    return Building(c, [&] {
        std::string out;
        size_t from = 0;
        for (; at != std::string::npos; at = all ? Search(s, old, from, exact) : std::string::npos) {
            out.append(s.Bytes() + from, at - from).append(with.Bytes(), with.Length());
            from = at + old.Length();
        }
        out.append(s.Bytes() + from, s.Length() - from);
        return c.NewString(out.data(), out.size(), s.Encoding());
    });
}

Value NthFieldWith(HostCall &c, bool exact) {
    const Value &s = c.Text(0), &separator = c.Text(1);
    int32_t n = c.Int(2);
    return Building(c, [&] {
        std::vector<Piece> fields = Fields(s, separator.Bytes(), separator.Length(), exact);
        if (n < 1 || size_t(n) > fields.size()) return c.NewString("", 0, s.Encoding());
        return Part(c, s, fields[size_t(n) - 1]);
    });
}

Value CountFieldsWith(HostCall &c, bool exact) {
    const Value &s = c.Text(0), &separator = c.Text(1);
    if (s.Length() == 0) return Value::Integer(0);
    int32_t n = 1;
    size_t m = separator.Length();
    for (size_t at = 0; m && (at = Search(s, separator, at, exact)) != std::string::npos; at += m) n++;
    return Value::Integer(n);
}

// The digits of the value's 32 bits in base 2 or 8, with no leading zeros.
Value Digits(HostCall &c, unsigned bits) {
    uint32_t v = uint32_t(c.Int(0));
    char text[40], *end = text + sizeof text, *p = end;
    do *--p = char('0' + (v & ((1u << bits) - 1)));
    while (v >>= bits);
    return c.NewString(p, size_t(end - p), kEncodingUTF8);
}

bool WordLetter(unsigned char ch) { return std::isalnum(ch) || ch == '\''; }

}  // namespace

// Split(s [, delimiter]): the parts of s between the delimiters (" " when none is given), each
// delimiter found without regard to letter case; an empty string has no parts, and an empty
// delimiter splits s into its characters.
Value Split(HostCall &c) { return SplitWith(c, false); }
Value SplitB(HostCall &c) { return SplitWith(c, true); }

// Join(a() [, delimiter]): the Strings of the array with the delimiter (" " when none is given)
// between them, in the first one's encoding.
Value Join(HostCall &c) {
    const Value &a = c.Arg(0);
    if (a.kind != Kind::Array || a.Items().element.base != Base::String)
        c.Fail("Join takes an array of String, given " + c.binding.ClassName(a));
    const Value *delimiter = c.args.n > 1 ? &c.Text(1) : nullptr;
    const ArrayData &items = a.Items();
    return Building(c, [&] {
        std::string out;
        for (size_t i = 0; i < items.Size(); i++) {
            if (i) delimiter ? out.append(delimiter->Bytes(), delimiter->Length()) : out.append(1, ' ');
            Value item = items.Get(i);
            out.append(item.Bytes(), item.Length());
        }
        uint32_t encoding = items.Empty() ? kEncodingUTF8 : items.Get(0).Encoding();
        return script::NewString(c.binding.host(), out, encoding, c.at);
    });
}

// Replace changes the first match, ReplaceAll every one, each found without regard to letter
// case; their B forms match bytes exactly. Nothing to find leaves the string as it is.
Value Replace(HostCall &c) { return Replaced(c, false, false); }
Value ReplaceAll(HostCall &c) { return Replaced(c, true, false); }
Value ReplaceB(HostCall &c) { return Replaced(c, false, true); }
Value ReplaceAllB(HostCall &c) { return Replaced(c, true, true); }

// NthField(s, separator, n): the nth field, counted from 1; "" for an n outside the fields.
Value NthField(HostCall &c) { return NthFieldWith(c, false); }
Value NthFieldB(HostCall &c) { return NthFieldWith(c, true); }
// CountFields(s, separator): one more than the separators in s; 0 for an empty s.
Value CountFields(HostCall &c) { return CountFieldsWith(c, false); }
Value CountFieldsB(HostCall &c) { return CountFieldsWith(c, true); }

// StrComp(a, b, mode): -1, 0 or 1 as a sorts before, with or after b; mode 0 compares bytes,
// mode 1 text without regard to letter case.
Value StrComp(HostCall &c) {
    const Value &a = c.Text(0), &b = c.Text(1);
    int32_t mode = c.Int(2);
    if (mode != 0 && mode != 1)
        c.Fail("StrComp compares in mode 0 (bytes) or 1 (text), given " + std::to_string(mode));
    size_t n = std::min(a.Length(), b.Length());
    for (size_t i = 0; i < n; i++) {
        int x = (unsigned char)a.Bytes()[i], y = (unsigned char)b.Bytes()[i];
        if (mode == 1) x = std::tolower(x), y = std::tolower(y);
        if (x != y) return Value::Integer(x < y ? -1 : 1);
    }
    return Value::Integer(a.Length() == b.Length() ? 0 : a.Length() < b.Length() ? -1 : 1);
}

// InStrB([start,] s, find): as InStr, bytes matched exactly.
Value InStrB(HostCall &c) {
    size_t first = c.args.n == 3 ? 1 : 0;
    int32_t start = c.args.n == 3 ? c.Int(0) : 1;
    if (start < 1) c.Fail("InStrB counts from 1, given " + std::to_string(start));
    const Value &s = c.Text(first), &find = c.Text(first + 1);
    size_t at = size_t(start - 1) > s.Length() ? std::string::npos : Search(s, find, size_t(start - 1), true);
    return Value::Integer(at == std::string::npos ? 0 : int32_t(at + 1));
}

Value LTrim(HostCall &c) {
    const Value &s = c.Text(0);
    size_t b = std::min(s.Text().find_first_not_of(kSpaces), s.Length());
    return b == 0 ? s : Part(c, s, {b, s.Length()});
}
Value RTrim(HostCall &c) {
    const Value &s = c.Text(0);
    size_t e = s.Text().find_last_not_of(kSpaces);
    size_t end = e == std::string::npos ? 0 : e + 1;
    return end == s.Length() ? s : Part(c, s, {0, end});
}

// Each word's first letter in upper case and its others in lower case; a word is a run of
// letters, digits and apostrophes ("o'neil" is one word). Letters beyond ASCII are left as they are.
Value Titlecase(HostCall &c) {
    std::string s = c.Text(0).Text();
    for (size_t i = 0; i < s.size(); i++) {
        unsigned char ch = (unsigned char)s[i];
        bool first = i == 0 || !WordLetter((unsigned char)s[i - 1]);
        s[i] = char(first ? std::toupper(ch) : std::tolower(ch));
    }
    return c.NewString(s.data(), s.size(), c.Text(0).Encoding());
}

// Oct and Bin write the 32 bits of an Integer, as Hex does: Oct(-1) is 37777777777.
Value Oct(HostCall &c) { return Digits(c, 3); }
Value Bin(HostCall &c) { return Digits(c, 1); }

// Array(a, b, ...): an array of the arguments, each converted to the elements' type, which the
// resolver decided from the arguments' types and the call gives in place of a receiver.
Value MakeArray(HostCall &c) {
    if (!c.self) c.Fail("Array: no type of the elements was decided for this call");
    const TypeTag &element = *static_cast<const TypeTag *>(c.self);
    return Building(c, [&] {
        Value array = NewArray(element, 0, c.at);
        ArrayData &items = array.Items();
        for (size_t i = 0; i < c.args.n; i++) {
            const Value &v = c.Arg(i);
            if (v.kind == Kind::Array) c.Fail("Array: an argument is an array, which no element holds");
            items.Append(element.IsScalar() ? ToScalar(v, element.base, c.at) : v);
        }
        return array;
    });
}

// Input: the next line of standard input without its line end; "" at the end of the input. What
// was printed before is written out first, so that a prompt shows.
Value Input(HostCall &c) {
    c.out.flush();
    std::istream &in = c.binding.input ? *c.binding.input : std::cin;
    std::string line;
    if (!std::getline(in, line)) line.clear();
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return script::NewString(c.binding.host(), line, kEncodingUTF8, c.at);
}

}  // namespace zrk::script
