// The host's own functions that scripts use, as plain stand-ins: text, numbers, time.
#include "convert.h"
#include "encoding.h"
#include "interpreter.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace zrk::script {

namespace {

[[noreturn]] void Fail(const std::string &what) { throw ScriptError{{0, 0}, what}; }

std::string Utf8(uint32_t c) {
    std::string s;
    zrk::EncodeUTF8(char32_t(c), s);
    return s;
}

uint32_t FirstCodePoint(const std::string &s) {
    if (s.empty()) return 0;
    unsigned char b = (unsigned char)s[0];
    int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
    if (extra == 0 || size_t(extra) >= s.size()) return b;
    uint32_t c = b & (0x3Fu >> extra);
    for (int i = 1; i <= extra; i++) c = (c << 6) | ((unsigned char)s[i] & 0x3F);
    return c;
}

// Left, Mid and Right count bytes; lengths below 0 or beyond the text are cut to fit.
std::string Cut(const std::string &s, long start, long length) {
    if (start < 0) start = 0;
    if (size_t(start) >= s.size() || length <= 0) return "";
    return s.substr(size_t(start), size_t(length));
}

struct Builtin {
    const char *name;
    size_t minArgs, maxArgs;
    Value (*run)(std::vector<Value> &a);
};

int32_t Int(const Value &v) { return ToScalar(v, "integer").i; }
double Num(const Value &v) { return ToScalar(v, "double").d; }
const std::string &Text(const Value &v) {
    if (v.kind != Kind::String) Fail(std::string("type mismatch: expected String, got ") + KindName(v.kind));
    return v.s;
}

Value Str(std::vector<Value> &a) {
    if (a[0].kind == Kind::Nil || a[0].kind == Kind::Object)
        Fail("Str takes a number, a Boolean or a String");
    return Value::String(TextOf(a[0]));
}
Value Val(std::vector<Value> &a) {
    std::string s = Text(a[0]);
    size_t i = s.find_first_not_of(" \t");
    if (i != std::string::npos && s[i] == '&' && i + 1 < s.size() &&
        std::tolower((unsigned char)s[i + 1]) == 'h')
        return Value::Double(double(int32_t(std::strtoul(s.c_str() + i + 2, nullptr, 16))));
    return Value::Double(std::strtod(s.c_str(), nullptr));
}
Value Len(std::vector<Value> &a) { return Value::Integer(int32_t(Text(a[0]).size())); }
Value Left(std::vector<Value> &a) { return Value::String(Cut(Text(a[0]), 0, Int(a[1]))); }
Value Right(std::vector<Value> &a) {
    const std::string &s = Text(a[0]);
    long n = std::min<long>(Int(a[1]), long(s.size()));
    return Value::String(n <= 0 ? "" : s.substr(s.size() - size_t(n)));
}
Value Mid(std::vector<Value> &a) {
    const std::string &s = Text(a[0]);
    long start = Int(a[1]);
    if (start < 1) Fail("Mid counts from 1, given " + std::to_string(start));
    return Value::String(Cut(s, start - 1, a.size() > 2 ? Int(a[2]) : long(s.size())));
}
Value Chr(std::vector<Value> &a) {
    int32_t c = Int(a[0]);
    if (c < 0 || c > 0x10FFFF) Fail("Chr: no character " + std::to_string(c));
    return Value::String(Utf8(uint32_t(c)));
}
Value ChrB(std::vector<Value> &a) {
    int32_t c = Int(a[0]);
    if (c < 0 || c > 255) Fail("ChrB takes 0 to 255, given " + std::to_string(c));
    return Value::String(std::string(1, char(c)));
}
Value Asc(std::vector<Value> &a) { return Value::Integer(int32_t(FirstCodePoint(Text(a[0])))); }
Value AscB(std::vector<Value> &a) {
    const std::string &s = Text(a[0]);
    return Value::Integer(s.empty() ? 0 : (unsigned char)s[0]);
}
Value Hex(std::vector<Value> &a) {
    char text[16];
    std::snprintf(text, sizeof text, "%lX", (unsigned long)uint32_t(Int(a[0])));
    return Value::String(text);
}
Value Format(std::vector<Value> &a) { return Value::String(FormatPattern(Num(a[0]), Text(a[1]))); }
Value EndOfLine(std::vector<Value> &) { return Value::String("\r\n"); }
Value Ticks(std::vector<Value> &) { return Value::Integer(int32_t(uint64_t(GetTickCount()) * 60 / 1000)); }
Value Microseconds(std::vector<Value> &) {
    LARGE_INTEGER now, rate;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&rate);
    return Value::Double(double(now.QuadPart) * 1e6 / double(rate.QuadPart));
}
Value InStr(std::vector<Value> &a) {
    size_t first = a.size() == 3 ? 1 : 0;
    long start = a.size() == 3 ? Int(a[0]) : 1;
    if (start < 1) Fail("InStr counts from 1, given " + std::to_string(start));
    std::string s = LowerCase(Text(a[first])), find = LowerCase(Text(a[first + 1]));
    size_t at = size_t(start - 1) > s.size() ? std::string::npos : s.find(find, size_t(start - 1));
    return Value::Integer(at == std::string::npos ? 0 : int32_t(at + 1));
}
Value Uppercase(std::vector<Value> &a) {
    std::string s = Text(a[0]);
    for (char &c : s) c = char(std::toupper((unsigned char)c));
    return Value::String(s);
}
Value Lowercase(std::vector<Value> &a) { return Value::String(LowerCase(Text(a[0]))); }
Value Trim(std::vector<Value> &a) {
    const std::string &s = Text(a[0]);
    size_t b = s.find_first_not_of(" \t\r\n"), e = s.find_last_not_of(" \t\r\n");
    return Value::String(b == std::string::npos ? "" : s.substr(b, e - b + 1));
}
Value Abs(std::vector<Value> &a) {
    if (a[0].kind == Kind::Integer)
        return Value::Integer(a[0].i < 0 ? int32_t(0u - uint32_t(a[0].i)) : a[0].i);
    return Value::Double(std::fabs(Num(a[0])));
}
Value Round(std::vector<Value> &a) { return Value::Double(std::round(Num(a[0]))); }

const Builtin kBuiltins[] = {
    {"Str", 1, 1, Str},
    {"CStr", 1, 1, Str},
    {"Val", 1, 1, Val},
    {"CDbl", 1, 1, Val},
    {"Len", 1, 1, Len},
    {"LenB", 1, 1, Len},
    {"Left", 2, 2, Left},
    {"LeftB", 2, 2, Left},
    {"Right", 2, 2, Right},
    {"RightB", 2, 2, Right},
    {"Mid", 2, 3, Mid},
    {"MidB", 2, 3, Mid},
    {"Chr", 1, 1, Chr},
    {"ChrB", 1, 1, ChrB},
    {"Asc", 1, 1, Asc},
    {"AscB", 1, 1, AscB},
    {"Hex", 1, 1, Hex},
    {"Format", 2, 2, Format},
    {"EndOfLine", 0, 0, EndOfLine},
    {"Ticks", 0, 0, Ticks},
    {"Microseconds", 0, 0, Microseconds},
    {"InStr", 2, 3, InStr},
    {"Uppercase", 1, 1, Uppercase},
    {"Lowercase", 1, 1, Lowercase},
    {"Trim", 1, 1, Trim},
    {"Abs", 1, 1, Abs},
    {"Round", 1, 1, Round},
};

}  // namespace

std::string TextOf(const Value &v) {
    switch (v.kind) {
        case Kind::Integer: return std::to_string(v.i);
        case Kind::Double: return FormatNumber(v.d);
        case Kind::Boolean: return v.i ? "True" : "False";
        case Kind::Color: {
            char text[16];
            std::snprintf(text, sizeof text, "&c%06lX", (unsigned long)(uint32_t(v.i) & 0xFFFFFF));
            return text;
        }
        case Kind::String: return v.s;
        default: return "";
    }
}

// "#,0", "0.00", "#,##0.0#", "0%": digits before the point (0 a digit always shown, a comma
// grouping by thousands), digits after it (0 always shown, # only when not zero).
std::string FormatPattern(double v, const std::string &pattern) {
    std::string p = pattern;
    size_t semi = p.find(';');
    bool negativeSection = false;
    if (semi != std::string::npos) {
        if (v < 0 && semi + 1 < p.size()) {
            p = p.substr(semi + 1, p.find(';', semi + 1) - semi - 1);
            v = -v;
            negativeSection = true;
        } else {
            p = p.substr(0, semi);
        }
    }
    if (p.find('%') != std::string::npos) v *= 100;
    size_t first = p.find_first_of("#0.,"), last = p.find_last_of("#0.,");
    if (first == std::string::npos) return p;
    std::string prefix = p.substr(0, first), suffix = p.substr(last + 1),
                number = p.substr(first, last - first + 1);
    size_t dot = number.find('.');
    std::string whole = number.substr(0, dot),
                fraction = dot == std::string::npos ? "" : number.substr(dot + 1);
    int minWhole = int(std::count(whole.begin(), whole.end(), '0'));
    bool group = whole.find(',') != std::string::npos;
    int maxFraction = int(std::count(fraction.begin(), fraction.end(), '0') +
                          std::count(fraction.begin(), fraction.end(), '#'));
    int minFraction = int(std::count(fraction.begin(), fraction.end(), '0'));
    char digits[400];
    std::snprintf(digits, sizeof digits, "%.*f", maxFraction, std::fabs(v));
    std::string text = digits, intPart = text.substr(0, text.find('.'));
    std::string fracPart = text.find('.') == std::string::npos ? "" : text.substr(text.find('.') + 1);
    while (int(fracPart.size()) > minFraction && !fracPart.empty() && fracPart.back() == '0')
        fracPart.pop_back();
    bool zero = intPart.find_first_not_of('0') == std::string::npos &&
                fracPart.find_first_not_of('0') == std::string::npos;
    intPart.erase(0, std::min(intPart.find_first_not_of('0'), intPart.size()));
    while (int(intPart.size()) < minWhole) intPart.insert(0, "0");
    if (group)
        for (int i = int(intPart.size()) - 3; i > 0; i -= 3) intPart.insert(size_t(i), ",");
    std::string out = (v < 0 && !zero && !negativeSection ? "-" : "") + prefix + intPart;
    if (!fracPart.empty()) out += "." + fracPart;
    return out + suffix;
}

bool CallPureBuiltin(const std::string &name, std::vector<Value> &args, Result &out, std::ostream &printOut) {
    // MsgBox has no window to show here: its text becomes a line of output.
    if (SameWord(name, "msgbox")) {
        if (args.size() != 1 || args[0].kind != Kind::String) Fail("MsgBox takes one String");
        printOut << args[0].s << '\n';
        printOut.flush();
        out.has = false;
        return true;
    }
    for (const Builtin &b : kBuiltins) {
        if (!SameWord(name, b.name)) continue;
        if (args.size() < b.minArgs || args.size() > b.maxArgs)
            Fail(std::string(b.name) + " takes " + std::to_string(b.minArgs) +
                 (b.maxArgs > b.minArgs ? " to " + std::to_string(b.maxArgs) : "") + " argument(s), given " +
                 std::to_string(args.size()));
        out.value = b.run(args);
        out.has = true;
        return true;
    }
    return false;
}

std::vector<std::string> PureBuiltinNames() {
    std::vector<std::string> names = {"MsgBox"};
    for (const Builtin &b : kBuiltins) names.push_back(b.name);
    return names;
}

std::vector<std::string> Nearest(const std::string &name, const std::vector<std::string> &names) {
    std::string a = LowerCase(name);
    std::vector<std::pair<size_t, std::string>> scored;
    for (const std::string &candidate : names) {
        std::string b = LowerCase(candidate);
        std::vector<size_t> row(b.size() + 1);
        for (size_t j = 0; j <= b.size(); j++) row[j] = j;
        for (size_t i = 1; i <= a.size(); i++) {
            size_t diagonal = row[0];
            row[0] = i;
            for (size_t j = 1; j <= b.size(); j++) {
                size_t up = row[j];
                row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
                diagonal = up;
            }
        }
        size_t limit = std::max<size_t>(2, a.size() / 4);
        if (row[b.size()] <= limit) scored.emplace_back(row[b.size()], candidate);
    }
    std::sort(scored.begin(), scored.end());
    std::vector<std::string> best;
    for (auto &s : scored)
        if (best.size() < 3 && std::find(best.begin(), best.end(), s.second) == best.end())
            best.push_back(s.second);
    return best;
}

}  // namespace zrk::script
