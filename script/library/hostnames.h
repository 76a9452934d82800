// What the host offers scripts that this runner does not: its names, so that a script using one
// hears that the host has it rather than that no such name exists.
#pragma once

#include <string>

namespace zrk::script {

// "NAME is a function of the host that this runner does not offer" (a class, a type, a module)
// for a name of the host's that nothing of the runner answers; "" for any other name. Asked
// only after the runner's own tables found nothing, so it stays right as they grow.
std::string NotOffered(const std::string &name);
// "the host's class Thread is not supported by this runner: it runs no event loop, window or
// thread" for a class of the host that needs its event loop, its windows or its threads; "" for
// any other name.
std::string NeedsEventLoop(const std::string &name);

}  // namespace zrk::script
