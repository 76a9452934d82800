// What `zrkhost sweep` prints, as text and as JSON.
#include "report.h"

#include "examine/fileversion.h"
#include "host.h"
#include "examine/json.h"
#include "examine/report.h"

#include <cstdio>
#include <sstream>

namespace zrk {
namespace {

std::string Number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

std::string Plural(long n, const char *one) { return std::to_string(n) + " " + one + (n == 1 ? "" : "s"); }

std::string Ordinal(int n) {
    const char *suffix = n % 100 / 10 == 1 ? "th"
                         : n % 10 == 1     ? "st"
                         : n % 10 == 2     ? "nd"
                         : n % 10 == 3     ? "rd"
                                           : "th";
    return std::to_string(n) + suffix;
}

std::string FaultPoint(const CaseSummary &c) {
    if (c.fault.empty()) return "none";
    return c.fault + " fails at its " + Ordinal(c.nth) + " call within the call";
}

// Continuation lines of a script, indented under the finding (the runner reads past the blanks).
std::string Indented(const std::string &text) {
    std::string out;
    for (char ch : text) out += ch == '\n' ? std::string("\n      ") : std::string(1, ch);
    return out;
}

void TextFinding(std::ostringstream &out, const SweepResult &r, const SweepFinding &f) {
    const CaseSummary &c = f.where;
    out << LibraryName(r.plugin) << ": " << c.member << "\n";
    if (!c.receiver.empty()) out << "  receiver: " << c.receiver << "\n";
    if (!c.arguments.empty()) out << "  arguments: " << c.arguments << "\n";
    out << "  fault point: " << FaultPoint(c) << "\n";
    if (f.hostVersion != r.hostVersions.front()) out << "  host version: " << Number(f.hostVersion) << "\n";
    out << "  found: " << Indented(f.what) << "\n";
    if (f.alike) out << "  also found by " << Plural(f.alike, "more call") << "\n";
    if (f.leftOut) out << "  left out: the member was not called again after that\n";
    std::string command = ReproductionCommand(r, f);
    out << "  reproduce: " << (command.empty() ? "no script makes this call" : Indented(command)) << "\n";
    if (!c.inexact.empty()) out << "  not exact: " << Indented(c.inexact) << "\n";
    out << "\n";
}

std::string Versions(const std::vector<double> &versions) {
    std::string out = versions.size() == 1 ? "host version " : "host versions ";
    for (size_t i = 0; i < versions.size(); i++)
        out += (i == 0 ? "" : i + 1 == versions.size() ? " and " : ", ") + Number(versions[i]);
    return out;
}

std::string JsonCase(const SweepResult &r, const SweepFinding &f) {
    const CaseSummary &c = f.where;
    std::ostringstream out;
    std::string command = ReproductionCommand(r, f);
    out << "{\"member\": " << JsonString(c.member) << ", \"declaration\": " << JsonString(c.declaration)
        << ", \"receiver\": " << (c.receiver.empty() ? "null" : JsonString(c.receiver))
        << ", \"arguments\": " << JsonString(c.arguments) << ", \"faultPoint\": ";
    if (c.fault.empty())
        out << "null";
    else
        out << "{\"entry\": " << JsonString(c.fault) << ", \"call\": " << c.nth
            << ", \"scriptCall\": " << c.scriptNth << "}";
    out << ", \"hostVersion\": " << JsonNumber(f.hostVersion) << ", \"kind\": " << JsonString(f.kind)
        << ", \"what\": " << JsonString(f.what) << ", \"alike\": " << f.alike
        << ", \"leftOut\": " << (f.leftOut ? "true" : "false")
        << ", \"script\": " << (c.script.empty() ? "null" : JsonString(c.script))
        << ", \"inexact\": " << (c.inexact.empty() ? "null" : JsonString(c.inexact))
        << ", \"reproduce\": " << (command.empty() ? "null" : JsonString(command)) << "}";
    return out.str();
}

}  // namespace

std::string SummaryLine(const SweepResult &r) {
    std::string line = Plural(long(r.findings.size()), "finding") + " in " + Plural(r.calls, "call") +
                       " over " + Plural(long(r.reached.size()), "member") + " (seed " +
                       std::to_string(r.seed) + "; " + Versions(r.hostVersions) + ")";
    if (!r.complete)
        line += "; the budget of " + Number(r.budget) + " s ran out" +
                (r.stoppedAt.empty() ? "" : " in " + r.stoppedAt) + ": " + std::to_string(r.reached.size()) +
                " of " + std::to_string(r.members) + " members reached";
    return line;
}

std::string SweepText(const SweepResult &r) {
    std::ostringstream out;
    for (const SweepFinding &f : r.findings) TextFinding(out, r, f);
    for (const std::string &member : r.answered)
        out << "answered: " << member << " (its message boxes and dialogs, with button " << r.press << ")\n";
    out << SummaryLine(r) << "\n";
    return out.str();
}

std::string SweepJson(const SweepResult &r) {
    std::ostringstream out;
    double version = r.hostVersions.front();
    out << "{\"tool\": " << JsonString("zrkhost " + ToolVersion())
        << ",\n \"plugin\": " << JsonString(AnsiToUtf8(r.plugin))
        << ",\n \"hostVersion\": " << JsonNumber(version) << ",\n \"methodRecord\": \""
        << (version >= 5.9 ? "MethodDefinition" : "ShortMethodDefinition") << "\",\n \"hostVersions\": [";
    for (size_t i = 0; i < r.hostVersions.size(); i++)
        out << (i ? ", " : "") << JsonNumber(r.hostVersions[i]);
    out << "],\n \"seed\": " << r.seed << ",\n \"timeout\": " << JsonNumber(r.timeout)
        << ",\n \"budget\": " << (r.budget > 0 ? JsonNumber(r.budget) : "null") << ",\n \"findings\": [";
    for (size_t i = 0; i < r.findings.size(); i++)
        out << (i ? ",\n  " : "\n  ") << JsonCase(r, r.findings[i]);
    out << "\n ],\n \"answered\": [";
    size_t i = 0;
    for (const std::string &member : r.answered) out << (i++ ? ", " : "") << JsonString(member);
    out << "],\n \"summary\": {\"findings\": " << r.findings.size() << ", \"calls\": " << r.calls
        << ", \"members\": " << r.reached.size() << ", \"membersToSweep\": " << r.members
        << ", \"complete\": " << (r.complete ? "true" : "false")
        << ", \"stoppedAt\": " << (r.complete ? "null" : JsonString(r.stoppedAt))
        << ", \"text\": " << JsonString(SummaryLine(r)) << "}}\n";
    return out.str();
}

}  // namespace zrk
