// The version of zrkhost, and the version resource of a file.
#include "fileversion.h"

#include "loaderror.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace zrk {

namespace {

// Reports the version of zrkhost and, when a path is given, five fields of that file's version
// resource. VersionReport resolves the path, loads the resource and reads its first translation,
// which VersionValue then needs to find each named string. A missing string gives an empty value,
// so its line is still printed.
std::string VersionValue(const void *info, const char *language, const char *key) {
    char query[96];
    std::snprintf(query, sizeof query, "\\StringFileInfo\\%s\\%s", language, key);
    char *value = nullptr;
    UINT size = 0;
    if (!VerQueryValueA(info, query, reinterpret_cast<void **>(&value), &size) || !value || !size) return "";
    // The size may count the terminating null, so strnlen ends the text at the first null within
    // it.
    return std::string(value, strnlen(value, size));
}

}  // namespace

std::string ToolVersion() { return ZRK_VERSION; }

int VersionReport(const std::string &path, std::string &out) {
    // This replaces whatever out held, and the line stays in place when the calls below fail and
    // return 1.
    out = "zrkhost " + ToolVersion() + "\n";
    if (path.empty()) return 0;
    // The file named, as for every other mode: the system would search for a bare name.
    std::string full = FullPath(path);
    if (full.empty() || GetFileAttributesA(full.c_str()) == INVALID_FILE_ATTRIBUTES) {
        out += path + ": no such file\n";
        return 1;
    }
    DWORD ignored = 0, size = GetFileVersionInfoSizeA(full.c_str(), &ignored);
    std::vector<char> info(size ? size : 1);
    WORD *translation = nullptr;
    UINT length = 0;
    if (!size || !GetFileVersionInfoA(full.c_str(), 0, size, info.data()) ||
        !VerQueryValueA(info.data(), "\\VarFileInfo\\Translation", reinterpret_cast<void **>(&translation),
                        &length) ||
        length < 4) {
        out += path + ": no version resource\n";
        return 1;
    }
    char language[16];
    // The string block is named by language and code page as eight hex digits: 0x0409 and 0x04b0
    // give "040904b0".
    std::snprintf(language, sizeof language, "%04x%04x", translation[0], translation[1]);
    out += "file: " + path + "\n";
    for (const char *key :
         {"ProductName", "ProductVersion", "FileVersion", "FileDescription", "OriginalFilename"})
        out += std::string(key) + ": " + VersionValue(info.data(), language, key) + "\n";
    return 0;
}

}  // namespace zrk
