// What a sweep's worker tells its sweep, one record at a time: the kinds of record, the named
// fields of each, and the one pair that turns a record into the fields of a channel line and back.
// The worker encodes with it and the sweep decodes with it, and both walk the same list of each
// kind's fields (record.cpp), so that what one writes the other reads in the same order. The
// channel (channel.h) frames the fields: the secret and the record's number go before them, and
// the escapes of tabs and line breaks around them.
#pragma once

#include "sweep.h"

#include <string>
#include <vector>

namespace zrk {

enum class RecordKind {
    Loading,       // the plug-in is about to be loaded
    Loaded,        // it was
    Error,         // text: why the worker cannot go on (it ends with exit code 2)
    Registered,    // text: the label of a member it is to call
    Member,        // text: the label of a member it made a first case of
    Registration,  // text: what the plug-in's registration did wrong
    Make,          // made.index, made.combination, made.member: a case whose values are being made
    Start,         // started: the case about to be called, all of it
    Found,         // findingKind, what: in the case started last
    Asked,         // the case started last asked the user something
    End,           // started.index: the case ended
    HostEntry,     // text: a host entry the plug-in asked for that the host does not offer
    Crash,         // findingKind, what: the fault that is ending the worker
    Done,          // the sweep ran to its end
};

// One record; only the fields of its kind are sent.
struct WorkerRecord {
    RecordKind kind = RecordKind::Done;
    std::string text;
    CaseSummary made;     // Make: index, combination and member only
    CaseSummary started;  // Start; End: index only
    std::string findingKind, what;
};

// Its fields for the channel, its kind's name first.
std::vector<std::string> Encode(const WorkerRecord &r);
// The record `fields` are, or false with `why` saying what is wrong with them: a kind there is
// none of, a number of fields other than its kind's, a number field that holds no number.
bool Decode(const std::vector<std::string> &fields, WorkerRecord &r, std::string &why);

const char *KindName(RecordKind kind);

}  // namespace zrk
