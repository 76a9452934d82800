// Command lines of the programs the tools start: an argument as the C run time reads it back.
#pragma once

#include <string>

namespace zrk {

// In quotes, with each quote escaped and the backslashes before a quote (or before the closing
// one) doubled.
std::string QuotedArgument(const std::string &arg);

}  // namespace zrk
