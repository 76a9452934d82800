// Command lines: the one reader of the commands' numbers, and an argument quoted for a command
// line.
#include "commandline.h"

#include <cstdlib>

namespace zrk {

const NumberRange kHostVersionRange = {1, 9999, false, false, "a number from 1 to 9999"};
const NumberRange kTimeoutRange = {0, 86400, true, false, "a number of seconds above 0 and up to 86400"};
const NumberRange kPressRange = {1, 7, false, true, "a button number from 1 to 7"};

bool ReadNumber(const std::string &text, const NumberRange &range, double &out) {
    size_t dot = text.find('.');
    bool digits = !text.empty() && text.find_first_not_of("0123456789.") == std::string::npos &&
                  text.front() != '.' && text.back() != '.' &&
                  (dot == std::string::npos || text.find('.', dot + 1) == std::string::npos);
    if (!digits) return false;
    double v = std::strtod(text.c_str(), nullptr);
    if (!(v >= range.least && v <= range.most) || (range.aboveLeast && v == range.least)) return false;
    if (range.whole && v != double((unsigned long long)v)) return false;
    out = v;
    return true;
}

std::string NumberRefused(const std::string &option, const NumberRange &range, const std::string &text) {
    return option + " takes " + range.what + ", not \"" + text + "\"";
}

std::string QuotedArgument(const std::string &arg) {
    std::string out = "\"";
    size_t slashes = 0;
    for (char c : arg) {
        if (c == '\\') {
            slashes++;
            continue;
        }
        out.append(c == '"' ? slashes * 2 + 1 : slashes, '\\');
        slashes = 0;
        out += c;
    }
    out.append(slashes * 2, '\\');
    return out + "\"";
}

}  // namespace zrk
