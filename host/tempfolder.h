// Temporary folders of a process's own, removed with everything inside: the tests' folders and
// the one a sweep hands its plug-in.
#pragma once

#include <string>

namespace zrk {

// A folder of its own under the temporary folder ("zrk-NAME-PROCESS-N"), made empty.
// Remove() and the destructor delete it with everything inside, read-only entries, links and
// paths beyond MAX_PATH included.
class TempFolder {
public:
    explicit TempFolder(const std::string &name);
    ~TempFolder() { Remove(); }
    TempFolder(const TempFolder &) = delete;
    TempFolder &operator=(const TempFolder &) = delete;

    bool made() const { return made_; }  // false when the folder could not be made
    const std::string &path() const { return path_; }
    std::string Path(const std::string &relative) const {
        return relative.empty() ? path_ : path_ + "\\" + relative;
    }
    // "" when the folder is gone, else the first entry that could not be deleted (an open file).
    std::string Remove();

private:
    std::string path_;
    bool made_ = false;
};

// The path with the "\\?\" prefix the wide file functions take beyond MAX_PATH.
std::wstring LongPath(const std::string &path);
// Deletes the folder and everything inside (links, not what they point at); "" or the first entry
// that could not be deleted.
std::string RemoveTree(const std::string &path);
// Wine's name of a Windows path on the Unix side, or "" outside Wine.
std::string UnixName(const std::wstring &path);
// Under Wine a Windows program may start a Unix one: links are made and removed by the tools of
// the system that holds them. Waits for it at most 10 s.
void RunUnix(std::string command);

}  // namespace zrk
