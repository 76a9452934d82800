// zrkhost: loads a plug-in DLL into the emulated host and prints what it registered.
#include "host.h"
#include "report.h"

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Parses the command line, loads one plug-in through zrk::Host and writes a single report to
// standard output. Control runs straight down main, and each failure leaves early with a message
// on stderr: exit code 2 for a bad command line, 1 for a plug-in that does not load or has
// malformed registrations, 0 once the report is written.
static int Usage() {
    std::fprintf(stderr, "usage: zrkhost [--json | --summary | --markdown] [--version V] PLUGIN.dll\n");
    return 2;
}

int main(int argc, char **argv) {
    const char *format = "text";
    double version = zrk::Host::kDefaultVersion;
    const char *path = nullptr;
    for (int i = 1; i < argc; i++) {
        if (!std::strcmp(argv[i], "--json")) {
            format = "json";
        } else if (!std::strcmp(argv[i], "--markdown")) {
            format = "markdown";
        } else if (!std::strcmp(argv[i], "--summary")) {
            format = "summary";
        } else if (!std::strcmp(argv[i], "--version") && i + 1 < argc) {
            char *end = nullptr;
            version = std::strtod(argv[++i], &end);
            // strtod stops at the first character it cannot use, so "5.5x" leaves end at the x and
            // is refused.
            if (!end || *end) return Usage();
        } else if (argv[i][0] == '-' || path) {
            // A second path ends here, and so does --version as the last argument, because its own
            // branch needs a value after it.
            return Usage();
        } else {
            path = argv[i];
        }
    }
    if (!path) return Usage();
    // A DLL that fails to load must not raise a system error box.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    zrk::Host host(version);
    zrk::Plugin *p = host.Load(path);
    if (!p) {
        std::fprintf(stderr, "zrkhost: %s\n", host.Error().c_str());
        return 1;
    }
    if (!p->errors.empty()) {
        std::fprintf(stderr, "zrkhost: %s: malformed registration: %s\n", path, p->errors.front().c_str());
        return 1;
    }
    std::string name = path;
    // Without a separator find_last_of gives npos, and npos + 1 wraps to 0, which keeps the whole
    // path.
    name = name.substr(name.find_last_of("\\/") + 1);
    name = name.substr(0, name.rfind('.'));
    std::string out = !std::strcmp(format, "json")       ? zrk::JsonReport(*p)
                      : !std::strcmp(format, "markdown") ? zrk::MarkdownReport(*p, name)
                      : !std::strcmp(format, "summary") ? zrk::SummaryLine(*p) + "\n"
                                                          : zrk::TextReport(*p);
    // The same bytes on every system: no CR added before each LF.
    _setmode(_fileno(stdout), _O_BINARY);
    std::fputs(out.c_str(), stdout);
    return 0;
}
