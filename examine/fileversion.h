// The version of zrkhost, and the version resource of a file.
#pragma once

#include <string>

namespace zrk {

// The version of this set of plug-ins and of zrkhost ("1.1.0").
std::string ToolVersion();

// "zrkhost 1.1.0", then the version resource of `path` when one is given; 1 when it has none.
int VersionReport(const std::string &path, std::string &out);

}  // namespace zrk
