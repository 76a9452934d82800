// The check after every plug-in call: the head words of each live record against the host's copy,
// and what a broken record is reported as.
#include "host.h"

#include "fault.h"
#include "recordstore.h"

#include <cstring>
#include <iterator>

namespace zrk {

namespace {

// "a", "a and b", "a, b and c".
std::string Listed(const std::vector<std::string> &names) {
    std::string out;
    for (size_t i = 0; i < names.size(); i++)
        out += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
    return out;
}

// "the buffer address and length of a string record", "the reference count and class of a
// record of CounterZRK, and 2 unused words of its header": the words by what they hold, in the
// same order whichever word the host version keeps the count in.
std::string Broken(const Record &r, uint32_t bits, int refOffset) {
    struct Word {
        size_t offset;
        const char *name;
    };
    const Word kString[] = {{0, "reference count"}, {4, "buffer address"}, {8, "encoding"}, {12, "length"}};
    const Word kObject[] = {{size_t(refOffset), "reference count"},
                            {kMagicOffset, "mark"},
                            {kClassOffset, "class"},
                            {kBlockDataOffset, "data address"},
                            {kBlockSizeOffset, "size"}};
    bool string = r.kind == RefKind::String, block = r.kind == RefKind::MemoryBlock;
    std::vector<std::string> named;
    int unused = 0;
    for (uint32_t left = bits; left; left &= left - 1) unused++;
    const Word *words = string ? kString : kObject;
    size_t count = string ? std::size(kString) : block ? std::size(kObject) : 3;  // a block's last two
    for (size_t k = 0; k < count; k++)
        if (bits & (1u << (words[k].offset / 4))) {
            named.push_back(words[k].name);
            unused--;
        }
    std::string record = string  ? "a string record"
                         : r.cls ? "a record of " + r.cls->name
                                 : "an object record";
    std::string rest = std::to_string(unused) + " unused word" + (unused == 1 ? "" : "s");
    if (named.empty()) return rest + " of the header of " + record;
    return "the " + Listed(named) + " of " + record + (unused ? ", and " + rest + " of its header" : "");
}

}  // namespace

void Host::CheckRecords(const void *fn) {
    if (records_->AllIntact()) return;
    for (Record *r : records_->Watched()) {
        if (!Changed(*r)) continue;
        // A block instance's data word is its plug-in's: taken as it is, so the next check passes.
        if (r->looseData) std::memcpy(&r->head[kBlockDataOffset / 4], r->address + kBlockDataOffset, 4);
        if (Overwritten(*r)) NoteBroken(*r, fn);
    }
}

void Host::WatchHandedStringsOnly() { records_->watchEveryString = false; }

void Host::Expose(const void *ref) {
    if (Record *r = Find(ref)) records_->Watch(r);
}

void Host::NoteBroken(Record &r, const void *fn) {
    const std::string &running = CurrentlyRunning();
    std::string call = fn ? NameOf(fn) : !running.empty() ? running : "a plug-in call";
    brokenRecords.push_back({call, Broken(r, Overwritten(r), RefOffset())});
    Restore(r);
}

std::string Host::NameOf(const void *fn) const {
    auto is = [fn](const void *accessor) { return accessor == fn && accessor != kStandardAccessor; };
    for (const auto &c : classes_) {
        if (c->constructor == fn) return "the constructor of " + c->name;
        if (c->destructor == fn) return "the destructor of " + c->name;
        for (const MethodInfo &m : c->methods)
            if (m.function == fn || m.setter == fn)
                return c->name + "." + m.declaration + (m.function == fn ? "" : " (set)");
        for (const PropertyInfo &p : c->properties)
            if (is(p.getter) || is(p.setter))
                return c->name + "." + p.name + (is(p.getter) ? " (get)" : " (set)");
    }
    for (const auto &p : plugins_)
        for (const Registration &reg : p->registrations)
            if (reg.kind == Registration::Global && reg.global.function == fn) return reg.global.declaration;
    return "the function at " + DescribeCodeAddress(fn);
}

}  // namespace zrk
