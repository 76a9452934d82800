// Checking a plug-in's declarations; comparing two builds, or a build with its reference page.
#include "check.h"

#include "declaration.h"
#include "loading.h"
#include "markdown.h"
#include "report.h"

#include <cctype>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

namespace zrk {
namespace {

// One registered thing as the checks and the comparison see it.
struct Member {
    std::string scope;    // "global", "class RamStreamZRK", "extension folderitem", "classes"
    std::string kind;     // "class", "property", "method"
    std::string name;     // lower case: scripts do not tell names apart by case
    // Filled by Method only; classes and properties leave it empty. CheckReport needs it to tell
    // overloads from duplicates, while Compare goes by text.
    std::string shape;    // lower-case parameter types: overloads differ in them
    std::string text;     // as registered
    std::string problem;  // why the declaration is not sound; "" when it is
};

// A name of the script language: an ASCII letter, then letters, digits and underscores.
bool IsName(const std::string &s) {
    // The cast matters because isalpha is undefined for negative char values. The test against
    // 0x80 keeps out letters that a locale might accept beyond ASCII.
    if (s.empty() || !std::isalpha((unsigned char)s[0]) || (unsigned char)s[0] >= 0x80) return false;
    for (unsigned char c : s)
        if (c >= 0x80 || !(std::isalnum(c) || c == '_')) return false;
    return true;
}

// Strips one trailing pair of brackets, so "Integer()" is tested as "Integer". "Integer()()" still
// holds a pair afterwards and fails, and a bare "()" is too short to be stripped and fails as
// well.
bool IsType(const std::string &s) {
    return IsName(s.size() > 2 && s.compare(s.size() - 2, 2, "()") == 0 ? s.substr(0, s.size() - 2) : s);
}

// Returns the first problem found, so a declaration with several shows one at a time. An empty
// result type is accepted, since a method need not return anything.
std::string DeclarationProblem(const Declaration &d) {
    if (!d.valid) return "not a declaration the reader can read";
    if (!IsName(d.name)) return "\"" + d.name + "\" is not a name";
    for (const Parameter &a : d.parameters) {
        if (!IsName(a.name)) return "parameter \"" + a.name + "\" is not a name";
        if (!IsType(a.type)) return "parameter " + a.name + " has no type name (\"" + a.type + "\")";
    }
    if (!d.result.empty() && !IsType(d.result)) return "\"" + d.result + "\" is not a type name";
    return "";
}

Member Method(const std::string &scope, const MethodInfo &m) {
    Declaration d = ParseDeclaration(m.declaration);
    // A declaration that cannot be read has no usable name, so its whole text stands in and the
    // entry can still be matched and listed.
    Member out{scope, "method",      LowerCase(d.valid ? d.name : m.declaration),
               "",    m.declaration, DeclarationProblem(d)};
    for (const Parameter &a : d.parameters) out.shape += (out.shape.empty() ? "" : ",") + a.type;
    // The suffix is part of the text that Compare looks at, so a method that gains or loses its
    // setter is reported as changed.
    if (m.setter) out.text += m.function ? " (computed)" : " (computed, write-only)";
    return out;
}

Member Property(const std::string &scope, const PropertyInfo &p) {
    Member out{scope,
               "property",
               LowerCase(p.name),
               "",
               "property " + (p.group.empty() ? "" : p.group + ".") + p.name + " as " + p.type,
               ""};
    // As with computed methods, this makes the loss of a setter visible to Compare even when name
    // and type stay the same.
    if (!p.setter) out.text += " (read-only)";
    if (!IsName(p.name))
        out.problem = "\"" + p.name + "\" is not a name";
    else if (!IsType(p.type))
        out.problem = "\"" + p.type + "\" is not a type name";
    return out;
}

void ClassMembers(const Registration &r, std::vector<Member> &out) {
    const ClassInfo &c = *r.cls;
    bool extension = r.kind == Registration::Extension;
    std::string scope = (extension ? "extension " : "class ") + c.name;
    // An extension adds members to a class declared elsewhere, so it gets no class entry of its
    // own.
    if (!extension) {
        std::string text = "class " + c.name + (c.superName.empty() ? "" : " super " + c.superName);
        out.push_back({"classes", "class", LowerCase(c.name), "", text,
                       IsName(c.name) ? "" : "\"" + c.name + "\" is not a name"});
    }
    // SameKey compares scopes byte for byte, so extension scopes are lower-cased to let
    // "FolderItem" and "folderitem" meet.
    for (const PropertyInfo &p : c.properties)
        out.push_back(Property(extension ? LowerCase(scope) : scope, p));
    for (const MethodInfo &m : c.methods) out.push_back(Method(extension ? LowerCase(scope) : scope, m));
}

// Keeps the order of registration, which is also the order of the lines in both reports.
std::vector<Member> Members(const Plugin &p) {
    std::vector<Member> out;
    for (const Registration &r : p.registrations) {
        if (r.kind == Registration::Global)
            out.push_back(Method("global", r.global));
        else
            ClassMembers(r, out);
    }
    return out;
}

// Leaves out the shape on purpose of pairing: a method whose parameters changed still finds its
// old self and is reported as one change, not as a removal plus an addition.
bool SameKey(const Member &a, const Member &b) {
    return a.scope == b.scope && a.kind == b.kind && a.name == b.name;
}

// Pairs first what is identical, then what kept its scope and name (changed); the rest was
// removed or added.
std::string Compare(const std::vector<Member> &before, const std::vector<Member> &after, bool &lost) {
    // Each entry may be paired once only, so of two identical entries before and one after, the
    // second is reported as removed.
    std::vector<bool> matchedBefore(before.size()), matchedAfter(after.size());
    // Has to finish before changes are paired. With F(Integer) before, and F(String) and
    // F(Integer) after, a single pass would pair F(Integer) with F(String) and report a change,
    // though only an overload was added.
    for (size_t i = 0; i < before.size(); i++)
        for (size_t j = 0; j < after.size() && !matchedBefore[i]; j++)
            if (!matchedAfter[j] && SameKey(before[i], after[j]) && before[i].text == after[j].text)
                matchedBefore[i] = matchedAfter[j] = true;
    std::string out;
    for (size_t i = 0; i < before.size(); i++) {
        if (matchedBefore[i]) continue;
        // Set for removed and changed entries but not for added ones, and never set back to false,
        // so the caller has to initialise it.
        lost = true;
        size_t j = 0;
        while (j < after.size() && (matchedAfter[j] || !SameKey(before[i], after[j]))) j++;
        if (j == after.size()) {
            out += "- " + before[i].scope + ": " + before[i].text + "\n";
            continue;
        }
        matchedAfter[j] = true;
        out += "~ " + before[i].scope + ": " + before[i].text + " -> " + after[j].text + "\n";
    }
    for (size_t j = 0; j < after.size(); j++)
        if (!matchedAfter[j]) out += "+ " + after[j].scope + ": " + after[j].text + "\n";
    return out;
}

// The same file twice is one module: its entry must not run a second time.
bool SameFile(const std::string &a, const std::string &b) {
    // Compares volume and file index instead of the path text, so a relative path, another
    // spelling or a hard link to the same file is recognised.
    BY_HANDLE_FILE_INFORMATION info[2] = {};
    const std::string *paths[2] = {&a, &b};
    for (int i = 0; i < 2; i++) {
        // An access mask of 0 asks for the file's attributes only, which needs no read access to
        // its content.
        HANDLE f = CreateFileA(paths[i]->c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, 0, nullptr);
        if (f == INVALID_HANDLE_VALUE) return false;
        bool ok = GetFileInformationByHandle(f, &info[i]);
        CloseHandle(f);
        if (!ok) return false;
    }
    return info[0].dwVolumeSerialNumber == info[1].dwVolumeSerialNumber &&
           info[0].nFileIndexHigh == info[1].nFileIndexHigh && info[0].nFileIndexLow == info[1].nFileIndexLow;
}

}  // namespace

namespace {

bool IsPage(const std::string &path) {
    return path.size() > 3 && LowerCase(path.substr(path.size() - 3)) == ".md";
}

// Matches the line below a table's heading, such as "|---|:--|". PageItems uses it both to drop
// that line and to recognise the heading above it.
bool IsSeparatorRow(const std::string &line) {
    return line.size() > 1 && line[0] == '|' && line.find_first_not_of("|-: ") == std::string::npos;
}

// The name an item of a reference page is known by: its first code span, else its first cell.
std::string ItemName(const std::string &line) {
    size_t open = line.find('`'), close = open == std::string::npos ? open : line.find('`', open + 1);
    if (close != std::string::npos) {
        return LowerCase(DeclaredName(line.substr(open + 1, close - open - 1)));
    }
    // For "| Width | Integer |" start is 2 and end is 8, which cuts out "Width " and returns
    // "width". A line of bars, dashes and blanks only gives an empty name.
    size_t start = line.find_first_not_of("|- ");
    size_t end = start == std::string::npos ? start : line.find('|', start);
    std::string cell =
        start == std::string::npos ? "" : line.substr(start, end == std::string::npos ? end : end - start);
    // When the cell is empty, find_last_not_of returns npos, and adding 1 wraps it to 0, so the
    // result is empty.
    return LowerCase(cell.substr(0, cell.find_last_not_of(' ') + 1));
}

// Every list item and table row of a reference page (table headings aside), under its heading.
std::vector<Member> PageItems(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // Files are read in binary mode, so the carriage return of a Windows line end is still there
    // and would make otherwise equal lines differ.
    for (std::string line; std::getline(in, line);)
        lines.push_back(line.substr(0, line.find_last_not_of("\r ") + 1));
    std::vector<Member> out;
    std::string scope = "page";
    for (size_t i = 0; i < lines.size(); i++) {
        const std::string &line = lines[i];
        // A table heading can be recognised only by the line after it, which is why the lines are
        // collected first and walked by index.
        bool heading = i + 1 < lines.size() && IsSeparatorRow(lines[i + 1]);
        if (line.rfind("#", 0) == 0)
            scope = line.substr(line.find_first_not_of("# "));
        else if ((line.rfind("- ", 0) == 0 || line.rfind("|", 0) == 0) && !heading && !IsSeparatorRow(line))
            out.push_back({scope, "item", ItemName(line), "", line, ""});
    }
    return out;
}

// A reference page as read from a file (without its notes), or as the DLL's registrations make it now.
bool PageOf(const std::string &path, const Plugin *p, std::vector<Member> &out) {
    std::string text;
    // With a plugin the page is generated and path is not read; without one the file is read. Both
    // texts then go through PageItems, so the two sides are split up by the same rules.
    if (p) {
        text = MarkdownReport(*p, LibraryName(p->path));
    } else {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "zrkhost: cannot read %s\n", path.c_str());
            return false;
        }
        std::ostringstream all;
        all << in.rdbuf();
        text = WithoutNotes(all.str());  // the notes are no declarations
    }
    out = PageItems(text);
    return true;
}

}  // namespace

// Returns 1 when a side cannot be loaded or read, and also when something was removed or changed;
// additions alone give 0. On a failed load or read, out is left as it was.
int Diff(const std::string &oldPath, const std::string &newPath, double hostVersion, double seconds,
         std::string &out) {
    // One page is enough to compare both sides as pages, because a page's items have no
    // counterpart among the registrations; the DLL is then turned into a page too.
    bool pages = IsPage(oldPath) || IsPage(newPath);
    BoundedHost before(hostVersion, seconds);
    Plugin *a = IsPage(oldPath) ? nullptr : LoadWithin(before, oldPath, seconds);
    // A null pointer is normal for a page and means a failed load only for a DLL, hence the second
    // condition here and for b.
    if (!a && !IsPage(oldPath)) return 1;
    BoundedHost after(hostVersion, seconds);
    Plugin *b = IsPage(newPath)              ? nullptr
                : SameFile(oldPath, newPath) ? a
                                             : LoadWithin(after, newPath, seconds);
    if (!b && !IsPage(newPath)) return 1;
    std::vector<Member> was, is;
    if (!pages) {
        was = Members(*a);
        is = Members(*b);
    } else if (!PageOf(oldPath, a, was) || !PageOf(newPath, b, is)) {
        return 1;
    }
    bool lost = false;
    out = Compare(was, is, lost);
    if (out.empty()) out = "no differences\n";
    return lost ? 1 : 0;
}

// Returns an empty string when there is nothing to report.
std::string CheckReport(const Host &host, const Plugin &p) {
    std::string out, library = LibraryName(p.path);
    for (const std::string &v : host.violations) out += library + ": refused by the host: " + v + "\n";
    std::map<std::string, const Member *> seen;  // scope, name and parameter types
    // The vector returned by Members lives until the loop ends, which keeps the pointers stored in
    // seen valid while they are used.
    for (const Member &m : Members(p)) {
        if (!m.problem.empty()) out += library + ": " + m.scope + ": " + m.problem + ": " + m.text + "\n";
        // The kind is not part of the key, so a property Width and a method Width without
        // parameters in one scope count as registered twice. The line breaks keep the parts from
        // running together.
        std::string key = LowerCase(m.scope) + "\n" + m.name + "\n" + (m.kind == "class" ? "" : m.shape);
        // emplace keeps the entry that is already there, so a third registration is again reported
        // against the first.
        auto first = seen.emplace(key, &m);
        if (!first.second)
            out += library + ": " + m.scope + ": \"" + m.name +
                   "\" registered twice: " + first.first->second->text + "; " + m.text + "\n";
    }
    return out;
}

}  // namespace zrk
