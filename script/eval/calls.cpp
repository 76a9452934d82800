// Calls as they run: the host's built-ins, the plug-ins' global methods and the members of
// objects. Arguments are lent where they live (a variable's value is passed, not copied); a
// member is found by its name's number on the object's class, once per class met at that call.
#include "eval/nodes.h"

#include "library/exceptions.h"

#include "host.h"
#include "syntax/stack.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

namespace zrk::script {

namespace {

[[noreturn]] void Fail(Position at, const std::string &what) { throw ScriptError{at, what}; }

int32_t IntOfEval(const Node &n, Frame &f) { return n.eval(n, f).i; }
double NumOfEval(const Node &n, Frame &f) { return n.eval(n, f).Number(); }

// A call whose result type is known: the typed functions read it from the value it gives.
void TypedResult(Node &n, Static t) {
    n.type = t;
    if (t == Static::Integer || t == Static::Boolean || t == Static::Color) n.integer = IntOfEval;
    if (t == Static::Integer || t == Static::Double) n.number = NumOfEval;
}

void CheckCount(const char *name, size_t least, size_t most, size_t n, Position at) {
    if (n < least || n > most) Fail(at, WrongCount(name, least, most, n));
}

// ---- Built-ins ----

Value BuiltinEval(const Node &n, Frame &f) {
    CheckStack(n.at);
    const BuiltinNode &b = static_cast<const BuiltinNode &>(n);
    Evaluated a;
    HostCall c{f.cx.binding, f.cx.out, nullptr, b.builtin->name, a.Run(b.args, f), n.at};
    return b.builtin->run(c);
}

// Array(...): called as BuiltinEval calls the other built-ins, and given the type of the elements,
// which the resolver decided from the arguments' types, in place of a receiver.
Value ArrayBuiltinEval(const Node &n, Frame &f) {
    CheckStack(n.at);
    const BuiltinNode &b = static_cast<const BuiltinNode &>(n);
    Evaluated a;
    HostCall c{f.cx.binding,    f.cx.out,         const_cast<TypeTag *>(&n.element),
               b.builtin->name, a.Run(b.args, f), n.at};
    return b.builtin->run(c);
}

Value HostMemberEval(const Node &n, Frame &f) {
    const HostMemberNode &m = static_cast<const HostMemberNode &>(n);
    Evaluated a;
    ArgList args = a.Run(m.args, f);
    CheckCount(m.member->name, m.member->args, m.member->args, args.n, n.at);
    HostCall c{f.cx.binding, f.cx.out, nullptr, m.member->name, args, n.at};
    return m.member->get(c);
}

// The built-in call that is the only argument of another.
const BuiltinNode &InnerCall(const Node &outer) {
    return static_cast<const BuiltinNode &>(*static_cast<const BuiltinNode &>(outer).args[0]);
}

// Asc(Mid(s, i, 1)), with s and i read without a call: the byte itself, and no string made for it.
// A Mid of one byte is that byte's string (the empty string past the end), whose Asc is the byte
// (0 for the empty string).
int32_t AscOfMidInt(const Node &n, Frame &f) {
    const BuiltinNode &mid = InnerCall(n);
    Value tmp;
    const Value &s = Borrow(*mid.args[0], f, tmp);
    if (s.kind != Kind::String) return BuiltinEval(n, f).i;  // the error Mid gives
    int32_t start = mid.args[1]->integer(*mid.args[1], f);
    if (start < 1) Fail(mid.at, "Mid counts from 1, given " + std::to_string(start));
    size_t k = size_t(start) - 1;
    return k < s.Length() ? static_cast<unsigned char>(s.Bytes()[k]) : 0;
}
Value AscOfMidEval(const Node &n, Frame &f) { return Value::Integer(AscOfMidInt(n, f)); }
double AscOfMidNum(const Node &n, Frame &f) { return AscOfMidInt(n, f); }

// Len(Left(s, n)), with s and n read without a call: the length the cut would have, and no string
// made for it. Left cuts a length at or below 0 to the empty string, one beyond the text to the text.
int32_t LenOfLeftInt(const Node &n, Frame &f) {
    const BuiltinNode &left = InnerCall(n);
    Value tmp;
    const Value &s = Borrow(*left.args[0], f, tmp);
    if (s.kind != Kind::String) return BuiltinEval(n, f).i;  // the error Left gives
    int32_t count = left.args[1]->integer(*left.args[1], f);
    return count <= 0 ? 0 : int32_t(std::min<size_t>(size_t(count), s.Length()));
}
Value LenOfLeftEval(const Node &n, Frame &f) { return Value::Integer(LenOfLeftInt(n, f)); }
double LenOfLeftNum(const Node &n, Frame &f) { return LenOfLeftInt(n, f); }

bool IsBuiltin(const Node *n, const char *name) {
    auto *b = dynamic_cast<const BuiltinNode *>(n);
    return b && b->builtin && std::strcmp(b->builtin->name, name) == 0;
}
bool IsAscOfMidChar(const BuiltinNode &n) {
    if (!IsBuiltin(&n, "Asc") || n.args.size() != 1 || !IsBuiltin(n.args[0], "Mid")) return false;
    const BuiltinNode &mid = InnerCall(n);
    if (mid.args.size() != 3) return false;
    auto *one = dynamic_cast<const ConstNode *>(mid.args[2]);
    return mid.args[0]->type == Static::String && !mid.args[0]->calls &&
           mid.args[1]->type == Static::Integer && !mid.args[1]->calls && one &&
           one->value.kind == Kind::Integer && one->value.i == 1;
}

bool IsLenOfLeft(const BuiltinNode &n) {
    if (!IsBuiltin(&n, "Len") || n.args.size() != 1 || !IsBuiltin(n.args[0], "Left")) return false;
    const BuiltinNode &left = InnerCall(n);
    return left.args.size() == 2 && left.args[0]->type == Static::String && !left.args[0]->calls &&
           left.args[1]->type == Static::Integer && !left.args[1]->calls;
}

Value NeedsValueEval(const Node &n, Frame &f) {
    const ErrorNode &e = static_cast<const ErrorNode &>(n);
    e.first[0]->eval(*e.first[0], f);
    Fail(n.at, e.message);
}

// ---- Plug-in calls ----

Value Invoke(Frame &f, const Signature &s, const Value *self, ArgList args, const CallArgs &written,
             const KeptText &running, Position at) {
    Binding &b = f.cx.binding;
    if (!s.byref) return b.Call(s, self, args, nullptr, nullptr, running, at);
    ByrefResults back;
    Value r = b.Call(s, self, args, nullptr, &back, running, at);
    StoreBack(written, back, f);
    return r;
}

Value GlobalEval(const Node &n, Frame &f) {
    CheckStack(n.at);
    const GlobalNode &g = static_cast<const GlobalNode &>(n);
    Evaluated a;
    ArgList args = a.Run(g.args.nodes, f);
    const Signature *s = g.chosen ? g.chosen : f.cx.binding.Choose(*g.found, g.name, args, nullptr, n.at);
    Value r = Invoke(f, *s, nullptr, args, g.args,
                     g.running.For(s, "the call of ", s->method->declaration, g.site), n.at);
    if (g.wantValue && s->result.base == Base::None) Fail(n.at, g.name + " does not return a value");
    return r;
}

// ---- Members ----

const Value &Receiver(const MemberNode &m, Frame &f, Value &keep) {
    const Value *self = &Borrow(*m.object, f, keep);
    if (self->kind == Kind::Nil) Fail(m.at, "Nil object access: " + m.objectText + " is Nil");
    if (self->kind != Kind::Object)
        Fail(m.at, m.objectText + " is a " + KindName(self->kind) + " and has no member " + m.name);
    // Lent from a variable that a call among the arguments may change: held instead.
    if (self != &keep && m.args.calls) {
        keep = *self;
        self = &keep;
    }
    return *self;
}

const MemberSet &Lookup(const MemberNode &m, Frame &f, const Value &self) {
    if (m.set && m.cls == self.cls) return *m.set;
    Binding &b = f.cx.binding;
    const MemberSet *set = m.nameId >= 0 ? b.Member(self.cls, m.nameId) : nullptr;
    if (!set) Fail(m.at, Unknown(b.ClassName(self) + " member", m.name, b.MemberNames(self.cls)));
    m.cls = self.cls;
    m.set = set;
    m.chosen = nullptr;
    return *set;
}

Value HostMemberCall(const MemberNode &m, Frame &f, const Value &self, const HostMember &h, ArgList args) {
    CheckCount(h.name, h.args, h.args, args.n, m.at);
    HostCall c{f.cx.binding, f.cx.out, self.ref, h.name, args, m.at};
    Value r = h.get(c);
    if (m.wantValue && !h.result) Fail(m.callAt, m.objectText + "." + m.name + " does not return a value");
    return r;
}

// Whether an argument of static type `t` goes into a parameter of type `p` as the words its typed
// function gives, as Binding::Call would convert it.
bool LaidOutDirectly(Static t, const Param &p) {
    if (p.byref || p.type.array) return false;
    switch (p.type.base) {
        case Base::Integer: return t == Static::Integer;
        case Base::Double: return t == Static::Integer || t == Static::Double;
        case Base::Boolean: return t == Static::Boolean;
        case Base::Color: return t == Static::Color;
        default: return false;
    }
}

// A method chosen once for good, with no byref parameter, whose every argument is of a type its
// parameter takes as it is, and which does not fail for giving no value where one is wanted: its
// later calls lay out their words themselves (MemberDirect).
bool Direct(const MemberNode &m, const Signature &s) {
    if (!m.args.known || m.args.calls || !m.object->ref || s.byref || s.params.size() != m.args.nodes.size())
        return false;
    if (m.wantValue && s.result.base == Base::None) return false;
    if (1 + s.words > kMaxWords) return false;
    for (size_t i = 0; i < s.params.size(); i++)
        if (!LaidOutDirectly(m.args.nodes[i]->type, s.params[i])) return false;
    return true;
}

// How a Direct call lays out each argument's words: an Integer variable read from its slot, any
// other argument from its typed function.
void LayOut(const MemberNode &m, const Signature &s) {
    m.layout.clear();
    for (size_t i = 0; i < s.params.size(); i++) {
        const Node *a = m.args.nodes[i];
        using As = MemberNode::DirectWord::As;
        Base base = s.params[i].type.base;
        auto *var = dynamic_cast<const VarNode *>(a);
        As as = base == Base::Double    ? As::Double
                : base == Base::Boolean ? As::Boolean
                : var                   ? As::Slot
                                        : As::Integer;
        m.layout.push_back({a, uint32_t(1 + s.params[i].word), as, var ? var->slot : -1});
    }
}

Value MethodCall(const MemberNode &m, Frame &f, const Value &self, const MemberSet &set, ArgList args) {
    Binding &b = f.cx.binding;
    const Signature *s = m.chosen ? m.chosen : b.Best(set.methods, args, nullptr);
    if (!s) b.NoneFits(set.methods, b.ClassName(self) + "." + m.name, args, nullptr, m.at);
    if (m.args.known) m.chosen = s;
    m.direct = m.chosen && Direct(m, *s) ? s : nullptr;
    if (m.direct) LayOut(m, *s);
    Value r = Invoke(f, *s, &self, args, m.args,
                     m.running.For(s, "the call of ", s->method->declaration, m.site), m.at);
    if (m.wantValue && s->result.base == Base::None)
        Fail(m.callAt, m.objectText + "." + m.name + " does not return a value");
    return r;
}

Value MemberEval(const Node &n, Frame &f) {
    CheckStack(n.at);
    const MemberNode &m = static_cast<const MemberNode &>(n);
    Value keep;
    const Value &self = Receiver(m, f, keep);
    Evaluated a;
    ArgList args = a.Run(m.args.nodes, f);
    const MemberSet &set = Lookup(m, f, self);
    Binding &b = f.cx.binding;
    if (set.host) return HostMemberCall(m, f, self, *set.host, args);
    if (set.property && args.n == 0)
        return b.GetProperty(self, *set.property, set.propertyType,
                             m.running.For(set.property, "reading ", set.property->name, m.site), m.at);
    return MethodCall(m, f, self, set, args);
}

// The words of a call zeroed one store each: a short run of stores, where the string instruction
// an array's zeroing becomes costs more than the rest of the layout.
template <size_t... I> void Zero(uint32_t *w, std::index_sequence<I...>) { ((w[I] = 0), ...); }

// A member called again on an object of the class met last, its method chosen for good: the
// words straight from the arguments' typed functions, and the call. Anything else (another
// class, Nil, a trace) takes the way MemberEval takes.
Value MemberDirect(const Node &n, Frame &f) {
    const MemberNode &m = static_cast<const MemberNode &>(n);
    const Signature *s = m.direct;
    Binding &b = f.cx.binding;
    if (!s || s != m.chosen || b.trace) return MemberEval(n, f);
    // Direct: lent, nothing among the arguments calls
    const Value &self = m.objectSlot >= 0 ? f.slots[m.objectSlot] : *m.object->ref(*m.object, f);
    if (self.kind != Kind::Object || self.cls != m.cls) return MemberEval(n, f);
    CheckStack(n.at);
    uint32_t w[kMaxWords];
    Zero(w, std::make_index_sequence<kMaxWords>());
    w[0] = uint32_t(uintptr_t(self.ref));
    using As = MemberNode::DirectWord::As;
    for (const MemberNode::DirectWord &d : m.layout) {
        const Node &a = *d.node;
        uint32_t *at = w + d.word;
        switch (d.as) {
            case As::Slot: at[0] = uint32_t(f.slots[d.slot].i); break;
            case As::Integer: at[0] = uint32_t(a.integer(a, f)); break;
            case As::Boolean: at[0] = a.integer(a, f) != 0; break;
            case As::Double: {
                double v = a.number(a, f);
                std::memcpy(at, &v, 8);
                break;
            }
        }
    }
    return b.CallLaidOut(*s, w, m.running.For(s, "the call of ", s->method->declaration, m.site), m.at);
}

// ---- New ----

Value NewEval(const Node &n, Frame &f) {
    CheckStack(n.at);
    const NewNode &nn = static_cast<const NewNode &>(n);
    Evaluated a;
    ArgList args = a.Run(nn.args, f);
    if (nn.maker) {
        CheckCount(nn.maker->name, nn.maker->minArgs, nn.maker->maxArgs, args.n, n.at);
        HostCall c{f.cx.binding, f.cx.out, nullptr, nn.maker->name, args, n.at};
        return nn.maker->run(c);
    }
    if (nn.cls && IsException(nn.cls)) return NewException(f.cx.binding, nn.cls, "", 0, n.at);
    if (!nn.cls || nn.cls->hostClass) Fail(n.at, "unknown class " + nn.name);
    return f.cx.binding.New(nn.cls, args, nn.site, n.at);
}

// ---- Assignments to members ----

Value SetHost(const SetMemberStmt &m, Frame &f, const Value &self, const HostMember &h, ArgList args,
              const Value &v) {
    CheckCount(h.name, h.args, h.args, args.n, m.member);
    if (!h.set) Fail(m.member, f.cx.binding.ClassName(self) + "." + h.name + " is read-only");
    HostCall c{f.cx.binding, f.cx.out, self.ref, h.name, args, m.member};
    h.set(c, v);
    return Value();
}

Flow SetMemberExec(const Statement &s, Frame &f) {
    const SetMemberStmt &m = static_cast<const SetMemberStmt &>(s);
    Binding &b = f.cx.binding;
    Value v = m.value->eval(*m.value, f), self = m.object->eval(*m.object, f);
    if (self.kind == Kind::Nil) Fail(m.member, "Nil object access: " + m.objectText + " is Nil");
    if (self.kind != Kind::Object)
        Fail(m.member, m.objectText + " is a " + KindName(self.kind) + " and has no members");
    Evaluated a;
    ArgList args = a.Run(m.args.nodes, f);
    const MemberSet *set = m.nameId >= 0 ? b.Member(self.cls, m.nameId) : nullptr;
    if (!set) Fail(m.member, Unknown(b.ClassName(self) + " member", m.name, b.MemberNames(self.cls)));
    if (set->host) {
        SetHost(m, f, self, *set->host, args, v);
    } else if (set->property && args.n == 0) {
        const PropertyInfo &p = *set->property;
        if (!p.setter) Fail(m.member, b.ClassName(self) + "." + m.name + " is read-only");
        b.SetProperty(self, p, set->propertyType, v, m.running.For(&p, "setting ", p.name, m.site), m.member);
    } else {
        const Signature *chosen = b.Best(set->methods, args, &v);
        if (!chosen) b.NoneFits(set->methods, b.ClassName(self) + "." + m.name, args, &v, m.member);
        const std::string &decl = chosen->method->declaration;
        b.Call(*chosen, &self, args, &v, nullptr, m.running.For(chosen, "the call of ", decl, m.site),
               m.member);
    }
    return Flow::Normal;
}

bool AnyCalls(const std::vector<const Node *> &nodes) {
    for (const Node *a : nodes)
        if (a->calls) return true;
    return false;
}

}  // namespace

std::string WrongCount(const std::string &name, size_t least, size_t most, size_t given,
                       const char *between) {
    return name + " takes " + std::to_string(least) +
           (most > least ? between + std::to_string(most) : std::string()) + " argument(s), given " +
           std::to_string(given);
}

std::string TooManyArguments(size_t given) {
    return "too many arguments: " + std::to_string(given) + " given, a call takes at most " +
           std::to_string(kMaxArgs);
}

void StoreBack(const CallArgs &args, ByrefResults &back, Frame &f) {
    for (size_t i = 0; i < args.back.size(); i++)
        if ((back.changed >> i) & 1 && args.back[i].slot >= 0) {
            const WriteBack &w = args.back[i];
            Store(f, w.slot, w.type, w.name, std::move(back.values[i]), w.at);
        }
}

void SetBuiltin(BuiltinNode &n) {
    n.eval = BuiltinEval;
    n.calls = AnyCalls(n.args);
    TypedResult(n, StaticOf(n.builtin->result));
    if (n.builtin->flags & kBuiltinArray) n.type = Static::Array;  // of n.element, set by the resolver
    if (n.builtin->flags & kBuiltinArray && n.builtin->result == Base::Variant) n.eval = ArrayBuiltinEval;
    if (IsAscOfMidChar(n)) {
        n.eval = AscOfMidEval;
        n.integer = AscOfMidInt;
        n.number = AscOfMidNum;
    }
    if (IsLenOfLeft(n)) {
        n.eval = LenOfLeftEval;
        n.integer = LenOfLeftInt;
        n.number = LenOfLeftNum;
    }
}

void SetGlobal(GlobalNode &n) {
    n.eval = GlobalEval;
    n.calls = true;
    Base result = n.found->front()->result.base;
    for (const Signature *s : *n.found)
        if (s->result.base != result) result = Base::Variant;
    TypedResult(n, StaticOf(result));
}

void SetMember(MemberNode &n) {
    n.eval = MemberDirect;
    n.calls = true;
    if (auto *v = dynamic_cast<const VarNode *>(n.object)) n.objectSlot = v->slot;
    n.args.calls = AnyCalls(n.args.nodes);
}

void SetSetMember(SetMemberStmt &s) { s.exec = SetMemberExec; }

void SetNew(NewNode &n) {
    n.eval = NewEval;
    n.calls = true;
    n.type = Static::Object;
}

void SetHostMember(HostMemberNode &n) {
    n.eval = HostMemberEval;
    n.calls = AnyCalls(n.args);
    TypedResult(n, Static::Any);
}

Node *MakeNeedsValue(Program &p, const Node *call, std::string message, Position at) {
    Node *n = MakeError(p, at, std::move(message), {call});
    n->eval = NeedsValueEval;
    return n;
}

}  // namespace zrk::script
