// Printing what a plug-in registered: plain text, JSON, a one-line summary.
#pragma once

#include "host.h"

#include <string>

namespace zrk {
std::string TextReport(const Plugin &p);
std::string JsonReport(const Plugin &p);
std::string SummaryLine(const Plugin &p);
// A script reference in Markdown: classes, extensions and globals as they were registered.
std::string MarkdownReport(const Plugin &p, const std::string &library);
}  // namespace zrk
