// The pass between parsing and running: every variable bound to a slot of its frame (the main
// body's, or a method's own), every call to the built-in, the plug-in's declarations, the
// script's method or the member name it reaches, the overload chosen where the arguments' types
// are known. Names are looked up and compared here, never later. This part keeps the scopes,
// reads the methods' declarations and resolves declarations and assignments.
#include "resolve/resolver.h"

#include "host.h"
#include "syntax/directives.h"
#include "syntax/stack.h"

#include <algorithm>

namespace zrk::script {

// The methods are declared first, so that any code may call one written after it; then the main
// body, whose constants every method sees; then each method's body in its own frame.
void Resolver::Script(const ScriptTree &tree) {
    DeclareMethods(tree.methods);
    p_.main = BodyOf(tree.main);
    p_.main.keep = true;
    p_.slots = size_t(most_);
    for (size_t i = 0; i < tree.methods.size(); i++) MethodBody(tree.methods[i], *p_.methods[i]);
    ThrowErrors(std::move(p_.errors));
}

void Resolver::Error(Position at, std::string message) const {
    p_.errors.push_back(ScriptError{at, std::move(message)});
}

// ---- Scopes ----

const Resolver::Var *Resolver::Find(const std::string &name) const {
    for (auto scope = scopes_.rbegin(); scope != scopes_.rend(); ++scope)
        for (const Var &v : *scope)
            if (SameWord(v.name, name.c_str())) return &v;
    return nullptr;
}

bool Resolver::DeclaredHere(const std::string &name) const {
    for (const Var &v : scopes_.back())
        if (SameWord(v.name, name.c_str())) return true;
    return false;
}

int32_t Resolver::Declare(const std::string &name, const TypeTag &type) {
    if (kept_ >= 0) {  // a Static: a slot of its own, kept for it for the whole call
        scopes_.back().push_back(Var{name, kept_, type, nullptr, nullptr});
        return kept_++;
    }
    scopes_.back().push_back(Var{name, next_, type, nullptr, nullptr});
    most_ = std::max(most_, next_ + 1);
    return next_++;
}

std::vector<std::string> Resolver::VisibleNames() const {
    std::vector<std::string> names;
    for (auto &scope : scopes_)
        for (const Var &v : scope)
            if (!v.name.empty()) names.push_back(v.name);
    return names;
}

// A value whose type is known before the run, checked against the type it is stored as: the
// error the store would raise for any value of that type is found here. A number that only fails
// for its size (a Double beyond the Integer range) still fails as it runs.
void Resolver::CheckStore(const TypeTag &type, const std::string &name, const Node *value,
                          Position at) const {
    Value sample;
    switch (value->type) {
        case Static::Integer: sample = Value::Integer(1); break;
        case Static::Double: sample = Value::Double(1); break;
        case Static::Boolean: sample = Value::Boolean(true); break;
        case Static::Color: sample = Value::Color(0); break;
        case Static::String: sample = Value::String(nullptr); break;
        case Static::Nil: break;
        default: return;  // decided as it runs
    }
    try {
        Value var;
        StoreValue(b_, var, type, name, std::move(sample), at);
    } catch (const ScriptError &e) {
        Error(e.at, e.message);
    }
}

std::string Resolver::Where(Position at) const {
    return file_ + ":" + std::to_string(at.line) + ":" + std::to_string(at.column);
}

// Variables declared in a block live until it ends; their slots serve the next block. `given`
// are declared in the block's scope first (a method's parameters).
Body Resolver::BodyOf(const Block &block, const std::vector<Var> *given) {
    scopes_.emplace_back();
    if (given) scopes_.back() = *given;
    Body body;
    body.first = next_;
    for (auto &s : block) body.statements.push_back(StatementOf(*s));
    body.end = next_;
    next_ = body.first;
    if (!method_ && scopes_.size() == 1)
        for (const Var &v : scopes_.back())
            if (v.constant) topConstants_.push_back(v);
    scopes_.pop_back();
    return body;
}

TypeTag Resolver::TypeOf(const std::string &name, bool array, Position at) const {
    TypeTag t;
    if (!b_.TypeNamed(name, t)) {
        Error(at, UnknownType(name));
        t = TypeTag{Base::Variant};
    }
    t.array = array;
    return t;
}

// ---- Methods ----

void Resolver::DeclareMethods(const std::vector<MethodDecl> &decls) {
    for (const MethodDecl &d : decls) {
        std::unique_ptr<Method> m = Declared(d);
        Defaults(d, *m);
        CheckMethodName(d, *m);
        p_.methods.push_back(std::move(m));  // even one whose name is taken, to resolve its body
    }
}

// A method's name is its own, but for the script's other methods of other parameter types
// (overloads) and the host's functions (the script's own is called where its parameters fit): no
// plug-in global or class has it.
void Resolver::CheckMethodName(const MethodDecl &d, const Method &m) const {
    std::string what = std::string(d.function ? "Function " : "Sub ") + d.name;
    for (const Method *other : MethodsNamed(d.name)) {
        bool same = other->params.size() == m.params.size();
        for (size_t i = 0; same && i < m.params.size(); i++)
            same = SameType(other->params[i].type, m.params[i].type);
        if (same)
            return Error(d.at, what + " is already declared at line " + std::to_string(other->at.line) +
                                   " with the same parameter types");
    }
    if (const std::vector<const Signature *> *g = b_.Globals(d.name))
        return Error(d.at,
                     what + " has the name of a plug-in's global method: " + g->front()->method->declaration);
    if (const ClassInfo *cls = b_.ClassNamed(d.name))
        return Error(d.at, what + " has the name of the class " + b_.ClassTitle(cls));
}

std::unique_ptr<Method> Resolver::Declared(const MethodDecl &d) const {
    auto m = std::make_unique<Method>();
    m->name = d.name;
    m->at = d.at;
    m->function = d.function;
    m->extends = !d.params.empty() && d.params[0].extends;
    m->keeps = StaticsIn(d.body) > 0;
    if (d.function) m->result = TypeOf(d.result, d.resultArray, d.resultAt);
    for (const ParamDecl &p : d.params) {
        for (const Method::Parameter &q : m->params)
            if (SameWord(q.name, p.name.c_str()))
                Error(p.at, p.name + " is already a parameter of " + d.name);
        Method::Parameter q{p.name, "the parameter " + p.name + " of " + d.name,
                            TypeOf(p.type, p.array || p.paramArray, p.at), p.byref};
        q.paramArray = p.paramArray;
        m->params.push_back(q);
    }
    return m;
}

// Default values are constants, worked out once, in the parameter's type; an Optional parameter
// without one takes its type's default. After a parameter that may be left out, every one may.
void Resolver::Defaults(const MethodDecl &d, Method &m) {
    bool optional = false;
    for (size_t i = 0; i < d.params.size(); i++) {
        const ParamDecl &p = d.params[i];
        Method::Parameter &q = m.params[i];
        if (p.paramArray) break;
        if (!p.value && !p.optional) {
            if (optional)
                Error(p.at, "the parameter " + p.name + " of " + d.name +
                                " follows one that may be left out: give it a default value");
            continue;
        }
        optional = true;
        if (!p.value) {
            q.value = MakeConst(p_, DefaultOf(q.type), p.at);
            continue;
        }
        if (const Expr *part = NonConstant(*p.value)) {
            Error(part->at, "a default value is a constant: literals, operators and target constants");
            q.value = MakeConst(p_, DefaultOf(q.type), p.at);
            continue;
        }
        const Node *n = Of(*p.value);
        Frame f{nullptr, cx_};
        Value typed;
        try {
            StoreValue(b_, typed, q.type, q.what, n->eval(*n, f), p.value->at);
        } catch (const ScriptError &e) {
            Error(e.at, e.message);
            typed = DefaultOf(q.type);
        }
        q.value = MakeConst(p_, std::move(typed), p.value->at);
    }
}

// A method's frame: its result in slot 0, its parameters from slot 1, then its locals. It sees
// its parameters, its locals and the main body's constants.
void Resolver::MethodBody(const MethodDecl &d, Method &m) {
    scopes_.assign(1, topConstants_);
    std::vector<Var> params;
    for (size_t i = 0; i < m.params.size(); i++)
        params.push_back(Var{m.params[i].name, int32_t(i + 1), m.params[i].type, nullptr, nullptr});
    // Slots of the Static locals come first after the parameters: no block gives theirs back.
    kept_ = -1;
    keptNext_ = int32_t(params.size()) + 1;
    next_ = most_ = keptNext_ + int32_t(StaticsIn(d.body));
    method_ = &m;
    loops_.clear();
    m.body = BodyOf(d.body, &params);
    m.body.keep = true;  // the call clears the whole frame
    m.slots = size_t(most_);
    method_ = nullptr;
    scopes_.clear();
}

std::vector<const Method *> Resolver::MethodsNamed(const std::string &name) const {
    std::vector<const Method *> found;
    for (const auto &m : p_.methods)
        if (SameWord(m->name, name.c_str())) found.push_back(m.get());
    return found;
}

// ---- Statements ----

const Statement *Resolver::StatementOf(const Stmt &s) {
    CheckStack(s.at);
    switch (s.kind) {
        case Stmt::Dim: return Dim(s);
        case Stmt::Const: return Const(s);
        case Stmt::Assign: return Assign(s);
        case Stmt::Call: return Evaluates(s.at, Call(*s.target, false));
        case Stmt::If: return If(s);
        case Stmt::For: return For(s);
        case Stmt::ForEach: return ForEach(s);
        case Stmt::While:
        case Stmt::Do: return Loop(s);
        case Stmt::Select: return Select(s);
        case Stmt::Exit: return Exit(s);
        case Stmt::Print: return Print(s);
        case Stmt::Return: return Return(s);
        case Stmt::Redim: return Redim(s);
        case Stmt::Continue: return Continue(s);
        case Stmt::Try: return Try(s);
        case Stmt::Raise: return Raise(s);
    }
    return Flows(s.at, Flow::Normal);
}

const Statement *Resolver::Evaluates(Position at, const Node *n) {
    EvalStmt *e = p_.MakeStatement<EvalStmt>();
    e->at = at;
    e->call = n;
    SetEval(*e);
    return e;
}

// A statement that raises an error when it runs, after what `first` runs.
const Statement *Resolver::Fails(Position at, std::string message, std::vector<const Node *> first) {
    return Evaluates(at, MakeError(p_, at, std::move(message), std::move(first)));
}

const Statement *Resolver::Flows(Position at, Flow f) {
    FlowStmt *s = p_.MakeStatement<FlowStmt>();
    s->at = at;
    s->flow = f;
    SetFlow(*s);
    return s;
}

// ---- Dim and Const ----

size_t Resolver::StaticsIn(const Block &block) {
    size_t n = 0;
    for (auto &s : block) {
        if (s->kind == Stmt::Dim && s->isStatic)
            for (const DimGroup &g : s->dims) n += g.names.size();
        for (const Block &b : s->blocks) n += StaticsIn(b);
    }
    return n;
}

// Static in a method: a Dim that runs on the method's first pass only, into slots that keep their
// values between calls. In the main body, which runs once, a Static is a Dim.
const Statement *Resolver::StaticDim(const Stmt &s) {
    Method &m = *method_;
    size_t first = m.statics.size();
    kept_ = keptNext_;
    const Statement *dim = Dim(s);
    for (int32_t slot = keptNext_; slot < kept_; slot++)
        m.statics.push_back(Method::Kept{slot, Value(), false});
    keptNext_ = kept_;
    kept_ = -1;
    StaticStmt *st = p_.MakeStatement<StaticStmt>();
    st->at = s.at;
    st->method = &m;
    st->first = first;
    st->count = m.statics.size() - first;
    st->dim = dim;
    SetStatic(*st);
    return st;
}

const Statement *Resolver::Dim(const Stmt &s) {
    if (s.isStatic && method_ && kept_ < 0) return StaticDim(s);
    DimStmt *d = p_.MakeStatement<DimStmt>();
    d->at = s.at;
    for (const DimGroup &g : s.dims) {
        TypeTag type;
        if (!b_.TypeNamed(g.type, type)) {
            d->ops.push_back(Failure(s.at, UnknownType(g.type)));
            break;
        }
        for (const DimName &n : g.names) d->ops.push_back(DimNamed(g, type, n));
    }
    SetDim(*d);
    return d;
}

DimOp Resolver::Failure(Position at, std::string what) {
    Error(at, what);
    DimOp op;
    op.at = at;
    op.failure = std::move(what);
    return op;
}

DimOp Resolver::DimNamed(const DimGroup &g, const TypeTag &type, const DimName &n) {
    if (DeclaredHere(n.name)) return Failure(n.at, n.name + " is already declared");
    DimOp op;
    op.type = type;
    op.type.array = op.array = n.array;
    op.name = n.name;
    if (g.isNew) {
        op.isNew = true;
        op.init = NewOf(g.type, b_.ClassNamed(g.type), g.newArgs, n.at);
    } else if (n.bound) {
        op.bound = Of(*n.bound);
        op.at = n.bound->at;
    } else if (g.init) {
        op.init = Of(*g.init);
        op.at = g.init->at;
        CheckStore(op.type, op.name, op.init, op.at);
    }
    op.slot = Declare(n.name, op.type);  // after its initial value: that one cannot name it
    return op;
}

// A constant is worked out here, once; where it fails, the Const statement raises the error, and
// so does every use of the name.
const Statement *Resolver::Const(const Stmt &s) {
    const DimGroup &g = s.dims[0];
    const DimName &n = g.names[0];
    if (DeclaredHere(n.name)) return Fails(n.at, n.name + " is already declared");
    std::string failure;
    Position at = g.init->at;
    const Node *value = ConstantValue(g, failure, at);
    Var v{n.name, -1, TypeTag{}, value, static_cast<const ConstNode *>(value)};
    if (!value) v.constant = MakeError(p_, at, failure);
    scopes_.back().push_back(v);
    return value ? Flows(s.at, Flow::Normal) : Fails(at, failure);
}

// Literals, operators and other constants are worked out before the script runs; null when
// all of `e` is, else its first part that is not.
const Expr *Resolver::NonConstant(const Expr &e) const {
    switch (e.kind) {
        case Expr::Literal: return nullptr;
        case Expr::Unary: return NonConstant(*e.object);
        case Expr::Binary: {
            const Expr *left = NonConstant(*e.object);
            return left ? left : NonConstant(*e.right);
        }
        case Expr::Name: {
            const Var *v = Find(e.name);
            return (v && v->constant) || (!v && FindTargetConstant(e.name)) ? nullptr : &e;
        }
        default: return &e;
    }
}

const Node *Resolver::ConstantValue(const DimGroup &g, std::string &failure, Position &at) {
    TypeTag type;
    if (!g.type.empty() && (!b_.TypeNamed(g.type, type) || !type.IsScalar())) {
        failure = "a Const is an Integer, a Double, a Single, a Boolean, a Color or a String, not " + g.type;
        return nullptr;
    }
    if (const Expr *part = NonConstant(*g.init)) {
        failure = "a Const takes a constant value: literals, operators and other constants";
        at = part->at;
        return nullptr;
    }
    try {
        const Node *n = Of(*g.init);
        Frame f{nullptr, cx_};
        Value v = n->eval(*n, f), typed;
        if (v.kind == Kind::Nil)
            throw ScriptError{g.init->at, "a Const is a number, a Boolean, a Color or a String"};
        if (g.type.empty()) return MakeConst(p_, std::move(v), g.init->at);
        StoreValue(b_, typed, type, g.names[0].name, std::move(v), g.init->at);
        return MakeConst(p_, std::move(typed), g.init->at);
    } catch (const ScriptError &e) {
        failure = e.message;
        at = e.at;
        return nullptr;
    }
}

// ---- Assignments ----

const Statement *Resolver::Assign(const Stmt &s) {
    const Node *value = Of(*s.value);
    const Expr &target = *s.target;
    if (target.kind == Expr::Name) return AssignVariable(s, value);
    if (target.kind == Expr::Call && target.object->kind == Expr::Name)
        if (const Var *v = Find(target.object->name))
            if (v->slot >= 0 && v->type.array) return AssignElement(s, *v, value);
    const Expr *member = target.kind == Expr::Call ? target.object.get() : &target;
    if (member->kind != Expr::Member)
        return Fails(target.at, "cannot assign to " + Describe(target), {value});
    return AssignMember(s, *member, value);
}

const Statement *Resolver::AssignVariable(const Stmt &s, const Node *value) {
    const Expr &target = *s.target;
    const Var *v = Find(target.name);
    if (!v) return Fails(target.at, script::Unknown("variable", target.name, VisibleNames()), {value});
    if (v->constant) return Fails(target.at, target.name + " is a constant and cannot be assigned", {value});
    CheckStore(v->type, target.name, value, target.at);
    AssignStmt *a = p_.MakeStatement<AssignStmt>();
    a->at = s.at;
    a->value = value;
    a->slot = v->slot;
    a->type = v->type;
    a->name = target.name;
    a->target = target.at;
    SetAssign(*a);
    return a;
}

const Statement *Resolver::AssignElement(const Stmt &s, const Var &v, const Node *value) {
    const Expr &target = *s.target;
    const std::string &name = target.object->name;
    if (target.args.size() != 1)
        return Fails(target.at, name + " has one dimension: write " + name + "(index)", {value});
    SetElementStmt *e = p_.MakeStatement<SetElementStmt>();
    e->at = s.at;
    e->array = MakeVar(p_, v.slot, v.type, target.at);
    e->value = value;
    e->index = Of(*target.args[0]);
    e->name = name;
    e->what = "an element of " + name;
    CheckStore(v.type.Element(), e->what, value, value->at);
    SetSetElement(*e);
    return e;
}

const Statement *Resolver::AssignMember(const Stmt &s, const Expr &member, const Node *value) {
    const Expr &target = *s.target;
    SetMemberStmt *m = p_.MakeStatement<SetMemberStmt>();
    m->at = s.at;
    m->value = value;
    m->object = Of(*member.object);
    CheckMember(*member.object, m->object, member);
    m->name = member.name;
    m->nameId = b_.NameId(member.name);
    m->objectText = Describe(*member.object);
    m->site = Where(target.at) + " " + Describe(target);
    m->member = member.at;
    if (target.kind == Expr::Call) m->args = Args(target.args, member.at);
    SetSetMember(*m);
    return m;
}

void Resolve(const ScriptTree &script, Binding &binding, const std::string &file, Program &out) {
    Resolver(binding, file, out).Script(script);
}

}  // namespace zrk::script
