// The script reference in Markdown and the one-line summary of what a plug-in registered.
#pragma once

#include "host.h"

#include <string>

namespace zrk {
std::string SummaryLine(const Plugin &p);
// A script reference in Markdown: classes, extensions and globals as they were registered.
std::string MarkdownReport(const Plugin &p, const std::string &library);
}  // namespace zrk
