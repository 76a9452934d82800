// What zrkhost does beyond printing: loading under a time limit, checking the declarations of a
// plug-in, comparing two builds, reading a file's version resource.
#pragma once

#include "host.h"

#include <string>

namespace zrk {

// Host::Load on a worker thread. When it has not finished after `seconds`, one line on standard
// error says what was running and the process ends with the code given to SetLoadTimeoutExitCode.
// nullptr (after a line on standard error) when the DLL cannot be loaded.
Plugin *LoadWithin(Host &host, const std::string &path, double seconds);
void SetLoadTimeoutExitCode(UINT code);

// One line per finding ("" when none): whatever the host refused while the plug-in registered,
// declarations the shared reader cannot read or whose names are not names, and names registered
// twice in one scope (same name and parameter types; a property and a method alike).
std::string CheckReport(const Host &host, const Plugin &p);

// Added ("+"), removed ("-") and changed ("~") declarations from OLD to NEW, one per line; 1 when
// something was removed or changed or either side could not be read, 0 otherwise. A side ending
// in ".md" is a reference page: then list items and table rows are compared, those of the page
// against those of the page the other side's DLL makes.
int Diff(const std::string &oldPath, const std::string &newPath, double hostVersion, double seconds,
         std::string &out);

// "zrkhost 1.1.0", then the version resource of `path` when one is given; 1 when it has none.
int VersionReport(const std::string &path, std::string &out);

}  // namespace zrk
