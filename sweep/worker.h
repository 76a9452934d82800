// The worker process of `zrkhost sweep`: it loads the plug-in among the stand-ins, runs the sweep
// from the case it was told, and sends a record for everything it does to the sweep that started
// it, so that the sweep knows the call in progress should the worker end or hang in it.
#pragma once

#include "options.h"

namespace zrk {

struct Callable;
struct Case;
struct CaseSummary;

int RunSweepWorker(const SweepOptions &o);

// Whether --only NAME names `member`: its name, Class.Name, or its label, in any letter case.
bool NamesMember(const std::string &only, const Callable &member);

// The case as the sweep shows it, sent in its start record.
CaseSummary SummaryOf(const Case &c);

}  // namespace zrk
