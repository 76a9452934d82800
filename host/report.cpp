// Printing what a plug-in registered: plain text, JSON, a one-line summary.
#include "report.h"

#include <cstdio>
#include <sstream>

namespace zrk {
namespace {

std::string Accessor(const void *fn) {
    if (!fn) return "none";
    if (fn == kStandardAccessor) return "standard";
    return "function";
}

std::string Json(const std::string &s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += char(c);
        }
    }
    return out + "\"";
}

}  // namespace

std::string TextReport(const Plugin &p) {
    std::ostringstream out;
    for (const Registration &r : p.registrations) {
        if (r.kind == Registration::Global) {
            out << "global \"" << r.global.declaration << "\" flags " << r.global.flags << "\n";
            continue;
        }
        const ClassInfo &c = *r.cls;
        if (r.kind == Registration::Extension)
            out << "extension " << c.name;
        else
            out << "class " << c.name << " super " << (c.superName.empty() ? "-" : c.superName) << " data "
                << c.dataSize;
        out << " flags " << c.flags << " constructor " << (c.constructor ? "yes" : "no") << " destructor "
            << (c.destructor ? "yes" : "no") << "\n";
        for (const PropertyInfo &prop : c.properties)
            out << "  property " << (prop.group.empty() ? "" : prop.group + ".") << prop.name << " as " << prop.type
                << " get " << Accessor(prop.getter) << " set " << Accessor(prop.setter) << " offset " << prop.offset
                << " flags " << prop.flags << "\n";
        for (const MethodInfo &m : c.methods)
            out << "  " << (m.setter ? "computed" : "method") << " \"" << m.declaration << "\""
                << (m.function ? "" : " write-only") << " flags " << m.flags << "\n";
    }
    return out.str();
}

std::string JsonReport(const Plugin &p) {
    std::ostringstream out;
    out << "{\"registrations\": [";
    bool first = true;
    for (const Registration &r : p.registrations) {
        out << (first ? "\n  " : ",\n  ");
        first = false;
        if (r.kind == Registration::Global) {
            out << "{\"kind\": \"global\", \"declaration\": " << Json(r.global.declaration)
                << ", \"flags\": " << r.global.flags << "}";
            continue;
        }
        const ClassInfo &c = *r.cls;
        out << "{\"kind\": \"" << (r.kind == Registration::Class ? "class" : "extension") << "\", \"name\": "
            << Json(c.name) << ", \"superclass\": " << (c.superName.empty() ? "null" : Json(c.superName))
            << ", \"dataSize\": " << c.dataSize << ", \"flags\": " << c.flags
            << ", \"constructor\": " << (c.constructor ? "true" : "false")
            << ", \"destructor\": " << (c.destructor ? "true" : "false") << ", \"properties\": [";
        for (size_t i = 0; i < c.properties.size(); i++) {
            const PropertyInfo &prop = c.properties[i];
            out << (i ? ", " : "") << "{\"group\": " << (prop.group.empty() ? "null" : Json(prop.group))
                << ", \"name\": " << Json(prop.name) << ", \"type\": " << Json(prop.type) << ", \"getter\": \""
                << Accessor(prop.getter) << "\", \"setter\": \"" << Accessor(prop.setter)
                << "\", \"offset\": " << prop.offset << ", \"flags\": " << prop.flags << "}";
        }
        out << "], \"methods\": [";
        for (size_t i = 0; i < c.methods.size(); i++) {
            const MethodInfo &m = c.methods[i];
            out << (i ? ", " : "") << "{\"declaration\": " << Json(m.declaration)
                << ", \"function\": " << (m.function ? "true" : "false")
                << ", \"setter\": " << (m.setter ? "true" : "false") << ", \"flags\": " << m.flags << "}";
        }
        out << "]}";
    }
    out << "\n]}\n";
    return out.str();
}

std::string SummaryLine(const Plugin &p) {
    int classes = 0, extensions = 0, globals = 0;
    for (const Registration &r : p.registrations) {
        if (r.kind == Registration::Class) classes++;
        if (r.kind == Registration::Extension) extensions++;
        if (r.kind == Registration::Global) globals++;
    }
    std::ostringstream out;
    out << classes << " classes, " << extensions << " extensions, " << globals << " global methods";
    return out.str();
}

}  // namespace zrk
