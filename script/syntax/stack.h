// The runner's own stack. A script runs on a thread with a large stack, and the recursions of the
// parser, the resolver and the evaluator check what is left before they go one level deeper, so
// that however a script nests, the runner ends with a script error at its line rather than
// overflow its stack.
#pragma once

#include "syntax/lexer.h"

#include <functional>
#include <string>

namespace zrk::script {

// The lowest address the runner may use on the thread running a script (null: no bound known).
// Scripts run one at a time, so one value serves.
extern const char *gStackFloor;
[[noreturn]] void StackUsedUp(Position at);

// An error at `at` when less than what a plug-in's call may need is left on this thread's stack.
inline void CheckStack(Position at) {
    char here = 0;
    if (&here < gStackFloor) StackUsedUp(at);
}

// Runs `f` on a thread of its own with `bytes` of stack (on this one when no thread can be
// made), and waits for it. Exceptions come back to the caller. Should the runner's own code
// overflow that stack all the same, the process ends with exit code 1 after the line that
// `overflowed` gives ("FILE:LINE:COLUMN: ...") on standard error.
void RunWithStack(size_t bytes, const std::function<void()> &f,
                  const std::function<std::string()> &overflowed);

}  // namespace zrk::script
