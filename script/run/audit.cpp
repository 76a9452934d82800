// The leak audit at the end of `zrkhost run`: what the plug-ins left alive or did wrong.
#include "run/audit.h"

#include "commandline.h"
#include "host.h"

#include <cstdio>

namespace zrk::script {

int Audit(Host &host, uint64_t mark, size_t violations, const std::string &file, int code) {
    // Broken by a call after the script's last plug-in call (a destructor as the variables went),
    // so no line of the script names it; a script error all the same.
    for (const Host::BrokenRecord &b : host.brokenRecords) {
        std::fprintf(stderr, "%s: %s overwrote a host record: %s (the host put them back)\n", file.c_str(),
                     b.call.c_str(), b.what.c_str());
        if (!code) code = 1;
    }
    host.brokenRecords.clear();
    std::string left = host.LiveSince(mark);
    if (!left.empty()) {
        std::fprintf(stderr, "%s: references left alive at the end of the script:\n%s", file.c_str(),
                     left.c_str());
        if (!code) code = kExitRunLeaked;
    }
    for (size_t i = violations; i < host.violations.size(); i++) {
        std::fprintf(stderr, "%s: host rule broken: %s\n", file.c_str(), host.violations[i].c_str());
        if (!code) code = kExitRunLeaked;
    }
    return code;
}

}  // namespace zrk::script
