// Expressions, names and calls: a name is a variable or constant, a method of the script, a
// built-in, a plug-in's global method, or a class (New, a cast), in that order; a member is one
// of an array, of the SpecialFolder module or of an object.
#include "resolve/resolver.h"

#include "host.h"
#include "library/exceptions.h"
#include "library/hostnames.h"
#include "syntax/stack.h"

namespace zrk::script {

const Node *Resolver::Of(const Expr &e) {
    CheckStack(e.at);
    switch (e.kind) {
        case Expr::Literal: return Literal(e);
        case Expr::New: {
            const ClassInfo *cls = b_.ClassNamed(e.name);
            if (!cls) return MakeError(p_, e.at, UnknownClass(e.name, b_.ClassNames()));
            return NewOf(e.name, cls, e.args, e.at);
        }
        case Expr::Unary: {
            const Node *a = Of(*e.object);
            const Node *n = MakeUnary(p_, e.op, a, e.at);
            if (n->type == Static::Any) CheckOperands(e, a, nullptr);
            return n;
        }
        case Expr::Binary: {
            const Node *l = Of(*e.object), *r = Of(*e.right);
            const Node *n = MakeBinary(p_, e.op, l, r, e.at);
            if (n->type == Static::Any) CheckOperands(e, l, r);
            return n;
        }
        case Expr::IsA: return IsA(e);
        default: return Call(e, true);
    }
}

// An operator whose operands' types are known before the run, and that no value of those types
// fits ("a" + 1): the error the operator would raise for any such values is found here, tried on
// a value of each type (1 for numbers, so that no division by zero stands in for it).
void Resolver::CheckOperands(const Expr &e, const Node *a, const Node *b) {
    auto sample = [](Static t, Value &v) {
        switch (t) {
            case Static::Integer: v = Value::Integer(1); return true;
            case Static::Double: v = Value::Double(1); return true;
            case Static::Boolean: v = Value::Boolean(true); return true;
            case Static::Color: v = Value::Color(0); return true;
            case Static::String: v = Value::String(nullptr); return true;
            default: return false;  // decided as it runs
        }
    };
    Value x, y;
    if (!sample(a->type, x) || (b && !sample(b->type, y))) return;
    const Node *ca = MakeConst(p_, std::move(x), a->at);
    const Node *tried = b ? MakeBinary(p_, e.op, ca, MakeConst(p_, std::move(y), b->at), e.at)
                          : MakeUnary(p_, e.op, ca, e.at);
    try {
        Frame f{nullptr, cx_};
        tried->eval(*tried, f);
    } catch (const ScriptError &failure) {
        Error(failure.at, failure.message);
    }
}

const Node *Resolver::Literal(const Expr &e) {
    const Token &t = e.literal;
    switch (t.kind) {
        case Tok::Integer: return MakeConst(p_, Value::Integer(t.integer), e.at);
        case Tok::Double: return MakeConst(p_, Value::Double(t.number), e.at);
        case Tok::Color: return MakeConst(p_, Value::Color(t.color), e.at);
        case Tok::String: return MakeConst(p_, NewString(b_.host(), t.text, kEncodingUTF8, e.at), e.at);
        default:
            if (t.keyword == Kw::Nil) return MakeConst(p_, Value(), e.at);
            return MakeConst(p_, Value::Boolean(t.keyword == Kw::True), e.at);
    }
}

// value IsA ClassName: a plug-in's class, a host class, or Object.
const Node *Resolver::IsA(const Expr &e) {
    const Node *v = Of(*e.object);
    if (SameWord(e.name, "object")) return MakeIsA(p_, nullptr, v, e.at);
    const ClassInfo *cls = b_.ClassNamed(e.name);
    if (cls) return MakeIsA(p_, cls, v, e.at);
    std::vector<std::string> names = b_.ClassNames(), host = HostClassNames();
    names.insert(names.end(), host.begin(), host.end());
    return MakeError(p_, e.at, UnknownClass(e.name, names), {v});
}

// New Class(args): a host class through the function that makes one, a plug-in class through
// the emulator and its constructor.
const Node *Resolver::NewOf(const std::string &name, const ClassInfo *cls, const std::vector<ExprPtr> &args,
                            Position at) {
    NewNode *n = p_.Make<NewNode>();
    n->at = at;
    n->cls = cls;
    n->name = name;
    n->site = Where(at) + " New " + name;
    const HostClassRow *row = cls && cls->hostClass ? FindHostClass(name) : nullptr;
    n->maker = row && row->maker ? FindBuiltin(row->maker) : nullptr;
    CallArgs a = Args(args, at);
    n->args = a.nodes;
    if (cls && !cls->hostClass) CheckConstructor(cls, a, at);
    if (cls && IsException(cls) && !args.empty()) Error(at, name + " takes no constructor arguments");
    if (cls && cls->hostClass && !n->maker && !IsException(cls)) Error(at, "unknown class " + name);
    SetNew(*n);
    return n;
}

const Node *Resolver::Call(const Expr &e, bool wantValue) {
    static const std::vector<ExprPtr> none;
    switch (e.kind) {
        case Expr::Name: return Named(e.name, e.at, none, false, wantValue);
        case Expr::Member: return Member(e, none, wantValue, e.at);
        case Expr::Call:
            if (e.object->kind == Expr::Name) return Named(e.object->name, e.at, e.args, e.parens, wantValue);
            return Member(*e.object, e.args, wantValue, e.at);
        default:
            if (!wantValue) return MakeError(p_, e.at, "this expression is not a statement");
            return Of(e);
    }
}

const Node *Resolver::Named(const std::string &name, Position at, const std::vector<ExprPtr> &args,
                            bool parens, bool wantValue) {
    if (const Var *v = Find(name)) return Variable(*v, name, at, args, parens);
    if (const Method *m = FindMethod(name)) return MethodCall(*m, args, at, wantValue);
    CallArgs a = Args(args, at);
    if (const Builtin *builtin = FindBuiltin(name))
        return BuiltinCall(*builtin, name, std::move(a), at, wantValue);
    if (const std::vector<const Signature *> *found = b_.Globals(name))
        return GlobalCall(*found, name, std::move(a), at, wantValue);
    if (const ClassInfo *cls = b_.ClassNamed(name)) {
        if (parens && a.nodes.size() == 1) return MakeCast(p_, cls, b_.ClassTitle(cls), a.nodes[0], at);
        return MakeError(p_, at, name + " is a class: write New " + name + " to make one", a.nodes);
    }
    return UnknownName(name, at, a.nodes);
}

// A variable's value, an element of an array, or a constant's value.
const Node *Resolver::Variable(const Var &v, const std::string &name, Position at,
                               const std::vector<ExprPtr> &args, bool parens) {
    bool called = parens || !args.empty();
    if (v.constant) {
        if (called) return MakeError(p_, at, name + " is a constant, not a method");
        return v.literal ? MakeConst(p_, v.literal->value, at) : v.constant;
    }
    int32_t slot = v.slot;
    TypeTag type = v.type;
    if (!called) return MakeVar(p_, slot, type, at);
    if (!type.array) return MakeError(p_, at, name + " is a variable, not a method");
    if (args.size() != 1) return MakeError(p_, at, name + " has one dimension: write " + name + "(index)");
    const Node *array = MakeVar(p_, slot, type, at);
    return MakeElement(p_, array, Of(*args[0]), name, at);
}

const Node *Resolver::UnknownName(const std::string &name, Position at, std::vector<const Node *> args) {
    std::vector<std::string> names = VisibleNames();
    for (auto &more : {BuiltinNames(), b_.GlobalNames()}) names.insert(names.end(), more.begin(), more.end());
    for (const auto &m : p_.methods) names.push_back(m->name);
    std::string host = NotOffered(name);
    return MakeError(p_, at, host.empty() ? b_.Unknown("name", name, names) : host, std::move(args));
}

std::string Resolver::UnknownClass(const std::string &name, const std::vector<std::string> &names) const {
    std::string host = NotOffered(name);
    return host.empty() ? b_.Unknown("class", name, names) : host;
}

std::string Resolver::UnknownType(const std::string &name) const {
    std::string host = NotOffered(name);
    return host.empty() ? b_.Unknown("type", name, b_.TypeNames()) : host;
}

const Node *Resolver::BuiltinCall(const Builtin &builtin, const std::string &name, CallArgs a, Position at,
                                  bool wantValue) {
    size_t n = a.nodes.size();
    if (!a.tooMany && (n < builtin.minArgs || n > builtin.maxArgs))
        return MakeError(p_, at, WrongCount(builtin.name, builtin.minArgs, builtin.maxArgs, n), a.nodes);
    BuiltinNode *call = p_.Make<BuiltinNode>();
    call->at = at;
    call->builtin = &builtin;
    call->args = std::move(a.nodes);
    SetBuiltin(*call);
    if (wantValue && builtin.result == Base::None)
        return MakeNeedsValue(p_, call, name + " does not return a value", at);
    return call;
}

const Node *Resolver::GlobalCall(const std::vector<const Signature *> &found, const std::string &name,
                                 CallArgs a, Position at, bool wantValue) {
    GlobalNode *g = p_.Make<GlobalNode>();
    g->at = at;
    g->found = &found;
    g->name = name;
    g->site = Where(at) + " " + name;
    g->wantValue = wantValue;
    g->args = std::move(a);
    g->chosen = ChosenOnce(found, name, g->args, at);
    SetGlobal(*g);
    return g;
}

// The overload, when the arguments' types decide it before the run; else null, and the call
// chooses as it runs (an object argument's class is only known then).
const Signature *Resolver::ChosenOnce(const std::vector<const Signature *> &found, const std::string &name,
                                      const CallArgs &a, Position at) {
    if (!a.known) return nullptr;
    std::vector<Value> samples;
    std::vector<const Value *> ptrs;
    for (const Node *n : a.nodes) samples.push_back(Sample(n->type));
    for (const Value &v : samples) ptrs.push_back(&v);
    try {
        return b_.Choose(found, name, ArgList{ptrs.data(), ptrs.size()}, nullptr, at);
    } catch (const ScriptError &e) {
        Error(e.at, e.message);  // no declaration fits these types
        return nullptr;
    }
}

Value Resolver::Sample(Static t) {
    switch (t) {
        case Static::Integer: return Value::Integer(0);
        case Static::Double: return Value::Double(0);
        case Static::Boolean: return Value::Boolean(false);
        case Static::Color: return Value::Color(0);
        case Static::String: return Value::String(nullptr);
        default: return Value();
    }
}

// A method of the script: the argument count is checked here, the types as the call runs; a
// ByRef parameter's variable must be of the parameter's very type, since its value goes back.
const Node *Resolver::MethodCall(const Method &m, const std::vector<ExprPtr> &args, Position at,
                                 bool wantValue) {
    CallArgs a = Args(args, at);
    if (a.tooMany) return a.nodes[0];  // the error the arguments make
    if (a.nodes.size() != m.params.size())
        return MakeError(p_, at, WrongCount(m.name, m.params.size(), m.params.size(), a.nodes.size()),
                         a.nodes);
    for (size_t i = 0; i < m.params.size(); i++) {
        const Method::Parameter &p = m.params[i];
        CheckStore(p.type, p.what, a.nodes[i], a.nodes[i]->at);
        WriteBack &w = a.back[i];
        if (!p.byref) w.slot = -1;
        if (w.slot >= 0 && !SameType(w.type, p.type))
            return MakeError(p_, w.at,
                             w.name + " is " + b_.TypeName(w.type) + ", and the ByRef parameter " + p.name +
                                 " of " + m.name + " is " + b_.TypeName(p.type),
                             a.nodes);
    }
    MethodCallNode *n = p_.Make<MethodCallNode>();
    n->at = at;
    n->method = &m;
    n->args = std::move(a.nodes);
    n->back = std::move(a.back);
    SetMethodCall(*n);
    if (wantValue && !m.function) return MakeNeedsValue(p_, n, m.name + " does not return a value", at);
    return n;
}

const Node *Resolver::Member(const Expr &member, const std::vector<ExprPtr> &args, bool wantValue,
                             Position callAt) {
    const Expr &object = *member.object;
    if (object.kind == Expr::Name && SameWord(object.name, "SpecialFolder") && !Find(object.name))
        return HostModule(object.name, member, args);
    const Node *self = Of(object);
    if (self->type == Static::Array) return ArrayMember(self, member, args, wantValue, callAt);
    CheckMember(object, self, member);
    MemberNode *m = p_.Make<MemberNode>();
    m->at = member.at;
    m->object = self;
    m->name = member.name;
    m->nameId = b_.NameId(member.name);
    m->objectText = Describe(object);
    m->site = Where(member.at) + " " + Describe(member);
    m->wantValue = wantValue;
    m->callAt = callAt;
    m->args = Args(args, member.at);
    CheckMemberCall(object, member, m->args);
    SetMember(*m);
    return m;
}

// A member of a value whose type is known before the run: a number, a String or a Boolean has
// none; a variable of a class has those of its class, whatever the class of the object it holds.
void Resolver::CheckMember(const Expr &object, const Node *self, const Expr &member) const {
    switch (self->type) {
        case Static::Integer:
        case Static::Double:
        case Static::Boolean:
        case Static::Color:
        case Static::String:
            return Error(member.at, Describe(object) + " is " + ScalarTitle(TagOf(*self).base) +
                                        " and has no member " + member.name);
        default: break;
    }
    if (object.kind != Expr::Name) return;
    const Var *v = Find(object.name);
    if (!v || v->slot < 0 || v->type.base != Base::Object || !v->type.cls || v->type.array) return;
    const ClassInfo *cls = v->type.cls;
    std::vector<std::string> names = b_.MemberNames(cls);
    if (names.empty() || b_.Member(cls, b_.NameId(member.name))) return;
    Error(member.at, Unknown(b_.ClassTitle(cls) + " member", member.name, names));
}

// A method called on a variable of a class, with arguments whose types are known: one of the
// class's declarations of that name fits them, as the host's compiler requires.
void Resolver::CheckMemberCall(const Expr &object, const Expr &member, const CallArgs &a) {
    const Var *v = object.kind == Expr::Name ? Find(object.name) : nullptr;
    if (!v || v->slot < 0 || v->type.base != Base::Object || !v->type.cls || v->type.array || !a.known ||
        a.tooMany)
        return;
    const MemberSet *set = b_.Member(v->type.cls, b_.NameId(member.name));
    if (!set || set->host || set->methods.empty() || (set->property && a.nodes.empty())) return;
    ChosenOnce(set->methods, b_.ClassTitle(v->type.cls) + "." + member.name, a, member.at);
}

// New of a plug-in's class: arguments for a class without constructors, or of known types that
// none of its constructors fits, are found before the run.
void Resolver::CheckConstructor(const ClassInfo *cls, const CallArgs &a, Position at) {
    const std::vector<const Signature *> &constructors = b_.Constructors(cls);
    if (a.tooMany || a.nodes.empty()) return;
    if (constructors.empty()) return Error(at, cls->name + " takes no constructor arguments");
    ChosenOnce(constructors, "New " + cls->name, a, at);
}

// a.Append v and the other methods of an array.
const Node *Resolver::ArrayMember(const Node *array, const Expr &member, const std::vector<ExprPtr> &args,
                                  bool wantValue, Position callAt) {
    const ArrayMethod *row = FindArrayMethod(member.name);
    std::string name = Describe(*member.object);
    CallArgs a = Args(args, member.at);
    if (!row)
        return MakeError(p_, member.at, script::Unknown("array method", member.name, ArrayMethodNames()),
                         a.nodes);
    size_t n = a.nodes.size();
    if (!a.tooMany && (n < row->minArgs || n > row->maxArgs))
        return MakeError(p_, member.at, WrongCount(row->name, row->minArgs, row->maxArgs, n, " or "),
                         a.nodes);
    ArrayOpNode *o = p_.Make<ArrayOpNode>();
    o->at = member.at;
    o->method = row;
    o->array = array;
    o->args = std::move(a.nodes);
    o->name = name;
    o->what = "an element of " + name;
    SetArrayOp(*o);
    if (wantValue && !row->result)
        return MakeNeedsValue(p_, o, name + "." + row->name + " does not return a value", callAt);
    return o;
}

const Node *Resolver::HostModule(const std::string &module, const Expr &member,
                                 const std::vector<ExprPtr> &args) {
    const HostMember *row = FindHostMember(module, member.name);
    if (!row)
        return MakeError(p_, member.at,
                         script::Unknown(module + " member", member.name, HostMemberNames(module)));
    HostMemberNode *n = p_.Make<HostMemberNode>();
    n->at = member.at;
    n->member = row;
    n->args = Args(args, member.at).nodes;
    SetHostMember(*n);
    return n;
}

// The arguments of a call, with the variables named as arguments (a byref parameter's new
// value goes back into them; a constant takes none). A call passes at most kMaxArgs: a longer
// list becomes one argument that runs them all and then raises the error, at the call.
CallArgs Resolver::Args(const std::vector<ExprPtr> &args, Position at) {
    CallArgs a;
    for (auto &e : args) {
        const Node *n = Of(*e);
        a.nodes.push_back(n);
        WriteBack w;
        if (e->kind == Expr::Name)
            if (const Var *v = Find(e->name))
                if (!v->constant) w = WriteBack{v->slot, v->type, e->name, e->at};
        a.back.push_back(w);
        a.known = a.known && n->type != Static::Any && n->type != Static::Object && n->type != Static::Array;
    }
    if (a.nodes.size() <= kMaxArgs) return a;
    std::string message = TooManyArguments(a.nodes.size());
    CallArgs one;
    one.nodes.push_back(MakeError(p_, at, std::move(message), std::move(a.nodes)));
    one.back.resize(1);
    one.known = false;
    one.tooMany = true;
    return one;
}

std::string Resolver::Describe(const Expr &e) const {
    switch (e.kind) {
        case Expr::Name: return e.name;
        case Expr::Member: return Describe(*e.object) + "." + e.name;
        case Expr::Call: return Describe(*e.object) + (e.parens ? "(...)" : "");
        case Expr::New: return "New " + e.name;
        case Expr::Literal:
            return e.literal.kind == Tok::String ? "\"" + e.literal.text + "\"" : e.literal.text;
        default: return "the expression";
    }
}

}  // namespace zrk::script
