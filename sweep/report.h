// What `zrkhost sweep` prints: each finding with the command that reproduces it, the members that
// asked the user something, and one summary line; or all of it as one JSON document.
#pragma once

#include "findings.h"

#include <string>

namespace zrk {

// "2 findings in 1234 calls over 6 members (seed 7; host versions 2006, 5.5, 5.2 and 4.5)"; when
// the budget ran out it says how far the sweep got.
std::string SummaryLine(const SweepResult &r);
std::string SweepText(const SweepResult &r);
// With the tool, plug-in and host version of zrkhost --json.
std::string SweepJson(const SweepResult &r);

}  // namespace zrk
