// Findings grouped by what they are: one member's crashes at one place, its leaks of one kind of
// reference, its breaks of one host rule, its calls that did not return.
#include "findings.h"

#include "host.h"

#include <cstdio>

namespace zrk {
namespace {

// The kinds of references a leak left ("string", "object RamStreamZRK"), without their texts and
// counts: the same leak with other arguments is the same finding.
std::string LeakKinds(const std::string &what) {
    std::string kinds;
    size_t colon = what.find(": ");
    for (size_t at = colon == std::string::npos ? 0 : colon + 2; at < what.size();) {
        size_t end = what.find('\n', at);
        std::string line = what.substr(at, end == std::string::npos ? std::string::npos : end - at);
        kinds += (line.compare(0, 7, "string ") == 0 ? std::string("string")
                                                     : line.substr(0, line.find(" with "))) +
                 ";";
        at = end == std::string::npos ? what.size() : end + 1;
    }
    return kinds;
}

// An exception is known by its code and place, not by the address it touched.
std::string Place(const std::string &what) {
    size_t at = what.rfind(" at ");
    size_t code = what.find("exception 0x");
    return (code == std::string::npos ? "" : what.substr(code, 20)) +
           (at == std::string::npos ? what : what.substr(at));
}

std::string Key(const CaseSummary &c, const std::string &kind, const std::string &what) {
    const std::string &member = c.member;
    if (kind == "leak") return member + "|leak|" + LeakKinds(what);
    if (kind == "exception" || kind == "guard page" || kind == "stack overflow")
        return member + "|fault|" + Place(what);
    // What a worker's channel carried says how much came and when: the same finding all the same.
    return member + "|" + kind + "|" + (kind == "timeout" || kind == "forged" ? "" : what);
}

// A script for the shell: in single quotes, each quote inside closed, escaped and reopened.
std::string ShellQuoted(const std::string &text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

std::string PathArgument(const std::string &path) {
    return path.find_first_of(" '\"$`\\&;()<>|*?") == std::string::npos ? path : ShellQuoted(path);
}

}  // namespace

size_t SweepResult::Add(const CaseSummary &c, double version, const std::string &kind,
                        const std::string &what) {
    std::string key = Key(c, kind, what);
    auto known = byKey.find(key);
    if (known != byKey.end()) {
        findings[known->second].alike++;
        return known->second;
    }
    byKey[key] = findings.size();
    SweepFinding f;
    f.where = c;
    f.hostVersion = version;
    f.kind = kind;
    f.what = what;
    findings.push_back(f);
    return findings.size() - 1;
}

std::string ReproductionCommand(const SweepResult &r, const SweepFinding &f) {
    if (f.where.script.empty()) return "";
    // Among the same stand-ins: pasted, it neither switches the display nor looks up a name.
    std::string options = "--guarded --stand-ins --press " + std::to_string(r.press) +
                          (r.select.empty() ? " --select-cancel" : " --select " + PathArgument(r.select));
    if (f.kind == "timeout") {  // the run stops the way the sweep did
        char limit[32];
        std::snprintf(limit, sizeof limit, "%g", r.timeout);
        options += std::string(" --timeout ") + limit;
    }
    if (!f.where.fault.empty())
        options += " --fail " + f.where.fault + ":" + std::to_string(f.where.scriptNth);
    if (f.hostVersion != Host::kDefaultVersion) {
        char number[32];
        std::snprintf(number, sizeof number, "%g", f.hostVersion);
        options += std::string(" --host-version ") + number;
    }
    return "zrkhost run " + options + " -e " + ShellQuoted(f.where.script) + " " + PathArgument(r.plugin);
}

}  // namespace zrk
