// Format, as the host's: a pattern of up to three sections (positive;negative;zero), each read
// into the parts it writes in order: literal text, the number laid out by its digit places, and
// the sign characters, which the number's own sign then never duplicates.
#include "library/builtins.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace zrk::script {

namespace {

// The section of the pattern the value takes: the second for a negative value, the third for
// zero, when the pattern has them and they are not empty; else the first.
std::string Section(const std::string &pattern, double v, bool &negativeSection) {
    std::vector<std::string> sections;
    size_t from = 0;
    for (size_t i = 0; i <= pattern.size(); i++) {
        if (i < pattern.size() && pattern[i] == '\\') {
            i++;  // an escaped ; is no separator
        } else if (i == pattern.size() || pattern[i] == ';') {
            sections.push_back(pattern.substr(from, i - from));
            from = i + 1;
        }
    }
    negativeSection = v < 0 && sections.size() > 1 && !sections[1].empty();
    if (negativeSection) return sections[1];
    if (v == 0 && sections.size() > 2 && !sections[2].empty()) return sections[2];
    return sections[0];
}

// The whole digits at least `minWhole` long, grouped by thousands when asked.
std::string Whole(std::string digits, int minWhole, bool group) {
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
    while (int(digits.size()) < minWhole) digits.insert(0, "0");
    if (group)
        for (int i = int(digits.size()) - 3; i > 0; i -= 3) digits.insert(size_t(i), ",");
    return digits;
}

// printf of one non-negative number with a precision, however many digits that makes.
std::string Printed(const char *format, int precision, double a) {
    int n = std::snprintf(nullptr, 0, format, precision, a);
    std::string text(size_t(std::max(n, 0)) + 1, '\0');
    std::snprintf(&text[0], text.size(), format, precision, a);
    text.resize(size_t(std::max(n, 0)));
    return text;
}

// The digits part of a pattern ("#,##0.0#"): how many whole digits it has (0 or #) and must show
// (0), whether it groups them, and how many fraction digits it must (0) and may (0 or #) show.
struct Digits {
    int wholePlaces = 0, minWhole = 0, minFraction = 0, maxFraction = 0;
    bool group = false;
};

Digits ReadDigits(const std::string &number) {
    size_t dot = number.find('.');
    std::string whole = number.substr(0, dot),
                fraction = dot == std::string::npos ? "" : number.substr(dot + 1);
    Digits d;
    d.minWhole = int(std::count(whole.begin(), whole.end(), '0'));
    d.wholePlaces = d.minWhole + int(std::count(whole.begin(), whole.end(), '#'));
    d.group = whole.find(',') != std::string::npos;
    d.minFraction = int(std::count(fraction.begin(), fraction.end(), '0'));
    d.maxFraction = d.minFraction + int(std::count(fraction.begin(), fraction.end(), '#'));
    return d;
}

// Digits as printf wrote them ("1234.500") laid out as the pattern asks; `zero` when none of
// them is other than 0.
std::string LaidOut(const std::string &text, const Digits &d, bool &zero) {
    size_t point = text.find('.');
    std::string whole = text.substr(0, point),
                fraction = point == std::string::npos ? "" : text.substr(point + 1);
    while (int(fraction.size()) > d.minFraction && !fraction.empty() && fraction.back() == '0')
        fraction.pop_back();
    zero = whole.find_first_not_of('0') == std::string::npos &&
           fraction.find_first_not_of('0') == std::string::npos;
    whole = Whole(whole, d.minWhole, d.group);
    return fraction.empty() ? whole : whole + "." + fraction;
}

// a (not negative) in scientific form: as many whole digits in the mantissa as the pattern has
// places (at least one), then the e as written, the exponent's sign (always after "e+", only
// when negative after "e-") and its digits, at least as many as the 0s after the sign.
std::string Scientific(double a, const Digits &d, const std::string &exponent, bool &zero) {
    int places = std::max(d.wholePlaces, 1);
    std::string text = Printed("%.*e", places - 1 + d.maxFraction, a);
    size_t e = text.find('e');
    int power = a == 0 ? 0 : std::atoi(text.c_str() + e + 1) - (places - 1);
    std::string mantissa = text.substr(0, e);
    mantissa.erase(std::remove(mantissa.begin(), mantissa.end(), '.'), mantissa.end());
    mantissa.insert(size_t(places), ".");
    std::string out = LaidOut(mantissa, d, zero), shown = std::to_string(power < 0 ? -power : power);
    int width = int(std::count(exponent.begin() + 2, exponent.end(), '0'));
    while (int(shown.size()) < width) shown.insert(0, "0");
    return out + exponent[0] + (power < 0 ? "-" : exponent[1] == '+' ? "+" : "") + shown;
}

// One section read into what it writes, in order.
struct Part {
    enum Kind { Text, Number, Minus, Plus } kind;
    std::string text;  // Text: the characters
};

struct Layout {
    std::vector<Part> parts;
    std::string digits, exponent;  // the number's places ("#,##0.00") and its exponent ("e+00")
    bool percent = false, sign = false;
};

// An exponent at p[i]: an e or E, then + or -, then a digit place.
bool ExponentAt(const std::string &p, size_t i) {
    return (p[i] == 'e' || p[i] == 'E') && i + 2 < p.size() && (p[i + 1] == '+' || p[i + 1] == '-') &&
           (p[i + 2] == '0' || p[i + 2] == '#');
}

void AddText(Layout &l, char c) {
    if (l.parts.empty() || l.parts.back().kind != Part::Text) l.parts.push_back(Part{Part::Text, ""});
    l.parts.back().text += c;
}

// 0 # . , are the number's places, written where the first of them is; an exponent goes with
// them. \ writes the character after it; - and + are the sign; % writes itself and shows the
// value in hundredths; every other character, parentheses too, writes itself.
Layout Read(const std::string &p) {
    Layout l;
    bool number = false, exponentDone = false;
    for (size_t i = 0; i < p.size(); i++) {
        char c = p[i];
        if (c == '\\') {
            if (i + 1 < p.size()) AddText(l, p[++i]);
        } else if (number && !exponentDone && ExponentAt(p, i)) {
            size_t end = std::min(p.find_first_not_of("0#", i + 2), p.size());
            l.exponent = p.substr(i, end - i);
            exponentDone = true;
            i = end - 1;
        } else if ((c == '0' || c == '#' || c == '.' || c == ',') && !exponentDone) {
            if (!number) l.parts.push_back(Part{Part::Number, ""});
            number = true;
            l.digits += c;
        } else if (c == '-' || c == '+') {
            l.parts.push_back(Part{c == '-' ? Part::Minus : Part::Plus, ""});
            l.sign = true;
        } else {
            l.percent = l.percent || c == '%';
            AddText(l, c);
        }
    }
    return l;
}

}  // namespace

// "#,0", "0.00", "#,##0.0#", "0%", "0.00e+00", "+0.00", "#,##0.00;(#,##0.00);\z\e\r\o": digits
// before the point (0 a digit always shown, a comma grouping by thousands), digits after it (0
// always shown, # only when not zero), an exponent, and the sign where - or + stands (- only for
// a negative number, + for any). A section without a sign character shows a negative number's
// minus in front, but for the negative section, which shows the number without its sign. NaN
// and the infinities are written as Str writes them.
std::string FormatPattern(double v, const std::string &pattern) {
    bool negativeSection;
    Layout l = Read(Section(pattern, v, negativeSection));
    double a = std::fabs(v) * (l.percent ? 100 : 1);
    Digits d = ReadDigits(l.digits);
    bool zero = false;
    std::string number = !std::isfinite(a)    ? FormatNumber(a)
                         : l.exponent.empty() ? LaidOut(Printed("%.*f", d.maxFraction, a), d, zero)
                                              : Scientific(a, d, l.exponent, zero);
    bool negative = v < 0 && !zero;
    bool hasNumber = !l.digits.empty();
    std::string out = negative && hasNumber && !l.sign && !negativeSection ? "-" : "";
    for (const Part &part : l.parts) {
        switch (part.kind) {
            case Part::Text: out += part.text; break;
            case Part::Number: out += number; break;
            case Part::Minus: out += negative ? "-" : ""; break;
            case Part::Plus: out += negative ? "-" : "+"; break;
        }
    }
    return out;
}

}  // namespace zrk::script
