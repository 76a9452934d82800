// Printing what a plug-in registered: plain text and JSON.
#pragma once

#include "host.h"

#include <string>

namespace zrk {
std::string TextReport(const Plugin &p);
// JSON: the tool, the plug-in file, the host version and its method record form, then every
// registration with its declarations read into name, parameters and result.
std::string JsonReport(const Plugin &p, double hostVersion);
// The library a plug-in file is, as pages and findings name it: its file name without the
// extension ("ZRKRamStreamPlugin" of "dist\\ZRKRamStreamPlugin.dll").
std::string LibraryName(const std::string &path);
}  // namespace zrk
