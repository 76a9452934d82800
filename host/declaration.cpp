// Reading a registered declaration: "Name(a as Integer, byref b as String) as Double".
#include "declaration.h"

#include <cctype>

namespace zrk {
namespace {

std::string Trim(const std::string &s) {
    size_t a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// "x as T" -> T (lower case); false without an " as ".
bool TypeAfterAs(const std::string &text, std::string &before, std::string &type) {
    std::string lower = LowerCase(text);
    size_t at = lower.rfind(" as ");
    if (at == std::string::npos) return false;
    before = Trim(text.substr(0, at));
    type = Trim(lower.substr(at + 4));
    return !type.empty() && type.find(' ') == std::string::npos;
}

// The ')' that closes the '(' at `open`; npos when none does. An array type inside the list
// ("v as Integer()") holds parentheses of its own.
size_t MatchingClose(const std::string &s, size_t open) {
    int depth = 0;
    for (size_t i = open; i < s.size(); i++)
        if (s[i] == '(')
            depth++;
        else if (s[i] == ')' && --depth == 0)
            return i;
    return std::string::npos;
}

}  // namespace

std::string LowerCase(std::string s) {
    for (char &c : s) c = char(std::tolower((unsigned char)c));
    return s;
}

std::string DeclaredName(const std::string &text) {
    Declaration d = ParseDeclaration(text);
    return d.valid ? d.name : text;
}

Declaration ParseDeclaration(const std::string &text) {
    Declaration d;
    std::string rest = Trim(text);
    size_t open = rest.find('('), as = LowerCase(rest).find(" as ");
    // A '(' after the first " as " is the result's array type ("Values as Integer()"), not a list.
    if (as != std::string::npos && as < open) open = std::string::npos;
    size_t close = open == std::string::npos ? std::string::npos : MatchingClose(rest, open);
    std::string head = rest, tail;
    if (open != std::string::npos) {
        if (close == std::string::npos || close < open) return d;
        head = Trim(rest.substr(0, open));
        tail = Trim(rest.substr(close + 1));
        std::string list = rest.substr(open + 1, close - open - 1);
        size_t start = 0;
        while (!Trim(list).empty() && start <= list.size()) {
            size_t comma = list.find(',', start);
            std::string item =
                Trim(list.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
            Parameter p;
            if (LowerCase(item).rfind("byref ", 0) == 0) {
                p.byref = true;
                item = Trim(item.substr(6));
            }
            if (!TypeAfterAs(" " + item, p.name, p.type)) return d;
            d.parameters.push_back(p);
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
    } else {
        std::string name, type;
        if (TypeAfterAs(rest, name, type)) {
            head = name;
            tail = "as " + type;
        }
    }
    if (!tail.empty()) {
        std::string none;
        if (!TypeAfterAs(" " + tail, none, d.result) || !none.empty()) return d;
    }
    d.name = head;
    d.valid = !head.empty() && head.find(' ') == std::string::npos;
    return d;
}

}  // namespace zrk
