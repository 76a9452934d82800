// s = s + a + b: appends to the variable's own string. Where the variable holds the only reference
// to its string, the host grows the string's buffer in place with room to spare, so that a loop of
// appends costs what its bytes do instead of a copy of the whole text each time. A string anyone
// else holds (another variable, an array element, a Dictionary, a plug-in's reference) is never
// changed: the join makes a new one, as every other join does.
#include "eval/nodes.h"

#include "host.h"

namespace zrk::script {

namespace {

// Longer runs of joins are assigned as any other String.
constexpr size_t kMostParts = 8;

// The parts must not reach the variable while they run (no plug-in or method is called), so
// reading it after them gives what reading it first would.
bool Appendable(const AssignStmt &s) {
    if (s.joins.empty() || s.joins.size() > kMostParts) return false;
    for (const BinaryNode *j : s.joins)
        if (j->b->calls) return false;
    return true;
}

// Every part evaluated (or lent) before anything is appended: a part that fails leaves the
// variable as it was. Joined one by one as the expression would be, each onto the variable's own
// string while nobody shares it; a join that must make a new string (the variable was "" or
// shared) makes the next ones in place again, the new string being the variable's alone.
Flow AssignAppend(const Statement &st, Frame &f) {
    const AssignStmt &s = static_cast<const AssignStmt &>(st);
    Value &var = f.slots[s.slot];
    size_t count = s.joins.size();
    Value held[kMostParts];
    const Value *parts[kMostParts];
    size_t total = var.Length();
    bool fits = true;
    for (size_t k = 0; k < count; k++) {
        const Node &b = *s.joins[k]->b;
        parts[k] = &Borrow(b, f, held[k]);
        // s = s + s: the part is the old text, held apart from what is appended to.
        if (parts[k] == &var) parts[k] = &(held[k] = var);
        size_t m = parts[k]->Length();
        fits = fits && m < 0x7FFFFFF0u - total;
        total += m;
    }
    Host &host = f.cx.binding.host();
    if (!fits) {  // the join that overflows says so, and the variable keeps its value
        Value joined = var;
        for (size_t k = 0; k < count; k++) joined = JoinStrings(joined, *parts[k], f, s.joins[k]->at);
        var = std::move(joined);
        return Flow::Normal;
    }
    for (size_t k = 0; k < count; k++) {
        const Value &part = *parts[k];
        if (var.kind == Kind::String && var.ref &&
            host.AppendToString(static_cast<REALstring>(var.ref), part.Bytes(), part.Length(),
                                JoinedEncoding(var, part)))
            continue;
        var = JoinStrings(var, part, f, s.joins[k]->at);
    }
    return Flow::Normal;
}

}  // namespace

bool SetAppend(AssignStmt &s) {
    if (s.type.array || s.type.base != Base::String || s.value->type != Static::String) return false;
    s.joins = JoinsOnto(*s.value, s.slot);
    if (!Appendable(s)) {
        s.joins.clear();
        return false;
    }
    s.exec = AssignAppend;
    return true;
}

}  // namespace zrk::script
