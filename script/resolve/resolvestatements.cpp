// The statements that steer: conditions, loops and the variables they declare, Select Case, and
// Exit and Return, each checked against the loops and the method around it.
#include "resolve/resolver.h"

#include "library/exceptions.h"

#include <algorithm>

namespace zrk::script {

// What a value of a type known before the run is, as a run-time error names it.
const char *KindOfStatic(Static t) {
    switch (t) {
        case Static::Nil: return "Nil";
        case Static::Integer: return "Integer";
        case Static::Double: return "Double";
        case Static::Boolean: return "Boolean";
        case Static::Color: return "Color";
        case Static::String: return "String";
        case Static::Object: return "Object";
        case Static::Array: return "Array";
        default: return nullptr;
    }
}

namespace {

const char *LoopName(Flow f) { return f == Flow::ExitFor ? "For" : f == Flow::ExitDo ? "Do" : "While"; }

}  // namespace

// The type of a slot that holds what a node gives.
TypeTag TagOf(const Node &n) {
    switch (n.type) {
        case Static::Integer: return TypeTag{Base::Integer};
        case Static::Double: return TypeTag{Base::Double};
        case Static::Boolean: return TypeTag{Base::Boolean};
        case Static::Color: return TypeTag{Base::Color};
        case Static::String: return TypeTag{Base::String};
        case Static::Object: return TypeTag{Base::Object};
        case Static::Array: {
            TypeTag t = n.element;
            t.array = true;
            return t;
        }
        default: return TypeTag{Base::Variant};
    }
}

// A condition whose type is known before the run is a Boolean.
const Node *Resolver::Condition(const Expr &e) {
    const Node *n = Of(e);
    const char *kind = KindOfStatic(n->type);
    if (kind && n->type != Static::Boolean)
        Error(n->at, std::string("expected a Boolean condition, got ") + kind);
    return n;
}

const Statement *Resolver::If(const Stmt &s) {
    IfStmt *i = p_.MakeStatement<IfStmt>();
    i->at = s.at;
    for (auto &c : s.conditions) i->conditions.push_back(Condition(*c));
    for (auto &b : s.blocks) i->bodies.push_back(BodyOf(b));
    SetIf(*i);
    return i;
}

// The variable a loop sets: one declared before it, or one the loop declares ("For i As
// Integer"), in a scope of its own that the caller closes after the body.
Resolver::LoopVar Resolver::LoopVariable(const Stmt &s) {
    LoopVar l;
    const std::string &name = s.target->name;
    if (!s.type.empty()) {
        if (DeclaredHere(name)) l.failure = name + " is already declared";
        if (l.failure.empty() && !b_.TypeNamed(s.type, l.type)) l.failure = UnknownType(s.type);
        if (!l.failure.empty()) return l;
        scopes_.emplace_back();
        l.slot = Declare(name, l.type);
        l.owns = true;
        return l;
    }
    const Var *v = Find(name);
    if (!v)
        l.failure = script::Unknown("variable", name, VisibleNames());
    else if (v->constant)
        l.failure = name + " is a constant and cannot be assigned";
    else
        l.slot = v->slot, l.type = v->type;
    return l;
}

Body Resolver::LoopBody(const Block &block, Flow own) {
    loops_.push_back(own);
    Body b = BodyOf(block);
    loops_.pop_back();
    return b;
}

const Statement *Resolver::For(const Stmt &s) {
    const Node *from = Of(*s.from), *to = Of(*s.to), *step = s.step ? Of(*s.step) : nullptr;
    for (const Node *n : {from, to, step})
        if (n && KindOfStatic(n->type) && n->type != Static::Integer && n->type != Static::Double)
            Error(s.at, std::string("For needs numbers, got ") + KindOfStatic(n->type));
    // DownTo counts down by its Step: the loop of a Step negated.
    if (s.downTo)
        step = step ? MakeUnary(p_, Op::Negate, step, step->at) : MakeConst(p_, Value::Integer(-1), s.at);
    LoopVar v = LoopVariable(s);
    if (!v.failure.empty()) return Fails(s.target->at, v.failure);
    // The loop would store numbers into the array's variable.
    if (v.type.array) {
        if (v.owns) scopes_.pop_back(), next_ = v.slot;
        std::vector<const Node *> first{from, to};
        if (step) first.push_back(step);
        return Fails(s.target->at, "the loop variable " + s.target->name + " is an array, not a number",
                     first);
    }
    ForStmt *l = p_.MakeStatement<ForStmt>();
    l->at = s.at;
    l->slot = v.slot;
    l->type = v.type;
    l->name = s.target->name;
    l->target = s.target->at;
    l->from = from;
    l->to = to;
    l->step = step;
    l->body = LoopBody(s.blocks[0], Flow::ExitFor);
    if (v.owns) scopes_.pop_back(), next_ = v.slot;
    SetFor(*l);
    return l;
}

const Statement *Resolver::ForEach(const Stmt &s) {
    const Node *array = Of(*s.value);
    if (array->type != Static::Array)
        return Fails(s.value->at, "For Each needs an array, and " + Describe(*s.value) + " is not one",
                     {array});
    LoopVar v = LoopVariable(s);
    if (!v.failure.empty()) return Fails(s.target->at, v.failure, {array});
    ForEachStmt *l = p_.MakeStatement<ForEachStmt>();
    l->at = s.at;
    l->slot = v.slot;
    l->type = v.type;
    l->owns = v.owns;
    l->name = s.target->name;
    l->target = s.target->at;
    l->array = array;
    l->body = LoopBody(s.blocks[0], Flow::ExitFor);
    if (v.owns) scopes_.pop_back(), next_ = v.slot;
    SetForEach(*l);
    return l;
}

const Statement *Resolver::Loop(const Stmt &s) {
    LoopStmt *l = p_.MakeStatement<LoopStmt>();
    l->at = s.at;
    l->condition = s.conditions.empty() ? nullptr : Condition(*s.conditions[0]);
    l->until = s.until;
    l->testAtEnd = s.testAtEnd;
    l->isWhile = s.kind == Stmt::While;
    l->body = LoopBody(s.blocks[0], l->isWhile ? Flow::ExitWhile : Flow::ExitDo);
    SetLoop(*l);
    return l;
}

// The value tested goes into a slot of its own, which no name reaches; each Case compares it
// with its values as = < > and the others would.
const Statement *Resolver::Select(const Stmt &s) {
    SelectStmt *c = p_.MakeStatement<SelectStmt>();
    c->at = s.at;
    c->value = Of(*s.value);
    TypeTag type = TagOf(*c->value);
    c->slot = Declare("", type);
    const Node *tested = MakeVar(p_, c->slot, type, s.value->at);
    for (const std::vector<CaseItem> &items : s.cases) {
        c->tests.emplace_back();
        for (const CaseItem &item : items) c->tests.back().push_back(CaseTest(tested, item));
    }
    for (auto &b : s.blocks) c->bodies.push_back(BodyOf(b));
    SetSelect(*c);
    return c;
}

const Node *Resolver::CaseTest(const Node *tested, const CaseItem &c) {
    const Node *a = Of(*c.a);
    switch (c.kind) {
        case CaseItem::Is: return MakeBinary(p_, c.op, tested, a, c.at);
        case CaseItem::Value: return MakeBinary(p_, Op::Equal, tested, a, c.at);
        case CaseItem::Range: break;
    }
    const Node *from = MakeBinary(p_, Op::GreaterEqual, tested, a, c.at);
    return MakeBinary(p_, Op::And, from, MakeBinary(p_, Op::LessEqual, tested, Of(*c.b), c.at), c.at);
}

// Exit leaves the innermost loop, or, outside every loop, the method; Exit For, Do and While
// the innermost loop of their kind; Exit Sub and Exit Function the method of their kind.
const Statement *Resolver::Exit(const Stmt &s) {
    Kw w = s.exitWhat;
    if (w == Kw::None) {
        if (!loops_.empty()) return Flows(s.at, Flow::Exit);
        if (method_) return Flows(s.at, Flow::Return);
        return Fails(s.at, "Exit outside a loop or method: Return ends the script");
    }
    if (w == Kw::Sub || w == Kw::Function) {
        bool function = w == Kw::Function;
        if (method_ && method_->function == function) return Flows(s.at, Flow::Return);
        std::string exit = std::string("Exit ") + KeywordName(w);
        if (!method_) return Fails(s.at, exit + " outside a method");
        return Fails(s.at, exit + " inside " + method_->Kind() + " " + method_->name + ": write Exit " +
                               method_->Kind());
    }
    Flow own = w == Kw::For ? Flow::ExitFor : w == Kw::Do ? Flow::ExitDo : Flow::ExitWhile;
    if (std::find(loops_.begin(), loops_.end(), own) != loops_.end()) return Flows(s.at, own);
    return Fails(s.at, std::string("Exit ") + LoopName(own) + " outside a " + LoopName(own) + " loop");
}

// Continue goes on with the innermost loop; Continue For, Do and While with the innermost loop of
// their kind.
const Statement *Resolver::Continue(const Stmt &s) {
    Kw w = s.exitWhat;
    if (w == Kw::None) {
        if (!loops_.empty()) return Flows(s.at, Flow::Continue);
        return Fails(s.at, "Continue outside a loop");
    }
    Flow own = w == Kw::For ? Flow::ExitFor : w == Kw::Do ? Flow::ExitDo : Flow::ExitWhile;
    if (std::find(loops_.begin(), loops_.end(), own) != loops_.end()) return Flows(s.at, ContinueOf(own));
    return Fails(s.at, std::string("Continue ") + LoopName(own) + " outside a " + LoopName(own) + " loop");
}

// Return ends the main body or a Sub; in a Function it gives the result.
const Statement *Resolver::Return(const Stmt &s) {
    if (!method_ || !method_->function) {
        if (!s.value) return Flows(s.at, Flow::Return);
        if (!method_) return Fails(s.value->at, "Return with a value belongs in a Function");
        return Fails(s.value->at,
                     "Sub " + method_->name + " returns no value: declare a Function to return one");
    }
    if (!s.value)
        return Fails(s.at, "Function " + method_->name + " returns a value: write Return and the value");
    ReturnStmt *r = p_.MakeStatement<ReturnStmt>();
    r->at = s.at;
    r->value = Of(*s.value);
    r->type = method_->result;
    r->what = "the result of " + method_->name;
    CheckStore(r->type, r->what, r->value, r->value->at);
    SetReturn(*r);
    return r;
}

const Statement *Resolver::Redim(const Stmt &s) {
    const Node *bound = Of(*s.value);
    const std::string &name = s.target->name;
    const Var *v = Find(name);
    if (!v) return Fails(s.target->at, script::Unknown("variable", name, VisibleNames()), {bound});
    if (v->slot < 0 || !v->type.array)
        return Fails(s.target->at, "Redim needs an array, and " + name + " is not one", {bound});
    RedimStmt *r = p_.MakeStatement<RedimStmt>();
    r->at = s.at;
    r->slot = v->slot;
    r->bound = bound;
    r->name = name;
    SetRedim(*r);
    return r;
}

const Statement *Resolver::Print(const Stmt &s) {
    PrintStmt *p = p_.MakeStatement<PrintStmt>();
    p->at = s.at;
    p->value = s.value ? Of(*s.value) : nullptr;
    if (p->value && (p->value->type == Static::Nil || p->value->type == Static::Array))
        Error(p->value->at, std::string("Print takes a String, a number or a Boolean, not ") +
                                (p->value->type == Static::Nil ? "Nil" : "an array"));
    SetPrint(*p);
    return p;
}

// ---- Exceptions ----

const Statement *Resolver::Try(const Stmt &s) {
    TryStmt *t = p_.MakeStatement<TryStmt>();
    t->at = s.at;
    t->body = BodyOf(s.blocks[0]);
    for (size_t k = 0; k < s.catches.size(); k++) t->catches.push_back(Catch(s.catches[k], s.blocks[k + 1]));
    if (s.finally) t->finally = BodyOf(s.blocks.back());
    SetTry(*t);
    return t;
}

// "Catch err As Type" declares err in a scope of its own around the Catch's block; "Catch err"
// catches every RuntimeException, and a bare Catch every exception.
CatchClause Resolver::Catch(const CatchDecl &c, const Block &block) {
    CatchClause clause;
    if (c.name.empty()) {
        clause.body = BodyOf(block);
        return clause;
    }
    std::string type = c.type.empty() ? "RuntimeException" : c.type;
    const ClassInfo *cls = b_.ClassNamed(type);
    if (!cls)
        Error(c.typeAt, UnknownClass(type, b_.ClassNames()));
    else if (!IsException(cls))
        Error(c.typeAt, "Catch takes an exception class, RuntimeException or one below it, not " + type);
    clause.cls = cls && IsException(cls) ? cls : nullptr;
    clause.type = TypeTag{Base::Object, clause.cls};
    scopes_.emplace_back();
    clause.slot = Declare(c.name, clause.type);
    clause.body = BodyOf(block);
    scopes_.pop_back();
    next_ = clause.slot;
    return clause;
}

const Statement *Resolver::Raise(const Stmt &s) {
    RaiseStmt *r = p_.MakeStatement<RaiseStmt>();
    r->at = s.at;
    r->value = Of(*s.value);
    Static t = r->value->type;
    if (t != Static::Any && t != Static::Object && t != Static::Nil)
        Error(s.value->at,
              "type mismatch: Raise takes a RuntimeException, the value is " + b_.TypeName(TagOf(*r->value)));
    SetRaise(*r);
    return r;
}

}  // namespace zrk::script
