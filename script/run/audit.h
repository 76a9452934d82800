// The leak audit at the end of `zrkhost run`: what the plug-ins left alive or did wrong.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace zrk {
class Host;
}

namespace zrk::script {

// What the plug-ins left alive or did wrong since `mark`: 4 when there is anything, else `code`;
// 1 when a record was found overwritten that the script did not report at a call.
int Audit(Host &host, uint64_t mark, size_t violations, const std::string &file, int code);

}  // namespace zrk::script
