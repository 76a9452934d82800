// Loading a plug-in's file by its full path; why it could not be loaded: the file's own headers say
// more than the loader's error number.
#include "loaderror.h"

#include <cstring>
#include <vector>

namespace zrk {
namespace {

const char kNotDll[] = "not a 32-bit Windows DLL";

template <class T> bool Field(const std::vector<char> &head, size_t at, T &out) {
    if (at > head.size() || head.size() - at < sizeof(T)) return false;
    std::memcpy(&out, head.data() + at, sizeof(T));
    return true;
}

// The end of the last section's raw data: a file shorter than that was cut off.
bool SectionsEnd(const std::vector<char> &head, size_t pe, uint32_t &end) {
    uint16_t sections = 0, optional = 0;
    if (!Field(head, pe + 6, sections) || !Field(head, pe + 20, optional)) return false;
    end = 0;
    size_t table = pe + 24 + optional;
    for (uint16_t i = 0; i < sections; i++) {
        uint32_t size = 0, offset = 0;
        if (!Field(head, table + i * 40 + 16, size) || !Field(head, table + i * 40 + 20, offset))
            return false;
        if (offset + uint64_t(size) > end) end = offset + size;
    }
    return true;
}

// What the headers say against loading the file as a 32-bit DLL; "" when they look right.
std::string HeaderProblem(const std::vector<char> &head, uint64_t fileSize) {
    uint32_t pe = 0, signature = 0, end = 0;
    uint16_t machine = 0, flags = 0;
    if (fileSize == 0) return std::string(kNotDll) + " (an empty file)";
    if (head.size() < 2 || head[0] != 'M' || head[1] != 'Z')
        return std::string(kNotDll) + " (no executable header)";
    if (!Field(head, 0x3c, pe) || !Field(head, pe, signature) || signature != 0x4550)
        return std::string(kNotDll) + " (no PE header: truncated or an old format)";
    if (!Field(head, pe + 4, machine) || !Field(head, pe + 22, flags))
        return std::string(kNotDll) + " (truncated headers)";
    if (machine != 0x14c)
        return std::string(kNotDll) +
               (machine == 0x8664 ? " (a 64-bit file)" : " (built for another processor)");
    if (!(flags & 0x2000)) return "a program, not a DLL";
    if (!SectionsEnd(head, pe, end)) return std::string(kNotDll) + " (truncated section table)";
    if (end > fileSize)
        return std::string(kNotDll) + " (truncated: " + std::to_string(fileSize) + " bytes of " +
               std::to_string(end) + ")";
    return "";
}

// What is wrong with the file itself; "" when it is there and looks like a 32-bit DLL.
std::string FileProblem(const std::string &path) {
    DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return "no such file";
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return "a folder, not a DLL";
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return "";
    LARGE_INTEGER size = {};
    GetFileSizeEx(file, &size);
    std::vector<char> head(64 * 1024);
    DWORD got = 0;
    if (!ReadFile(file, head.data(), DWORD(head.size()), &got, nullptr)) got = 0;
    CloseHandle(file);
    head.resize(got);
    return HeaderProblem(head, uint64_t(size.QuadPart));
}

}  // namespace

std::string SystemMessage(DWORD error) {
    char *text = nullptr;
    DWORD n = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        error, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<char *>(&text), 0, nullptr);
    std::string out = n && text ? std::string(text, n) : std::string();
    if (text) LocalFree(text);
    while (!out.empty() &&
           (out.back() == '\n' || out.back() == '\r' || out.back() == ' ' || out.back() == '.'))
        out.pop_back();
    return out;
}

std::string FullPath(const std::string &path) {
    DWORD size = GetFullPathNameA(path.c_str(), 0, nullptr, nullptr);
    if (!size) return "";
    std::string full(size, '\0');
    DWORD length = GetFullPathNameA(path.c_str(), size, &full[0], nullptr);
    if (!length || length >= size) return "";
    full.resize(length);
    return full;
}

namespace {

// What the file shows is wrong with it, alone; else what the system said.
std::string DescribeLoadFailure(const std::string &path, const std::string &full, DWORD error) {
    std::string problem = FileProblem(full);
    std::string out = "cannot load " + path + ": ";
    if (!problem.empty()) return out + problem;
    if (error == ERROR_MOD_NOT_FOUND) out += "a DLL it imports is missing; ";
    std::string system = SystemMessage(error);
    for (size_t at; (at = system.find("%1")) != std::string::npos;) system.replace(at, 2, "the file");
    return out + "the system says: " + (system.empty() ? "(no message)" : system) + " (error " +
           std::to_string(error) + ")";
}

// The file `path` names, as the system tells files apart; false when it cannot be opened.
bool FileIdentity(const std::string &path, BY_HANDLE_FILE_INFORMATION &id) {
    HANDLE f = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (f == INVALID_HANDLE_VALUE) return false;
    bool got = GetFileInformationByHandle(f, &id);
    CloseHandle(f);
    return got;
}

// Where the module's code was read from: "" when it is the file `full` names, else that other file.
// For a name of its own (kernel32.dll and the like) the system hands back the module it has
// already, whatever the path.
std::string OtherFile(HMODULE module, const std::string &full) {
    char path[MAX_PATH * 2];
    DWORD n = GetModuleFileNameA(module, path, sizeof path);
    if (!n || n >= sizeof path) return "";
    std::string loaded(path, n);
    BY_HANDLE_FILE_INFORMATION a, b;
    if (FileIdentity(full, a) && FileIdentity(loaded, b))
        return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
                       a.nFileIndexLow == b.nFileIndexLow
                   ? ""
                   : loaded;
    return lstrcmpiA(FullPath(loaded).c_str(), full.c_str()) == 0 ? "" : loaded;
}

std::string BaseName(const std::string &path) {
    size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

HMODULE LoadPluginFile(const std::string &path, std::string &error) {
    std::string full = FullPath(path);
    // Only a file that is there is loaded: a name the system would search for is not the file meant.
    if (full.empty() || GetFileAttributesA(full.c_str()) == INVALID_FILE_ATTRIBUTES) {
        error = "cannot load " + path + ": no such file";
        return nullptr;
    }
    SetLastError(0);
    HMODULE module = LoadLibraryExA(full.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    DWORD code = GetLastError();
    if (!module) {
        error = DescribeLoadFailure(path, full, code);
        return nullptr;
    }
    std::string other = OtherFile(module, full);
    if (!other.empty()) {
        FreeLibrary(module);
        error = "cannot load " + path + ": the system has its own " + BaseName(full) + " (" + other +
                ") and gives that for the name instead of this file: rename the plug-in";
        return nullptr;
    }
    return module;
}

}  // namespace zrk
