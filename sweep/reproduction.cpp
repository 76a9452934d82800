// A case as a script writes it, for `zrkhost run -e`: every value in a variable of the declared
// type (so that the runner picks the same declaration), then the calls.
#include "sweep.h"

#include <set>

namespace zrk {
namespace {

std::string Replaced(std::string text, const std::string &variable) {
    for (size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + variable.size()))
        text.replace(at, 1, variable);
    return text;
}

struct Writer {
    std::string script;
    std::set<std::string> reasons;
    std::string inexact;
    int variables = 0;

    void Note(const std::string &reason) {
        if (!reason.empty() && reasons.insert(reason).second) inexact += reason + "\n";
    }
    void Note(const Arg &a) { Note(a.inexact); }
    // `Dim name As type = value`, and what makes the value whole.
    void Variable(const std::string &name, const std::string &type, const Arg &a) {
        script += "Dim " + name + " As " + type + (a.script.empty() ? "" : " = " + a.script) + "\n";
        if (!a.grow.empty()) script += Replaced(a.grow, name) + "\n";
        Note(a);
    }
    std::string Argument(const std::string &type, const Arg &a) {
        std::string name = "a" + std::to_string(++variables);
        Variable(name, type, a);
        return name;
    }
    void Call(const Step &s, bool receiver);
};

void Writer::Call(const Step &s, bool receiver) {
    const Callable &m = *s.member;
    std::vector<std::string> names;
    for (size_t i = 0; i < s.args.size() && i < m.typeNames.size(); i++) {
        names.push_back(Argument(m.typeNames[i], s.args[i]));
        if (s.args[i].script == "Nil" && m.nilGoesElsewhere[i])
            Note("zrkhost run calls the earlier declaration of " + m.name + " with a Nil " + m.typeNames[i]);
    }
    std::string target = (receiver ? "self." : "") + m.name, value;
    if (m.form == Callable::Assign && !names.empty()) {
        value = " = " + names.back();
        names.pop_back();
    }
    std::string list;
    for (size_t i = 0; i < names.size(); i++) list += (i ? ", " : "") + names[i];
    script += target + (names.empty() ? "" : "(" + list + ")") + value + "\n";
}

}  // namespace

Reproduction ReproductionOf(const Case &c) {
    Writer w;
    bool receiver = !c.steps.empty() && c.steps.front().member->receiver != Callable::None;
    if (receiver) {
        w.Variable("self", c.steps.front().member->receiverClass, c.self);
        if (!c.field.empty()) {
            w.script += "self." + c.field + " = " + c.fieldValue.script + "\n";
            w.Note(c.fieldValue);
        }
    }
    for (const Step &s : c.steps) w.Call(s, receiver);
    if (!w.script.empty()) w.script.pop_back();
    if (!w.inexact.empty()) w.inexact.pop_back();
    return Reproduction{w.script, w.inexact};
}

}  // namespace zrk
