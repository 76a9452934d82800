// The script reference in Markdown, with the per-member notes kept beside the sources, the index
// of every name over several libraries, and the one-line summary of what a plug-in registered.
#pragma once

#include "host.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace zrk {

// A note on one member: units, the failure result, or the constant a member always answers.
struct Note {
    std::string text;
    bool fixed = false;  // the member answers a constant: shown as "Fixed result."
};

// Member key -> note. A key is "Class" (a registered class), "Class.Member" (a property, method or
// computed property of it), "hostclass.Method" (a method added to a host class, spelled as
// registered: "folderitem.VolumeSizeZRK") or "Global" (a global method). A method's key covers
// every overload of its name, shown once (a fixed result on each); "Name(N)" is the overload with
// N parameters alone.
using Notes = std::map<std::string, Note>;

// Reads a notes file: "Key: text" or "Key [fixed]: text" a line; blank lines and lines starting
// with # are skipped. Each line that cannot be read adds "line N: why" to errors.
Notes ReadNotes(const std::string &text, std::vector<std::string> &errors);
// The same from a file; false with a message in error when the file cannot be read or has a bad line.
bool ReadNotesFile(const std::string &path, Notes &notes, std::string &error);
// The keys of notes that name nothing the plug-in registered (a renamed or removed member).
std::vector<std::string> UnmatchedNotes(const Plugin &p, const Notes &notes);

// "1 class, 2 extensions, 0 global methods".
std::string SummaryLine(const Plugin &p);
// A script reference in Markdown: classes, extensions and globals as they were registered, each
// member followed by its note.
std::string MarkdownReport(const Plugin &p, const std::string &library, const Notes &notes = {});
// The page as it would be made without notes: the registrations alone, for comparing a page with a
// DLL whatever notes were merged into it.
std::string WithoutNotes(const std::string &page);
// One page listing every class, global method and method added to a host class over the given
// libraries (name, plug-in), each with the library that registers it, sorted by name.
std::string IndexReport(const std::vector<std::pair<std::string, const Plugin *>> &libraries);

}  // namespace zrk
