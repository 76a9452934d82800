// The script reference in Markdown (with the notes kept beside the sources, and without them again
// for comparing a page with a DLL), the index of every name, and the one-line summary of what a
// plug-in registered.
#include "markdown.h"

#include "declaration.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <set>
#include <sstream>
#include <tuple>

namespace zrk {
namespace {

// Writes a plug-in's registrations as a Markdown reference page, merges in notes read from a text
// file, and can strip those notes from a finished page again. Notes are keyed by member name,
// optionally with a parameter count, and the report functions look them up under the same keys
// that MemberKeys lists for finding notes that match nothing. WithoutNotes works on the text
// alone, so it depends on the exact headings, table layout and phrases that the report functions
// write; change both together. IndexReport gathers the names of several libraries into one sorted
// table.
std::string Trim(const std::string &s) {
    size_t a = s.find_first_not_of(" \t\r"), b = s.find_last_not_of(" \t\r");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// "Name", "Class.Name", or either with "(N)": the overload with N parameters.
bool IsKey(const std::string &key) {
    size_t open = key.find('(');
    std::string name = key.substr(0, open);
    if (open != std::string::npos) {
        std::string count = key.substr(open + 1);
        // After the '(' there must be at least one digit and the closing ')'. One or two digits
        // pass, so "Open(12)" is a key while "Open()" and "Open(100)" are not.
        if (count.size() < 2 || count.back() != ')') return false;
        count.pop_back();
        if (count.find_first_not_of("0123456789") != std::string::npos || count.size() > 2) return false;
    }
    if (name.empty() || name.front() == '.' || name.back() == '.') return false;
    for (unsigned char c : name)
        if (!std::isalnum(c) && c != '_' && c != '.') return false;
    // One dot at most, between class and member; the check above has already refused a dot at
    // either end.
    return std::count(name.begin(), name.end(), '.') <= 1;
}

// One line of a notes file into notes; "" when it was read, else why not.
std::string ReadNoteLine(const std::string &line, Notes &notes) {
    // Only the first colon separates, so the note text may hold colons of its own.
    size_t colon = line.find(':');
    if (colon == std::string::npos) return "no ':' after the member";
    std::string key = Trim(line.substr(0, colon));
    Note note;
    note.text = Trim(line.substr(colon + 1));
    const std::string mark = "[fixed]";
    // The mark belongs to the key side: "File.Size [fixed]: bytes" gives the key "File.Size", the
    // fixed flag and the text "bytes".
    if (key.size() >= mark.size() && key.compare(key.size() - mark.size(), mark.size(), mark) == 0) {
        note.fixed = true;
        key = Trim(key.substr(0, key.size() - mark.size()));
    }
    if (!IsKey(key)) return "'" + key + "' is not a member name";
    // A fixed mark says enough alone, so only an unmarked note must have text.
    if (note.text.empty() && !note.fixed) return "empty note for " + key;
    // emplace leaves an existing entry alone, so the first note for a key stays and the second is
    // reported.
    if (!notes.emplace(key, note).second) return "a second note for " + key;
    return "";
}

// The name a method record registers.
std::string MethodName(const MethodInfo &m) { return DeclaredName(m.declaration); }

// The key of one overload: "Name(N)" for N parameters.
std::string OverloadKey(const std::string &prefix, const MethodInfo &m) {
    // The count comes from the parsed declaration, so overloads with equally many parameters share
    // one key and therefore one note.
    return prefix + MethodName(m) + "(" + std::to_string(ParseDeclaration(m.declaration).parameters.size()) +
           ")";
}

// Collects every key a note may use for this plug-in. Methods go in twice, as the bare name and
// with their parameter count, because MethodNote accepts either form; properties have only the
// bare form.
std::set<std::string> MemberKeys(const Plugin &p) {
    std::set<std::string> keys;
    for (const Registration &r : p.registrations) {
        if (r.kind == Registration::Global) {
            keys.insert(MethodName(r.global));
            keys.insert(OverloadKey("", r.global));
            continue;
        }
        const ClassInfo &c = *r.cls;
        // An extension's class name is no key of its own: only the Classes section prints a note
        // for the class itself.
        if (r.kind == Registration::Class) keys.insert(c.name);
        for (const PropertyInfo &prop : c.properties) keys.insert(c.name + "." + prop.name);
        for (const MethodInfo &m : c.methods) {
            keys.insert(c.name + "." + MethodName(m));
            keys.insert(OverloadKey(c.name + ".", m));
        }
    }
    return keys;
}

std::string NoteText(const Note &n) {
    if (!n.fixed) return n.text;
    return n.text.empty() ? "**Fixed result.**" : "**Fixed result.** " + n.text;
}

// The note of key, once: overloads after the first show none, but a fixed result is marked on
// each. "" when there is none.
std::string TakeNote(const Notes &notes, const std::string &key, std::set<std::string> &shown) {
    auto it = notes.find(key);
    if (it == notes.end() || (!shown.insert(key).second && !it->second.fixed)) return "";
    return NoteText(it->second);
}

// The note of one method record: its overload's own note, else its name's note once.
std::string MethodNote(const Notes &notes, const std::string &prefix, const MethodInfo &m,
                       std::set<std::string> &shown) {
    auto own = notes.find(OverloadKey(prefix, m));
    // An overload's own note does not touch the shown set. With notes for "Open" and "Open(1)",
    // Open(1) shows its own and the next overload still shows the one for "Open".
    if (own != notes.end()) return NoteText(own->second);
    return TakeNote(notes, prefix + MethodName(m), shown);
}

std::string Cell(std::string s) {
    // Escapes each pipe so that it does not end the table cell. The search resumes two characters
    // on, past the inserted backslash and the pipe itself; otherwise it would find the same pipe
    // forever.
    for (size_t at = s.find('|'); at != std::string::npos; at = s.find('|', at + 2)) s.insert(at, "\\");
    return s;
}

std::string Plural(int n, const char *one, const char *many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string Access(const PropertyInfo &p) { return p.setter ? "read and write" : "read-only"; }

void MarkdownProperties(std::ostringstream &out, const ClassInfo &c, const Notes &notes) {
    // The Group and Note columns appear only when at least one property fills them, so the whole
    // list is scanned before the header is written. Header, separator and rows must then agree on
    // the same two flags.
    bool groups = false, noted = false;
    for (const PropertyInfo &prop : c.properties) {
        groups = groups || !prop.group.empty();
        noted = noted || notes.count(c.name + "." + prop.name);
    }
    // The name stays in the first cell, where readers of the page (zrkhost --diff) look for it.
    out << "\n| Property |" << (groups ? " Group |" : "") << " Type | Access |" << (noted ? " Note |" : "")
        << "\n|---|" << (groups ? "---|" : "") << "---|---|" << (noted ? "---|" : "") << "\n";
    std::set<std::string> shown;
    for (const PropertyInfo &prop : c.properties) {
        out << "| " << prop.name << " |" << (groups ? " " + prop.group + " |" : "") << " " << prop.type
            << " | " << Access(prop) << " |";
        if (noted) out << " " << Cell(TakeNote(notes, c.name + "." + prop.name, shown)) << " |";
        out << "\n";
    }
}

void MarkdownMethods(std::ostringstream &out, const ClassInfo &c, const Notes &notes) {
    bool methods = false, computed = false;
    // A method record with a setter is a computed property. This pass only finds which of the two
    // lists have entries, so that no heading stands over an empty list.
    for (const MethodInfo &m : c.methods) (m.setter ? computed : methods) = true;
    // Both lists share this set, so a name's note shown under Methods is not repeated under
    // Computed properties unless it is fixed.
    std::set<std::string> shown;
    if (methods) out << "\nMethods:\n\n";
    for (const MethodInfo &m : c.methods) {
        if (m.setter) continue;
        std::string note = MethodNote(notes, c.name + ".", m, shown);
        out << "- `" << m.declaration << "`" << (note.empty() ? "" : ": " + note) << "\n";
    }
    if (computed) out << "\nComputed properties:\n\n";
    for (const MethodInfo &m : c.methods) {
        if (!m.setter) continue;
        std::string note = MethodNote(notes, c.name + ".", m, shown);
        // A record with a setter but no function can only be written.
        out << "- `" << m.declaration << "` (" << (m.function ? "read and write" : "write-only") << ")"
            << (note.empty() ? "" : ": " + note) << "\n";
    }
}

void MarkdownClasses(std::ostringstream &out, const Plugin &p, const Notes &notes) {
    bool any = false;
    for (const Registration &r : p.registrations) {
        if (r.kind != Registration::Class) continue;
        // The section heading waits for the first class, so a plug-in without classes gets no
        // empty section.
        if (!any) out << "\n## Classes\n";
        any = true;
        const ClassInfo &c = *r.cls;
        out << "\n### " << c.name << "\n\nSuperclass: " << (c.superName.empty() ? "none" : c.superName)
            << ".\n";
        auto it = notes.find(c.name);
        if (it != notes.end()) out << "\n" << NoteText(it->second) << "\n";
        if (!c.properties.empty()) MarkdownProperties(out, c, notes);
        MarkdownMethods(out, c, notes);
    }
}

void MarkdownExtensionsAndGlobals(std::ostringstream &out, const Plugin &p, const Notes &notes) {
    bool any = false;
    for (const Registration &r : p.registrations) {
        if (r.kind != Registration::Extension) continue;
        if (!any) out << "\n## Methods added to host classes\n";
        any = true;
        out << "\n### " << r.cls->name << "\n";
        MarkdownMethods(out, *r.cls, notes);
    }
    any = false;
    // Global methods have keys without a class prefix and their own set, shared by all overloads
    // in the list.
    std::set<std::string> shown;
    for (const Registration &r : p.registrations) {
        if (r.kind != Registration::Global) continue;
        if (!any) out << "\n## Global methods\n\n";
        any = true;
        std::string note = MethodNote(notes, "", r.global, shown);
        out << "- `" << r.global.declaration << "`" << (note.empty() ? "" : ": " + note) << "\n";
    }
}

// The heading anchor a Markdown renderer makes of a heading: lower case, spaces as dashes.
std::string Anchor(std::string heading) {
    // The cast keeps bytes above 0x7F from reaching tolower as negative values, which it does not
    // accept.
    for (char &c : heading) c = c == ' ' ? '-' : char(std::tolower((unsigned char)c));
    return heading;
}

// One line of the index. The anchor is the part of the link after '#', and must match a heading on
// the library's own page.
struct IndexRow {
    std::string name, kind, library, anchor;
};

void IndexRows(const std::string &library, const Plugin &p, std::vector<IndexRow> &rows) {
    for (const Registration &r : p.registrations) {
        if (r.kind == Registration::Class)
            rows.push_back({r.cls->name, "class", library, Anchor(r.cls->name)});
        else if (r.kind == Registration::Global)
            rows.push_back({MethodName(r.global), "global method", library, "global-methods"});
        else
            for (const MethodInfo &m : r.cls->methods)
                rows.push_back({MethodName(m), "method of " + r.cls->name, library, Anchor(r.cls->name)});
    }
}

// A list item without its note: the declaration's code span and a "(read and write)" after it.
std::string ItemWithoutNote(const std::string &line) {
    // Finds the second backquote, which closes the declaration. Without one the line is returned
    // as it is.
    size_t close = line.find('`', line.find('`') + 1);
    if (close == std::string::npos) return line;
    size_t end = close + 1;
    // A note follows as ": text", so only a parenthesis directly after the code span is kept: "-
    // `Size` (write-only): bytes" becomes "- `Size` (write-only)".
    if (line.compare(end, 2, " (") == 0 && line.find(')', end) != std::string::npos)
        end = line.find(')', end) + 1;
    return line.substr(0, end);
}

// The cells of a table row, split at the pipes a note does not escape.
std::vector<std::string> Cells(const std::string &row) {
    std::vector<std::string> cells;
    // The row starts with a pipe, so the first cell begins at 1. Cells keep their surrounding
    // spaces, which lets RowWithoutLastCell rebuild a row exactly; text after the last pipe is
    // dropped.
    size_t start = 1;
    for (size_t i = 1; i < row.size(); i++)
        if (row[i] == '|' && row[i - 1] != '\\') {
            cells.push_back(row.substr(start, i - start));
            start = i + 1;
        }
    return cells;
}

std::string RowWithoutLastCell(const std::string &row) {
    std::vector<std::string> cells = Cells(row);
    std::string out = "|";
    // Writing the bound as i + 1 keeps a row without cells from wrapping below zero. "| Size | int
    // | read-only | bytes |" becomes "| Size | int | read-only |".
    for (size_t i = 0; i + 1 < cells.size(); i++) out += cells[i] + "|";
    return out;
}

bool StartsWith(const std::string &s, const char *start) { return s.rfind(start, 0) == 0; }

// A class's note paragraph: the line two below "Superclass: X.", unless a table, a list or a heading
// starts there.
bool IsClassNote(const std::vector<std::string> &lines, size_t i) {
    // The index is tested first because the two lines before it are read next.
    if (i < 2 || !StartsWith(lines[i - 2], "Superclass: ") || !lines[i - 1].empty() || lines[i].empty())
        return false;
    // These are the ways the page can go on after the superclass line when a class has no note.
    for (const char *start : {"|", "#", "- ", "Methods:", "Computed properties:"})
        if (StartsWith(lines[i], start)) return false;
    return true;
}
}  // namespace

Notes ReadNotes(const std::string &text, std::vector<std::string> &errors) {
    Notes notes;
    std::istringstream in(text);
    std::string line;
    // Blank and comment lines count too, so the number in a message is the line's place in the
    // file.
    for (int number = 1; std::getline(in, line); number++) {
        std::string t = Trim(line);
        if (t.empty() || t[0] == '#') continue;
        std::string why = ReadNoteLine(t, notes);
        if (!why.empty()) errors.push_back("line " + std::to_string(number) + ": " + why);
    }
    return notes;
}

bool ReadNotesFile(const std::string &path, Notes &notes, std::string &error) {
    std::ifstream file(path, std::ios::binary);
    if (!file.good()) {
        error = path + ": cannot be read";
        return false;
    }
    std::stringstream text;
    text << file.rdbuf();
    std::vector<std::string> errors;
    // Notes that could be read are handed over even when others failed; the error names only the
    // first bad line.
    notes = ReadNotes(text.str(), errors);
    if (!errors.empty()) error = path + ": " + errors.front();
    return errors.empty();
}

// Returns the keys of notes that fit no registered member, such as those left behind after a
// rename or a change in parameter count.
std::vector<std::string> UnmatchedNotes(const Plugin &p, const Notes &notes) {
    std::set<std::string> keys = MemberKeys(p);
    std::vector<std::string> unmatched;
    for (const auto &n : notes)
        if (!keys.count(n.first)) unmatched.push_back(n.first);
    return unmatched;
}

std::string SummaryLine(const Plugin &p) {
    int classes = 0, extensions = 0, globals = 0;
    for (const Registration &r : p.registrations) {
        if (r.kind == Registration::Class) classes++;
        if (r.kind == Registration::Extension) extensions++;
        if (r.kind == Registration::Global) globals++;
    }
    return Plural(classes, "class", "classes") + ", " + Plural(extensions, "extension", "extensions") + ", " +
           Plural(globals, "global method", "global methods");
}

std::string MarkdownReport(const Plugin &p, const std::string &library, const Notes &notes) {
    std::ostringstream out;
    out << "# " << library
        << "\n\nScript reference, generated by `zrkhost --markdown` from what the plug-in registers";
    // WithoutNotes cuts the sentence at ", with a note per member: ", so that phrase must stay the
    // same here and there, and the whole sentence on one line.
    if (!notes.empty())
        out << ", with a note per member: units, failure results, and **Fixed result** on a member that "
               "always "
            << "gives the same answer on this platform (the notes are kept in the sources as `docs/notes/"
            << library << ".txt`)";
    out << ".\nIt registers " << SummaryLine(p) << ". Every name of every library: [index](index.md).\n";
    MarkdownClasses(out, p, notes);
    MarkdownExtensionsAndGlobals(out, p, notes);
    return out.str();
}

// Aims to give the page that MarkdownReport would write with no notes, so that a page with notes
// can be compared with one made from a DLL.
std::string WithoutNotes(const std::string &page) {
    std::vector<std::string> lines;
    std::istringstream in(page);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::string out;
    bool noteColumn = false;
    for (size_t i = 0; i < lines.size(); i++) {
        std::string line = lines[i];
        size_t intro = line.find(", with a note per member: ");
        // The cut also removes the full stop that ended the sentence, hence the new one.
        if (StartsWith(line, "Script reference, generated by") && intro != std::string::npos)
            line = line.substr(0, intro) + ".";
        // The header decides for its whole table: the flag holds through the separator and the
        // rows until a line that does not start with a pipe. The seven characters compared are the
        // length of " Note |".
        if (StartsWith(line, "| Property |"))
            noteColumn = line.size() > 7 && line.compare(line.size() - 7, 7, " Note |") == 0;
        if (!StartsWith(line, "|")) noteColumn = false;
        if (noteColumn) line = RowWithoutLastCell(line);
        if (StartsWith(line, "- `")) line = ItemWithoutNote(line);
        // The test reads the original lines, not the output, because it looks back at the
        // superclass line and the blank one.
        if (IsClassNote(lines, i)) {
            // The output ends in two newlines here, one of the superclass line and one of the
            // blank line; dropping the last leaves the single blank line that follows the note.
            out.erase(out.size() - 1);  // and the blank line before it
            continue;
        }
        out += line + "\n";
    }
    return out;
}

std::string IndexReport(const std::vector<std::pair<std::string, const Plugin *>> &libraries) {
    std::vector<IndexRow> rows;
    for (const auto &lib : libraries) IndexRows(lib.first, *lib.second, rows);
    // Sorts by name without regard to case first, then by exact name, kind and library, so that
    // the order does not depend on that of the libraries given.
    auto order = [](const IndexRow &a, const IndexRow &b) {
        return std::make_tuple(LowerCase(a.name), a.name, a.kind, a.library) <
               std::make_tuple(LowerCase(b.name), b.name, b.kind, b.library);
    };
    std::sort(rows.begin(), rows.end(), order);
    std::ostringstream out;
    out << "# Index of script names\n\nEvery class, global method and method added to a host class, with the "
           "library "
           "that registers it; generated by `zrkhost --index` from the DLLs. Overloads share one row.\n\n"
           "| Name | Kind | Library |\n|---|---|---|\n";
    for (size_t i = 0; i < rows.size(); i++) {
        const IndexRow &r = rows[i];
        // In sorted rows, "not less than the row above" means equal in all four fields. Two
        // overloads of one method in one library collapse, while the same name in another library
        // keeps its row.
        if (i && !order(rows[i - 1], r)) continue;  // an overload of the row above
        out << "| `" << r.name << "` | " << r.kind << " | [" << r.library << "](" << r.library << ".md#"
            << r.anchor << ") |\n";
    }
    return out.str();
}

}  // namespace zrk
