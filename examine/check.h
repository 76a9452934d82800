// Checking the declarations of a plug-in, and comparing two builds or a build with its reference
// page.
#pragma once

#include "host.h"

#include <string>

namespace zrk {

// One line per finding ("" when none): whatever the host refused while the plug-in registered,
// declarations the shared reader cannot read or whose names are not names, and names registered
// twice in one scope (same name and parameter types; a property and a method alike).
std::string CheckReport(const Host &host, const Plugin &p);

// Added ("+"), removed ("-") and changed ("~") declarations from OLD to NEW, one per line, or "no
// differences"; 1 when something was removed or changed or either side could not be read, 0
// otherwise. A side ending in ".md" is a reference page: then list items and table rows are
// compared, those of the page against those of the page the other side's DLL makes.
int Diff(const std::string &oldPath, const std::string &newPath, double hostVersion, double seconds,
         std::string &out);

}  // namespace zrk
