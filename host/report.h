// Printing what a plug-in registered: plain text, JSON, a one-line summary.
#pragma once

#include "host.h"

#include <string>

namespace zrk {
std::string TextReport(const Plugin &p);
std::string JsonReport(const Plugin &p);
std::string SummaryLine(const Plugin &p);
}  // namespace zrk
