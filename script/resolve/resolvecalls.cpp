// Expressions, names and calls: a name is a variable or constant, a method of the script, a
// built-in, a plug-in's global method, or a class (New, a cast), in that order; a member is one
// of an array, of the SpecialFolder module or of an object.
#include "resolve/resolver.h"

#include "eval/integers.h"
#include "host.h"
#include "library/ownclasses.h"
#include "syntax/directives.h"
#include "library/exceptions.h"
#include "library/hostnames.h"
#include "syntax/stack.h"

#include <climits>

namespace zrk::script {

namespace {

// A type as the resolver knows it, for a message.
const char *StaticName(Static t) {
    if (t == Static::Object) return "an object";
    if (t == Static::Array) return "an array";
    const char *kind = KindOfStatic(t);
    return kind ? kind : "Variant";
}

}  // namespace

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
        case Tok::Integer:
            return MakeConst(p_,
                             t.beyond ? Value::UInt64(uint64_t(t.whole))
                             : t.wide ? Value::Int64(t.whole)
                                      : Value::Integer(t.integer),
                             e.at);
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
    n->maker = row && row->made ? row->made : row && row->maker ? FindBuiltin(row->maker) : nullptr;
    CallArgs a = Args(args, at);
    n->args = a.nodes;
    if (cls && !cls->hostClass) CheckConstructor(cls, a, at);
    if (cls && IsException(cls) && !args.empty()) Error(at, name + " takes no constructor arguments");
    if (cls && cls->hostClass && !n->maker && !IsException(cls)) Error(at, "unknown class " + name);
    SetNew(*n);
    return n;
}

namespace {

const char *Title(Static t) {
    switch (t) {
        case Static::Integer: return "Integer";
        case Static::Double: return "Double";
        case Static::Boolean: return "Boolean";
        case Static::Color: return "Color";
        case Static::String: return "String";
        case Static::Nil: return "Nil";
        default: return "an object";
    }
}

// The type of the elements of an array made of these arguments (Array(1, 2.5) is a Double
// array): the one type they all have, Double for Integers among Doubles, Object for objects and
// Nil, Variant when one is a Variant. Arguments of no common type are an error.
TypeTag CommonElement(const char *name, const std::vector<const Node *> &args, std::string &failure) {
    Static common = args.front()->type;
    for (const Node *n : args) {
        Static t = n->type;
        bool objects =
            (t == Static::Nil || t == Static::Object) && (common == Static::Nil || common == Static::Object);
        bool numbers = (t == Static::Integer || t == Static::Double) &&
                       (common == Static::Integer || common == Static::Double);
        if (t == Static::Array)
            failure = std::string(name) + ": an argument is an array, which no element holds";
        else if (t == Static::Any || common == Static::Any)
            common = Static::Any;
        else if (objects)
            common = t == Static::Object ? t : common;
        else if (numbers)
            common = t == Static::Double ? t : common;
        else if (t != common)
            failure = std::string(name) + ": the arguments have no common type (" + Title(common) +
                      ", then " + Title(t) + ")";
        if (!failure.empty()) return TypeTag{};
    }
    switch (common) {
        case Static::Integer: return TypeTag{Base::Integer};
        case Static::Double: return TypeTag{Base::Double};
        case Static::Boolean: return TypeTag{Base::Boolean};
        case Static::Color: return TypeTag{Base::Color};
        case Static::String: return TypeTag{Base::String};
        case Static::Nil:
        case Static::Object: return TypeTag{Base::Object};
        default: return TypeTag{Base::Variant};
    }
}

}  // namespace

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
    std::vector<const Method *> methods = MethodsNamed(name);
    if (methods.empty() && args.empty() && !parens)
        if (const TargetConstant *c = FindTargetConstant(name))
            return MakeConst(p_, c->boolean ? Value::Boolean(c->value != 0) : Value::Double(c->value), at);
    if (methods.empty())
        if (const Node *cast = NumberCast(name, at, args, parens)) return cast;
    CallArgs a = Args(args, at);
    if (!methods.empty()) return ScriptCall(methods, name, std::move(a), at, wantValue);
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

// UInt32(x) and CType(x, UInt32), for each number type; null for any other call.
const Node *Resolver::NumberCast(const std::string &name, Position at, const std::vector<ExprPtr> &args,
                                 bool parens) {
    TypeTag t;
    bool ctype = SameWord(name, "CType") && args.size() == 2 && args[1]->kind == Expr::Name;
    const std::string &type = ctype ? args[1]->name : name;
    if (!(ctype || (parens && args.size() == 1)) || !ScalarTypeNamed(type, t)) return nullptr;
    if (!IsIntegerType(t.base) && t.base != Base::Double && t.base != Base::Single) return nullptr;
    return MakeNumberCast(p_, t.base, Of(*args[0]), at);
}

const Node *Resolver::UnknownName(const std::string &name, Position at, std::vector<const Node *> args) {
    std::vector<std::string> names = VisibleNames();
    for (auto &more : {BuiltinNames(), b_.GlobalNames(), TargetConstantNames()})
        names.insert(names.end(), more.begin(), more.end());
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
    if (builtin.flags & kBuiltinArray) {
        std::string failure;
        call->element = builtin.result == Base::Variant ? CommonElement(builtin.name, a.nodes, failure)
                                                        : TypeTag{builtin.result};
        if (!failure.empty()) return MakeError(p_, at, failure, a.nodes);
    }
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
// Parameters left out take their default values; a ParamArray takes the rest as one array.
const Node *Resolver::MethodCall(const Method &m, CallArgs a, Position at, bool wantValue) {
    if (a.tooMany) return a.nodes[0];  // the error the arguments make
    size_t given = a.nodes.size(), least = 0, most = m.params.size();
    for (const Method::Parameter &p : m.params)
        if (!p.value && !p.paramArray) least++;
    bool rest = !m.params.empty() && m.params.back().paramArray;
    if (rest) most = SIZE_MAX;
    if (given < least || given > most) {
        std::string message = rest ? m.name + " takes at least " + std::to_string(least) + " argument" +
                                         (least == 1 ? "" : "s") + ", given " + std::to_string(given)
                                   : WrongCount(m.name, least, most, given);
        return MakeError(p_, at, message, a.nodes);
    }
    if (rest) {
        size_t from = m.params.size() - 1;
        std::vector<const Node *> items;
        for (size_t i = from; i < given; i++) items.push_back(a.nodes[i]);
        a.nodes.resize(from);
        a.back.resize(from);
        const Method::Parameter &p = m.params.back();
        a.nodes.push_back(MakeArrayOf(p_, p.type.Element(), std::move(items), p.what, at));
        a.back.emplace_back();
    }
    for (size_t i = a.nodes.size(); i < m.params.size(); i++) {
        a.nodes.push_back(m.params[i].value);
        a.back.emplace_back();
    }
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

// What passing the argument as that type costs, by what the resolver knows of it: 0 for its very
// type, more for a conversion, -1 when it cannot be passed. An argument whose type is known only
// as the script runs (a Variant) fits at a cost.
int Resolver::ArgCost(const Node &arg, const TypeTag &t) {
    if (t.array) {
        if (arg.type == Static::Any) return 1;
        return arg.type == Static::Array && SameType(arg.element, t.Element()) ? 0 : -1;
    }
    if (arg.type == Static::Array) return -1;
    if (arg.type == Static::Any) return t.base == Base::Variant ? 0 : 1;
    if (arg.type == Static::Object || arg.type == Static::Nil) return Fit(Value(), t);
    if (t.base == Base::Variant) return 1;
    return Fit(Sample(arg.type), t);
}

// The sum of the arguments' costs, or -1 when the method cannot take them.
int Resolver::FitCost(const Method &m, const CallArgs &a) {
    size_t given = a.nodes.size();
    bool rest = !m.params.empty() && m.params.back().paramArray;
    if (!rest && given > m.params.size()) return -1;
    int cost = 0;
    for (size_t i = 0; i < m.params.size() || i < given; i++) {
        const Method::Parameter &p = m.params[std::min(i, m.params.size() - 1)];
        if (i >= given) {
            if (!p.value && !p.paramArray) return -1;
            continue;
        }
        int c = ArgCost(*a.nodes[i], p.paramArray ? p.type.Element() : p.type);
        if (c < 0) return -1;
        cost += c;
    }
    return cost;
}

// The overload the arguments fit best, as the host chooses: their very types over conversions.
// Null when none fits (failure empty) or when two fit as well (failure says which).
const Method *Resolver::Overload(const std::vector<const Method *> &found, const CallArgs &a,
                                 const std::string &name, Position, std::string &failure) const {
    const Method *best = nullptr, *tie = nullptr;
    int bestCost = INT_MAX;
    for (const Method *m : found) {
        int c = FitCost(*m, a);
        if (c < 0) continue;
        if (c < bestCost) {
            best = m, bestCost = c, tie = nullptr;
        } else if (c == bestCost) {
            tie = m;
        }
    }
    if (!tie) return best;
    failure = "ambiguous call of " + name + ": the declarations at lines " + std::to_string(best->at.line) +
              " and " + std::to_string(tie->at.line) + " fit its arguments as well";
    return nullptr;
}

// A call of the script's own methods named so: the one overload, or the one the arguments fit
// best; the host's function of that name where no method of the script fits.
const Node *Resolver::ScriptCall(const std::vector<const Method *> &found, const std::string &name,
                                 CallArgs a, Position at, bool wantValue) {
    const Builtin *builtin = FindBuiltin(name);
    if (found.size() == 1 && !builtin) return MethodCall(*found[0], std::move(a), at, wantValue);
    std::string failure;
    if (const Method *m = Overload(found, a, name, at, failure))
        return MethodCall(*m, std::move(a), at, wantValue);
    if (!failure.empty()) return MakeError(p_, at, failure, a.nodes);
    if (builtin) return BuiltinCall(*builtin, name, std::move(a), at, wantValue);
    std::string types;
    for (const Node *n : a.nodes) types += std::string(types.empty() ? "" : ", ") + StaticName(n->type);
    std::string lines;
    for (const Method *m : found)
        lines += std::string(lines.empty() ? "" : ", ") + std::to_string(m->at.line);
    return MakeError(
        p_, at,
        "no declaration of " + name + " takes (" + types + "): its declarations are at lines " + lines,
        a.nodes);
}

const Node *Resolver::Member(const Expr &member, const std::vector<ExprPtr> &args, bool wantValue,
                             Position callAt) {
    const Expr &object = *member.object;
    if (object.kind == Expr::Name && !Find(object.name) &&
        (SameWord(object.name, "SpecialFolder") || SameWord(object.name, "Encodings")))
        return HostModule(object.name, member, args);
    if (object.kind == Expr::Name && IsBuiltinModule(object.name) && !Find(object.name)) {
        std::string full = object.name + "." + member.name;
        if (const Builtin *builtin = FindBuiltin(full))
            return BuiltinCall(*builtin, full, Args(args, member.at), member.at, wantValue);
        return MakeError(
            p_, member.at,
            script::Unknown(object.name + " member", member.name, BuiltinModuleNames(object.name)),
            Args(args, member.at).nodes);
    }
    const Node *self = Of(object);
    CallArgs a = Args(args, member.at);
    bool found = false;
    CallArgs with = WithSelf(self, BackOf(object), a);
    const Node *extension = Extension(member, with, wantValue, callAt, found);
    if (found) return extension;
    if (self->type == Static::Array) return ArrayMember(self, member, std::move(a), wantValue, callAt);
    if (self->type == Static::String && SameWord(member.name, "Encoding") && args.empty()) {
        CallArgs e;
        e.nodes.push_back(self);
        e.back.resize(1);
        return BuiltinCall(kStringEncoding, member.name, std::move(e), member.at, wantValue);
    }
    if (self->type != Static::Any && self->type != Static::Object && self->type != Static::Nil)
        return BuiltinMethod(self, member, with, wantValue, callAt);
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
    m->args = std::move(a);
    CheckMemberCall(object, member, m->args);
    SetMember(*m);
    TypeTag typed;
    if (self->type == Static::Object && OwnMemberType(self->element.cls, member.name, typed)) {
        m->type = StaticOf(typed);
        m->element = typed.Element();
    }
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

// The value before the '.' as the first argument of a call.
CallArgs Resolver::WithSelf(const Node *self, WriteBack back, const CallArgs &a) {
    CallArgs with = a;
    with.nodes.insert(with.nodes.begin(), self);
    with.back.insert(with.back.begin(), std::move(back));
    with.known = with.known && self->type != Static::Any && self->type != Static::Object &&
                 self->type != Static::Array;
    return with;
}

// value.Name(args): a method of the script declared with Extends, called with the value as its
// first argument; `found` when the script has one of that name that fits.
const Node *Resolver::Extension(const Expr &member, const CallArgs &a, bool wantValue, Position callAt,
                                bool &found) {
    std::vector<const Method *> extensions;
    for (const Method *m : MethodsNamed(member.name))
        if (m->extends) extensions.push_back(m);
    if (extensions.empty()) return nullptr;
    std::string failure;
    const Method *m = Overload(extensions, a, member.name, callAt, failure);
    if (!m && failure.empty()) return nullptr;
    found = true;
    if (!m) return MakeError(p_, member.at, failure, a.nodes);
    return MethodCall(*m, a, member.at, wantValue);
}

// s.Len, s.Left(2), d.Str: a host function that its table marks as a method of strings, numbers
// or arrays, called with the value as its first argument (as its second where the table says so,
// when every argument is given: s.InStr(3, "x") is InStr(3, s, "x")).
const Node *Resolver::BuiltinMethod(const Node *self, const Expr &member, const CallArgs &a, bool wantValue,
                                    Position callAt) {
    uint8_t on = self->type == Static::String                                    ? kOnString
                 : self->type == Static::Integer || self->type == Static::Double ? kOnNumber
                 : self->type == Static::Array                                   ? kOnArray
                                                                                 : 0;
    const Builtin *builtin = FindBuiltin(member.name);
    if (!builtin || !(builtin->on & on)) {
        std::vector<std::string> names;
        for (const std::string &n : BuiltinNames())
            if (const Builtin *b = FindBuiltin(n))
                if (b->on & on) names.push_back(n);
        std::string what = std::string(on == kOnNumber ? "number" : StaticName(self->type)) + " method";
        return MakeError(p_, member.at, script::Unknown(what, member.name, names), a.nodes);
    }
    if (const Node *wrong = WrongMethodCount(*builtin, member, a)) return wrong;
    CallArgs args = a;
    if ((builtin->on & kSelfSecond) && args.nodes.size() == builtin->maxArgs) {
        std::swap(args.nodes[0], args.nodes[1]);
        std::swap(args.back[0], args.back[1]);
    }
    return BuiltinCall(*builtin, member.name, std::move(args), callAt, wantValue);
}

// A host function called on a value counts the arguments written after the '.': "s.Left takes
// 1 argument(s), given 0". `with` holds the value too.
const Node *Resolver::WrongMethodCount(const Builtin &builtin, const Expr &member, const CallArgs &with) {
    size_t n = with.nodes.size();
    if (n >= builtin.minArgs && n <= builtin.maxArgs) return nullptr;
    return MakeError(p_, member.at,
                     WrongCount(Describe(member), builtin.minArgs ? builtin.minArgs - 1 : 0,
                                builtin.maxArgs ? builtin.maxArgs - 1 : 0, n - 1),
                     with.nodes);
}

// a.Append v and the other methods of an array, and the host's functions of arrays (a.Ubound).
const Node *Resolver::ArrayMember(const Node *array, const Expr &member, CallArgs a, bool wantValue,
                                  Position callAt) {
    const ArrayMethod *row = FindArrayMethod(member.name);
    std::string name = Describe(*member.object);
    if (!row) {
        const Builtin *builtin = FindBuiltin(member.name);
        if (builtin && (builtin->on & kOnArray)) {
            CallArgs with = WithSelf(array, WriteBack{}, a);
            if (const Node *wrong = WrongMethodCount(*builtin, member, with)) return wrong;
            return BuiltinCall(*builtin, member.name, std::move(with), callAt, wantValue);
        }
        std::vector<std::string> names = ArrayMethodNames();
        for (const std::string &n : BuiltinNames())
            if (const Builtin *b = FindBuiltin(n))
                if (b->on & kOnArray) names.push_back(n);
        return MakeError(p_, member.at, script::Unknown("array method", member.name, names), a.nodes);
    }
    size_t n = a.nodes.size();
    if (!a.tooMany && (n < row->minArgs || n > row->maxArgs))
        return MakeError(p_, member.at, WrongCount(row->name, row->minArgs, row->maxArgs, n, " or "),
                         a.nodes);
    Base e = array->element.base;
    bool sorts = row->op == ArrayOp::Sort || row->op == ArrayOp::SortWith;
    if (sorts && e != Base::Integer && e != Base::Double && e != Base::Single && e != Base::String)
        return MakeError(p_, member.at,
                         name + "." + row->name + " sorts an array of numbers or Strings, and " + name +
                             " is " + b_.TypeName(array->element) + "()",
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
    if (!row && SameWord(module, "Encodings") && LackedEncoding(member.name))
        return MakeError(p_, member.at,
                         "Encodings." + member.name +
                             " is an encoding of the host's that this runner does not convert; it has " +
                             "UTF8, UTF16, ASCII, WindowsLatin1, WindowsANSI and MacRoman");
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
        a.back.push_back(BackOf(*e));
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

// The variable written as an argument, where a ByRef parameter's value goes back.
WriteBack Resolver::BackOf(const Expr &e) const {
    if (e.kind == Expr::Name)
        if (const Var *v = Find(e.name))
            if (!v->constant) return WriteBack{v->slot, v->type, e.name, e.at};
    return WriteBack{};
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
