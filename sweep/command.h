// `zrkhost sweep [options] PLUGIN.dll`: every member the plug-in registers called with hostile
// arguments, with host services failing and under guard pages, in worker processes, so that a
// call that crashes or hangs is a finding and the sweep goes on after it.
#pragma once

namespace zrk {

// argv[0] is "sweep". Exit codes: 0 no findings, 1 findings, 2 a usage error or a plug-in that
// cannot be loaded.
int RunSweepCommand(int argc, char **argv);

}  // namespace zrk
