// Printing what a plug-in registered: plain text and JSON.
#include "report.h"

#include "declaration.h"
#include "fileversion.h"
#include "json.h"

#include <cstdio>
#include <sstream>

namespace zrk {
namespace {

// The null test comes first, so a missing accessor reads "none". The standard one is known by its
// address alone, and any other pointer reads "function" without being called. Both reports print
// getters and setters through here, so a changed word shows in the text and the JSON alike.
std::string Accessor(const void *fn) {
    if (!fn) return "none";
    if (fn == kStandardAccessor) return "standard";
    return "function";
}

}  // namespace

namespace {

void TextMethods(std::ostringstream &out, const ClassInfo &c) {
    for (const MethodInfo &m : c.methods) {
        // Two independent tests: a setter makes the entry "computed", a missing function makes it
        // "write-only". A computed property with both a setter and a function prints without the
        // second mark.
        out << "  " << (m.setter ? "computed" : "method") << " \"" << m.declaration << "\""
            << (m.function ? "" : " write-only");
        // A 12-byte record has no flags word: there is nothing to print for it.
        if (c.shortMethods)
            out << " (short record)\n";
        else
            out << " flags " << m.flags << "\n";
    }
}

}  // namespace

std::string TextReport(const Plugin &p) {
    std::ostringstream out;
    for (const Registration &r : p.registrations) {
        if (r.kind == Registration::Global) {
            out << "global \"" << r.global.declaration << "\" flags " << r.global.flags << "\n";
            // A global must leave the loop body here: its data is in r.global, and the code below
            // dereferences r.cls.
            continue;
        }
        const ClassInfo &c = *r.cls;
        // Superclass and data size are printed for classes alone. The flags, constructor and
        // destructor that follow end the line for both kinds.
        if (r.kind == Registration::Extension)
            out << "extension " << c.name;
        else
            out << "class " << c.name << " super " << (c.superName.empty() ? "-" : c.superName) << " data "
                << c.dataSize;
        out << " flags " << c.flags << " constructor " << (c.constructor ? "yes" : "no") << " destructor "
            << (c.destructor ? "yes" : "no") << "\n";
        for (const PropertyInfo &prop : c.properties)
            out << "  property " << (prop.group.empty() ? "" : prop.group + ".") << prop.name << " as "
                << prop.type << " get " << Accessor(prop.getter) << " set " << Accessor(prop.setter)
                << " offset " << prop.offset << " flags " << prop.flags << "\n";
        TextMethods(out, c);
    }
    for (const std::string &entry : p.unofferedEntries)
        out << "asks for host entry " << entry << ", which zrkhost does not offer\n";
    return out.str();
}

namespace {

// A stream prints a bool as 1 or 0 by default, which JSON would read as a number.
const char *Bool(bool b) { return b ? "true" : "false"; }

const char *RecordForm(bool shortForm) { return shortForm ? "ShortMethodDefinition" : "MethodDefinition"; }

// The declaration as registered, then as read: name, parameters, result.
void JsonDeclaration(std::ostringstream &out, const std::string &text) {
    // Writes members without the enclosing braces: JsonMethod and JsonReport open the object first
    // and add their own members after these.
    Declaration d = ParseDeclaration(text);
    out << "\"declaration\": " << JsonString(text) << ", \"valid\": " << Bool(d.valid);
    if (!d.valid) {
        // The same keys are written as for a readable declaration, so a reader finds them in every
        // record. Null parameters mean "not read", while [] means a method that takes none.
        out << ", \"name\": null, \"parameters\": null, \"result\": null";
        return;
    }
    out << ", \"name\": " << JsonString(d.name) << ", \"parameters\": [";
    for (size_t i = 0; i < d.parameters.size(); i++) {
        const Parameter &a = d.parameters[i];
        out << (i ? ", " : "") << "{\"name\": " << JsonString(a.name) << ", \"type\": " << JsonString(a.type)
            << ", \"byref\": " << Bool(a.byref) << "}";
    }
    out << "], \"result\": " << (d.result.empty() ? "null" : JsonString(d.result));
}

void JsonMethod(std::ostringstream &out, const MethodInfo &m, bool shortForm) {
    out << "{";
    JsonDeclaration(out, m.declaration);
    // Null keeps a short record apart from a full record whose flags are 0.
    out << ", \"function\": " << Bool(m.function) << ", \"setter\": " << Bool(m.setter)
        << ", \"flags\": " << (shortForm ? std::string("null") : std::to_string(m.flags)) << "}";
}

// The accessor words come from a fixed set without quotes or backslashes, so they are quoted by
// hand. Names and types are registered text and go through JsonString.
void JsonProperty(std::ostringstream &out, const PropertyInfo &prop) {
    out << "{\"group\": " << (prop.group.empty() ? "null" : JsonString(prop.group))
        << ", \"name\": " << JsonString(prop.name) << ", \"type\": " << JsonString(prop.type)
        << ", \"getter\": \"" << Accessor(prop.getter) << "\", \"setter\": \"" << Accessor(prop.setter)
        << "\", \"offset\": " << prop.offset << ", \"flags\": " << prop.flags << "}";
}

// An extension gets the same keys as a class, superclass and dataSize included, where the text
// report leaves those two out.
void JsonClass(std::ostringstream &out, const Registration &r) {
    const ClassInfo &c = *r.cls;
    out << "{\"kind\": \"" << (r.kind == Registration::Class ? "class" : "extension")
        << "\", \"name\": " << JsonString(c.name)
        << ", \"superclass\": " << (c.superName.empty() ? "null" : JsonString(c.superName))
        << ", \"dataSize\": " << c.dataSize << ", \"flags\": " << c.flags
        << ", \"constructor\": " << Bool(c.constructor) << ", \"destructor\": " << Bool(c.destructor)
        << ", \"methodRecord\": \"" << RecordForm(c.shortMethods) << "\", \"properties\": [";
    for (size_t i = 0; i < c.properties.size(); i++) {
        out << (i ? ", " : "");
        JsonProperty(out, c.properties[i]);
    }
    out << "], \"methods\": [";
    for (size_t i = 0; i < c.methods.size(); i++) {
        out << (i ? ", " : "");
        JsonMethod(out, c.methods[i], c.shortMethods);
    }
    out << "]}";
}

}  // namespace

std::string LibraryName(const std::string &path) {
    // Without a separator find_last_of gives npos, and npos + 1 wraps to 0, which keeps the whole
    // path. The colon covers a drive-relative path: "C:Sample.dll" gives "Sample.dll".
    std::string name = path.substr(path.find_last_of("\\/:") + 1);
    // Cutting the folder first keeps a dot in a folder name out of this search. Just the last
    // extension goes: "a.b.dll" becomes "a.b", and a name without a dot stays whole.
    return name.substr(0, name.rfind('.'));
}

std::string JsonReport(const Plugin &p, double hostVersion) {
    std::ostringstream out;
    // The record form here follows from the host version alone: 5.9 itself gives the full form,
    // and the negated test puts NaN with the short one. Each class states its own form again, from
    // shortMethods.
    out << "{\"tool\": " << JsonString("zrkhost " + ToolVersion())
        << ",\n \"plugin\": " << JsonString(AnsiToUtf8(p.path))
        << ",\n \"hostVersion\": " << JsonNumber(hostVersion) << ",\n \"methodRecord\": \""
        << RecordForm(!(hostVersion >= 5.9)) << "\",\n \"registrations\": [";
    bool first = true;
    for (const Registration &r : p.registrations) {
        // The separator goes before each entry, so no comma trails the last one, which JSON
        // forbids.
        out << (first ? "\n  " : ",\n  ");
        first = false;
        if (r.kind != Registration::Global) {
            JsonClass(out, r);
            continue;
        }
        out << "{\"kind\": \"global\", ";
        JsonDeclaration(out, r.global.declaration);
        out << ", \"function\": " << Bool(r.global.function) << ", \"flags\": " << r.global.flags << "}";
    }
    out << "\n],\n \"unofferedEntries\": [";
    for (size_t i = 0; i < p.unofferedEntries.size(); i++)
        out << (i ? ", " : "") << JsonString(p.unofferedEntries[i]);
    out << "]}\n";
    return out.str();
}

}  // namespace zrk
