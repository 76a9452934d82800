// The records of a sweep's worker, to channel fields and back. Each kind's fields are listed once,
// in EachField below, and Encode and Decode are the same walk over that list, one writing each field
// and the other reading it: a field added or moved is added or moved for both.
#include "record.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace zrk {
namespace {

struct NamedKind {
    RecordKind kind;
    const char *name;
};
const NamedKind kKinds[] = {
    {RecordKind::Loading, "loading"}, {RecordKind::Loaded, "loaded"},
    {RecordKind::Error, "error"},     {RecordKind::Registered, "registered"},
    {RecordKind::Member, "member"},   {RecordKind::Registration, "registration"},
    {RecordKind::Make, "make"},       {RecordKind::Start, "start"},
    {RecordKind::Found, "found"},     {RecordKind::Asked, "asked"},
    {RecordKind::End, "end"},         {RecordKind::HostEntry, "host entry"},
    {RecordKind::Crash, "crash"},     {RecordKind::Done, "done"},
};

// The fields of `r`'s kind, in their order, each handed to `field` (a string, a long, an int or a
// bool of `r`). R is WorkerRecord for Decode and const WorkerRecord for Encode.
template <class R, class F> void EachField(R &r, F &&field) {
    switch (r.kind) {
        case RecordKind::Loading:
        case RecordKind::Loaded:
        case RecordKind::Asked:
        case RecordKind::Done: return;
        case RecordKind::Error:
        case RecordKind::Registered:
        case RecordKind::Member:
        case RecordKind::Registration:
        case RecordKind::HostEntry: field(r.text); return;
        case RecordKind::Make: field(r.made.index), field(r.made.combination), field(r.made.member); return;
        case RecordKind::Start: {
            auto &c = r.started;
            field(c.index), field(c.combination), field(c.member), field(c.declaration),
                field(c.receiverClass);
            field(c.receiver), field(c.arguments), field(c.fault), field(c.nth), field(c.scriptNth);
            field(c.script), field(c.inexact), field(c.description), field(c.sequence);
            return;
        }
        case RecordKind::End: field(r.started.index); return;
        case RecordKind::Found:
        case RecordKind::Crash: field(r.findingKind), field(r.what); return;
    }
}

struct Writer {
    std::vector<std::string> &out;
    void operator()(const std::string &s) const { out.push_back(s); }
    void operator()(long n) const { out.push_back(std::to_string(n)); }
    void operator()(int n) const { out.push_back(std::to_string(n)); }
    void operator()(bool b) const { out.push_back(b ? "1" : "0"); }
};

// Reads the fields after the kind in order; `bad` names the first that holds no value of its type.
struct Reader {
    const std::vector<std::string> &in;
    size_t at = 1;
    size_t bad = 0;
    const std::string &Next() { return in[at++]; }
    bool Number(long &n) {
        const std::string &s = Next();
        char *end = nullptr;
        errno = 0;
        n = std::strtol(s.c_str(), &end, 10);
        bool ok = !s.empty() && !*end && errno == 0;
        if (!ok && !bad) bad = at - 1;
        return ok;
    }
    void operator()(std::string &s) { s = Next(); }
    void operator()(long &n) { Number(n); }
    void operator()(int &n) {
        long wide = 0;
        Number(wide);
        n = int(wide);
    }
    void operator()(bool &b) {
        const std::string &s = Next();
        if (s != "0" && s != "1" && !bad) bad = at - 1;
        b = s == "1";
    }
};

size_t FieldCount(RecordKind kind) {
    WorkerRecord r;
    r.kind = kind;
    size_t n = 1;
    EachField(static_cast<const WorkerRecord &>(r), [&n](const auto &) { n++; });
    return n;
}

// "a start record", "an end record".
std::string ARecord(const char *kind) {
    return std::string(std::strchr("aeiou", kind[0]) ? "an " : "a ") + kind + " record";
}

}  // namespace

const char *KindName(RecordKind kind) {
    for (const NamedKind &k : kKinds)
        if (k.kind == kind) return k.name;
    return "?";
}

std::vector<std::string> Encode(const WorkerRecord &r) {
    std::vector<std::string> out = {KindName(r.kind)};
    EachField(r, Writer{out});
    return out;
}

bool Decode(const std::vector<std::string> &fields, WorkerRecord &r, std::string &why) {
    r = WorkerRecord();
    const NamedKind *kind = nullptr;
    for (const NamedKind &k : kKinds)
        if (!fields.empty() && fields[0] == k.name) kind = &k;
    if (!kind) {
        why = "a record of no kind the worker sends";
        return false;
    }
    size_t wanted = FieldCount(kind->kind);
    if (fields.size() != wanted) {
        why = ARecord(kind->name) + " of " + std::to_string(fields.size()) + " fields, not " +
              std::to_string(wanted);
        return false;
    }
    r.kind = kind->kind;
    Reader reader{fields};
    EachField(r, reader);
    if (reader.bad) {
        why = ARecord(kind->name) + " whose field " + std::to_string(reader.bad + 1) + " is no number";
        return false;
    }
    return true;
}

}  // namespace zrk
