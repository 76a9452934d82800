// Folder item paths between the host's path encoding and the wide file functions, by the host's
// own conversions.
#include "library/itempaths.h"

#include "encoding.h"
#include "host.h"

#include <cstring>

namespace zrk::script {

bool WidePath(const Host &host, const std::string &path, std::wstring &wide) {
    std::string utf16;
    if (path.empty() || path.find('\0') != std::string::npos ||
        !ConvertText(path, host.pathEncoding, kEncodingUTF16, utf16))
        return false;
    wide.assign(utf16.size() / 2, L'\0');
    std::memcpy(&wide[0], utf16.data(), wide.size() * 2);
    return true;
}

bool HostPath(const Host &host, const std::wstring &wide, std::string &path) {
    std::string utf16(wide.size() * 2, '\0'), out;
    if (!wide.empty()) std::memcpy(&utf16[0], wide.data(), utf16.size());
    if (!ConvertText(utf16, kEncodingUTF16, host.pathEncoding, out)) return false;
    path = out;
    return true;
}

bool PathFromText(const Host &host, const std::string &text, uint32_t encoding, std::string &path) {
    if (encoding == kEncodingRaw || encoding == host.pathEncoding) {
        path = text;
        return true;
    }
    return ConvertText(text, encoding, host.pathEncoding, path);
}

std::string PathForMessage(const Host &host, const std::string &path) {
    std::string text, shown;
    if (!ConvertText(path, host.pathEncoding, kEncodingUTF8, text)) text = path;
    for (char ch : text) shown += ch ? std::string(1, ch) : std::string("<NUL>");
    return shown;
}

std::string Unwritable(const std::string &what, const std::string &text) {
    return what + ": the path \"" + text +
           "\" cannot be written in the host's path encoding: it holds a character that encoding lacks, "
           "or bytes that are no text in its own";
}

bool PlainName(const std::string &name) {
    // The system drops a name's last dots and spaces: "x." reads as x, ".. " and "..." as "..".
    return !name.empty() && name.back() != '.' && name.back() != ' ' &&
           name.find_first_of(std::string("\\/:\0", 4)) == std::string::npos;
}
}  // namespace zrk::script
