// The pass between parsing and running: every variable bound to a slot of its frame, every call
// to the built-in, the plug-in's declarations or the member name it reaches, the overload chosen
// where the arguments' types are known. Names are looked up and compared here, never later.
#include "nodes.h"

#include "host.h"
#include "stack.h"

#include <algorithm>

namespace zrk::script {

namespace {

// Turns the parsed tree of a script into the statements and nodes that run. Resolve hands the main
// block to BodyOf, which opens a scope and sends each statement through StatementOf; the
// statements resolve their expressions through Of, and names, members and calls go on to Call. The
// scopes and the next free slot are shared by the whole walk, so a scope must be open before
// Declare or DeclaredHere is used. Most mistakes in the script do not stop the pass: they become
// error nodes or failed Dim operations in the program. Order matters throughout, since a name can
// be found only after its declaration has been resolved.
class Resolver {
public:
    Resolver(Binding &b, const std::string &file, Program &p) : b_(b), file_(file), p_(p) {}

    void Script(const Block &script) {
        p_.main = BodyOf(script);
        // Set after BodyOf because the assignment above replaces the whole Body, flag included.
        p_.main.keep = true;
    }

private:
    struct Var {
        std::string name;
        // Identifies the variable only while its scope is open: a later block may be given the
        // same number.
        int32_t slot;
        TypeTag type;
    };

    // ---- Scopes ----

    const Var *Find(const std::string &name) const {
        // Searches from the innermost scope outwards, so an inner declaration hides an outer one
        // of the same name. The pointer returned is good only until the next Declare into that
        // scope, which may move its variables.
        for (auto scope = scopes_.rbegin(); scope != scopes_.rend(); ++scope)
            for (const Var &v : *scope)
                if (SameWord(v.name, name.c_str())) return &v;
        return nullptr;
    }
    bool DeclaredHere(const std::string &name) const {
        // Looks at the innermost scope alone: a name may be declared again in a nested block, but
        // not twice in one block.
        for (const Var &v : scopes_.back())
            if (SameWord(v.name, name.c_str())) return true;
        return false;
    }
    int32_t Declare(const std::string &name, const TypeTag &type) {
        scopes_.back().push_back(Var{name, next_, type});
        // Keeps the highest count ever needed, because next_ falls back when a block ends. Two
        // blocks in a row that each declare two variables from slot 3 both use 3 and 4, and the
        // frame needs 5 slots.
        p_.slots = std::max(p_.slots, size_t(next_) + 1);
        return next_++;
    }
    std::vector<std::string> VisibleNames() const {
        std::vector<std::string> names;
        // Lists the outermost scope first; a name hidden by an inner one appears twice.
        for (auto &scope : scopes_)
            for (const Var &v : scope) names.push_back(v.name);
        return names;
    }
    std::string Where(Position at) const {
        return file_ + ":" + std::to_string(at.line) + ":" + std::to_string(at.column);
    }

    // Variables declared in a block live until it ends; their slots serve the next block.
    Body BodyOf(const Block &block) {
        scopes_.emplace_back();
        Body body;
        body.first = next_;
        for (auto &s : block) body.statements.push_back(StatementOf(*s));
        // The block's own variables take the slots from first up to, but not including, end.
        // Nested blocks have already given theirs back here: with next_ at 2, two variables and
        // then a nested block with one more, the nested block covers slot 4 and this one 2 and 3.
        body.end = next_;
        next_ = body.first;
        scopes_.pop_back();
        return body;
    }

    // ---- Statements ----

    const Statement *StatementOf(const Stmt &s) {
        // The pass recurses as deeply as the script nests, so the stack is checked on entry to
        // each statement, and again in Of for each expression.
        CheckStack(s.at);
        switch (s.kind) {
            case Stmt::Dim: return Dim(s);
            case Stmt::Assign: return Assign(s);
            // The result is dropped, so false lets a call that returns no value stand here.
            case Stmt::Call: return Evaluates(s.at, Call(*s.target, false));
            case Stmt::If: return If(s);
            case Stmt::For: return For(s);
            case Stmt::While:
            case Stmt::Do: return Loop(s);
            case Stmt::Exit:
                return Flows(s.at, s.exitWhat == Kw::For     ? Flow::ExitFor
                                   : s.exitWhat == Kw::Do    ? Flow::ExitDo
                                   : s.exitWhat == Kw::While ? Flow::ExitWhile
                                                             : Flow::Exit);
            case Stmt::Print: {
                PrintStmt *p = p_.MakeStatement<PrintStmt>();
                p->at = s.at;
                p->value = s.value ? Of(*s.value) : nullptr;
                SetPrint(*p);
                return p;
            }
            case Stmt::Return: return Flows(s.at, Flow::Return);
        }
        return Flows(s.at, Flow::Normal);
    }

    // Also carries mistakes: Assign and For pass an error node here, so that the error takes the
    // place of the statement it belongs to.
    const Statement *Evaluates(Position at, const Node *n) {
        EvalStmt *e = p_.MakeStatement<EvalStmt>();
        e->at = at;
        e->call = n;
        SetEval(*e);
        return e;
    }
    const Statement *Flows(Position at, Flow f) {
        FlowStmt *s = p_.MakeStatement<FlowStmt>();
        s->at = at;
        s->flow = f;
        SetFlow(*s);
        return s;
    }

    const Statement *Dim(const Stmt &s) {
        DimStmt *d = p_.MakeStatement<DimStmt>();
        d->at = s.at;
        for (const DimGroup &g : s.dims) {
            TypeTag type;
            if (!b_.TypeNamed(g.type, type)) {
                // One failure stands for the whole group, and the break leaves this group's names
                // and those of later groups undeclared.
                d->ops.push_back(Failure(s.at, Unknown("type", g.type, b_.TypeNames())));
                break;
            }
            for (auto &n : g.names) d->ops.push_back(DimName(g, type, n.first, n.second));
        }
        SetDim(*d);
        return d;
    }
    static DimOp Failure(Position at, std::string what) {
        DimOp op;
        op.at = at;
        op.failure = std::move(what);
        return op;
    }
    DimOp DimName(const DimGroup &g, const TypeTag &type, const std::string &name, Position at) {
        // Checked before anything else is resolved, so a repeated name takes no second slot and
        // the first declaration stays in force.
        if (DeclaredHere(name)) return Failure(at, name + " is already declared");
        DimOp op;
        op.type = type;
        op.name = name;
        if (g.isNew) {
            op.isNew = true;
            op.init = NewOf(g.type, b_.ClassNamed(g.type), g.newArgs, at);
        } else if (g.init) {
            op.init = Of(*g.init);
            // The position is that of the initial value, not of the name.
            op.at = g.init->at;
        }
        op.slot = Declare(name, type);  // after its initial value: that one cannot name it
        return op;
    }

    const Statement *Assign(const Stmt &s) {
        // Resolved before the target, so that the error nodes below can be given the value as
        // well.
        const Node *value = Of(*s.value);
        const Expr &target = *s.target;
        if (target.kind == Expr::Name) {
            const Var *v = Find(target.name);
            if (!v)
                return Evaluates(s.at, MakeError(p_, target.at,
                                                 Unknown("variable", target.name, VisibleNames()), {value}));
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
        // A target with arguments, as in a.b(1) = v, is a Call around the Member, so the Call is
        // peeled off first. For f(1) = v what remains is a Name, which is refused below.
        const Expr *member = target.kind == Expr::Call ? target.object.get() : &target;
        if (member->kind != Expr::Member)
            return Evaluates(s.at, MakeError(p_, target.at, "cannot assign to " + Describe(target), {value}));
        SetMemberStmt *m = p_.MakeStatement<SetMemberStmt>();
        m->at = s.at;
        m->value = value;
        m->object = Of(*member->object);
        m->name = member->name;
        m->nameId = b_.NameId(member->name);
        m->objectText = Describe(*member->object);
        m->site = Where(target.at) + " " + Describe(target);
        m->member = member->at;
        if (target.kind == Expr::Call) m->args = Args(target.args);
        SetSetMember(*m);
        return m;
    }

    const Statement *If(const Stmt &s) {
        IfStmt *i = p_.MakeStatement<IfStmt>();
        i->at = s.at;
        // Conditions are resolved in the enclosing scope, so they cannot see a name declared in
        // one of the bodies.
        for (auto &c : s.conditions) i->conditions.push_back(Of(*c));
        for (auto &b : s.blocks) i->bodies.push_back(BodyOf(b));
        SetIf(*i);
        return i;
    }

    const Statement *For(const Stmt &s) {
        // The loop declares nothing: its variable must already be visible, and as it lives outside
        // the body's scope it can still be used after the loop.
        const Var *v = Find(s.target->name);
        if (!v)
            return Evaluates(
                s.at, MakeError(p_, s.target->at, Unknown("variable", s.target->name, VisibleNames())));
        ForStmt *l = p_.MakeStatement<ForStmt>();
        l->at = s.at;
        l->slot = v->slot;
        l->type = v->type;
        l->name = s.target->name;
        l->target = s.target->at;
        l->from = Of(*s.from);
        l->to = Of(*s.to);
        // Null when the script gives no Step.
        l->step = s.step ? Of(*s.step) : nullptr;
        l->body = BodyOf(s.blocks[0]);
        SetFor(*l);
        return l;
    }

    const Statement *Loop(const Stmt &s) {
        LoopStmt *l = p_.MakeStatement<LoopStmt>();
        l->at = s.at;
        // Null for a loop written without a condition.
        l->condition = s.conditions.empty() ? nullptr : Of(*s.conditions[0]);
        l->until = s.until;
        l->testAtEnd = s.testAtEnd;
        // While and Do share one statement type; this flag records which was written.
        l->isWhile = s.kind == Stmt::While;
        l->body = BodyOf(s.blocks[0]);
        SetLoop(*l);
        return l;
    }

    // ---- Expressions ----

    const Node *Of(const Expr &e) {
        CheckStack(e.at);
        switch (e.kind) {
            case Expr::Literal: return Literal(e);
            case Expr::New: {
                const ClassInfo *cls = b_.ClassNamed(e.name);
                // The arguments are not resolved when the class is unknown.
                if (!cls) return MakeError(p_, e.at, Unknown("class", e.name, b_.ClassNames()));
                return NewOf(e.name, cls, e.args, e.at);
            }
            case Expr::Unary: return MakeUnary(p_, e.op, Of(*e.object), e.at);
            case Expr::Binary: {
                // Resolved in a statement of its own because C++ leaves the order of a call's
                // arguments open; inside the MakeBinary call the right operand could be resolved
                // first.
                const Node *l = Of(*e.object);
                return MakeBinary(p_, e.op, l, Of(*e.right), e.at);
            }
            // Names, members and calls. Call sends the kinds it does not know back to Of, so a new
            // kind of expression must be handled in one of the two, or they would call each other
            // without end.
            default: return Call(e, true);
        }
    }

    const Node *Literal(const Expr &e) {
        const Token &t = e.literal;
        switch (t.kind) {
            case Tok::Integer: return MakeConst(p_, Value::Integer(t.integer), e.at);
            case Tok::Double: return MakeConst(p_, Value::Double(t.number), e.at);
            case Tok::Color: return MakeConst(p_, Value::Color(t.color), e.at);
            // The string is made once, during this pass, and the constant node holds it for each
            // run of the expression.
            case Tok::String: return MakeConst(p_, NewString(b_.host(), t.text, kEncodingUTF8, e.at), e.at);
            default:
                // The tokens left are taken as keywords: Nil gives an empty Value, True gives true
                // and anything else false.
                if (t.keyword == Kw::Nil) return MakeConst(p_, Value(), e.at);
                return MakeConst(p_, Value::Boolean(t.keyword == Kw::True), e.at);
        }
    }

    // New Class(args): a host class through the function that makes one, a plug-in class through
    // the emulator and its constructor.
    const Node *NewOf(const std::string &name, const ClassInfo *cls, const std::vector<ExprPtr> &args,
                      Position at) {
        NewNode *n = p_.Make<NewNode>();
        n->at = at;
        n->cls = cls;
        n->name = name;
        n->site = Where(at) + " New " + name;
        const HostClassRow *row = cls && cls->hostClass ? FindHostClass(name) : nullptr;
        // Stays null unless the class is a host class with a row that names a maker; that name is
        // looked up among the built-ins.
        n->maker = row && row->maker ? FindBuiltin(row->maker) : nullptr;
        n->args = Args(args).nodes;
        SetNew(*n);
        return n;
    }

    const Node *Call(const Expr &e, bool wantValue) {
        // Lets a bare name or member take the same path as a call without arguments.
        static const std::vector<ExprPtr> none;
        switch (e.kind) {
            case Expr::Name: return Named(e.name, e.at, none, false, wantValue);
            case Expr::Member: return Member(e, none, wantValue, e.at);
            case Expr::Call:
                if (e.object->kind == Expr::Name)
                    return Named(e.object->name, e.at, e.args, e.parens, wantValue);
                return Member(*e.object, e.args, wantValue, e.at);
            default:
                // An operator, a literal or a New standing alone as a statement ends here.
                if (!wantValue) return MakeError(p_, e.at, "this expression is not a statement");
                return Of(e);
        }
    }

    // A variable, a built-in or a plug-in's global method, in that order.
    const Node *Named(const std::string &name, Position at, const std::vector<ExprPtr> &args, bool parens,
                      bool wantValue) {
        if (const Var *v = Find(name)) {
            // Variables are tried first, so one hides a built-in or global method of the same
            // name. Empty parentheses count too: both x() and x(1) are refused for a variable x.
            if (parens || !args.empty()) return MakeError(p_, at, name + " is a variable, not a method");
            return MakeVar(p_, v->slot, v->type, at);
        }
        // Resolved before the name is looked up further, so that each error below can carry the
        // arguments.
        CallArgs a = Args(args);
        if (a.nodes.size() > kMaxArgs)
            return MakeError(p_, at, "too many argument words for one call", a.nodes);
        if (const Builtin *builtin = FindBuiltin(name))
            return BuiltinCall(*builtin, name, std::move(a), at, wantValue);
        if (const std::vector<const Signature *> *found = b_.Globals(name))
            return GlobalCall(*found, name, std::move(a), at, wantValue);
        if (b_.ClassNamed(name))
            return MakeError(p_, at, name + " is a class: write New " + name + " to make one", a.nodes);
        std::vector<std::string> names = VisibleNames();
        for (auto &more : {BuiltinNames(), b_.GlobalNames()})
            names.insert(names.end(), more.begin(), more.end());
        return MakeError(p_, at, Unknown("name", name, names), a.nodes);
    }

    const Node *BuiltinCall(const Builtin &builtin, const std::string &name, CallArgs a, Position at,
                            bool wantValue) {
        size_t n = a.nodes.size();
        // Both limits are inclusive. With limits 1 and 3, four arguments give "takes 1 to 3
        // argument(s), given 4"; with equal limits only one number is shown.
        if (n < builtin.minArgs || n > builtin.maxArgs)
            return MakeError(
                p_, at,
                std::string(builtin.name) + " takes " + std::to_string(builtin.minArgs) +
                    (builtin.maxArgs > builtin.minArgs ? " to " + std::to_string(builtin.maxArgs) : "") +
                    " argument(s), given " + std::to_string(n),
                a.nodes);
        BuiltinNode *call = p_.Make<BuiltinNode>();
        call->at = at;
        call->builtin = &builtin;
        call->args = std::move(a.nodes);
        SetBuiltin(*call);
        // Only a call used as a value is wrapped; the same call as a statement is returned as it
        // is.
        if (wantValue && builtin.result == Base::None)
            return MakeNeedsValue(p_, call, name + " does not return a value", at);
        return call;
    }

    const Node *GlobalCall(const std::vector<const Signature *> &found, const std::string &name, CallArgs a,
                           Position at, bool wantValue) {
        GlobalNode *g = p_.Make<GlobalNode>();
        g->at = at;
        // The node keeps a pointer to the binding's own list, so that list must stay in place for
        // as long as the node is used.
        g->found = &found;
        g->name = name;
        g->site = Where(at) + " " + name;
        g->wantValue = wantValue;
        g->args = std::move(a);
        // Reads g->args because a has just been moved from and no longer holds the arguments.
        g->chosen = ChosenOnce(found, name, g->args, at);
        SetGlobal(*g);
        return g;
    }

    // The overload, when the arguments' types decide it before the run; else null, and the
    // call chooses as it runs (an object argument's class is only known then).
    const Signature *ChosenOnce(const std::vector<const Signature *> &found, const std::string &name,
                                const CallArgs &a, Position at) {
        if (!a.known) return nullptr;
        std::vector<Value> samples;
        std::vector<const Value *> ptrs;
        for (const Node *n : a.nodes) samples.push_back(Sample(n->type));
        // A second loop, since adding to samples may move its values; pointers taken while it grew
        // would dangle.
        for (const Value &v : samples) ptrs.push_back(&v);
        try {
            return b_.Choose(found, name, ArgList{ptrs.data(), ptrs.size()}, nullptr, at);
        } catch (const ScriptError &) {
            return nullptr;  // raised when the call runs, after what runs before it
        }
    }
    static Value Sample(Static t) {
        switch (t) {
            case Static::Integer: return Value::Integer(0);
            case Static::Double: return Value::Double(0);
            case Static::Boolean: return Value::Boolean(false);
            case Static::Color: return Value::Color(0);
            case Static::String: return Value::String(nullptr);
            default: return Value();
        }
    }

    const Node *Member(const Expr &member, const std::vector<ExprPtr> &args, bool wantValue,
                       Position callAt) {
        const Expr &object = *member.object;
        // A script variable named SpecialFolder takes precedence over the host's module.
        if (object.kind == Expr::Name && SameWord(object.name, "SpecialFolder") && !Find(object.name))
            return HostModule(object.name, member, args);
        MemberNode *m = p_.Make<MemberNode>();
        m->at = member.at;
        m->object = Of(object);
        m->name = member.name;
        m->nameId = b_.NameId(member.name);
        m->objectText = Describe(object);
        m->site = Where(member.at) + " " + Describe(member);
        m->wantValue = wantValue;
        m->callAt = callAt;
        m->args = Args(args);
        if (m->args.nodes.size() > kMaxArgs)
            return MakeError(p_, member.at, "too many argument words for one call");
        SetMember(*m);
        return m;
    }

    const Node *HostModule(const std::string &module, const Expr &member, const std::vector<ExprPtr> &args) {
        // The member is found during this pass and the node keeps its row, whereas a MemberNode
        // carries the name and its id along with the object.
        const HostMember *row = FindHostMember(module, member.name);
        if (!row)
            return MakeError(p_, member.at,
                             Unknown(module + " member", member.name, HostMemberNames(module)));
        HostMemberNode *n = p_.Make<HostMemberNode>();
        n->at = member.at;
        n->member = row;
        n->args = Args(args).nodes;
        SetHostMember(*n);
        return n;
    }

    // The arguments of a call, with the variables named as arguments (a byref parameter's new
    // value goes back into them).
    CallArgs Args(const std::vector<ExprPtr> &args) {
        CallArgs a;
        for (auto &e : args) {
            const Node *n = Of(*e);
            a.nodes.push_back(n);
            // One entry is added for each argument, so back and nodes stay in step. Only a bare
            // variable name fills it in; for x + 1, or a name that is not a variable, it keeps its
            // default.
            WriteBack w;
            if (e->kind == Expr::Name)
                if (const Var *v = Find(e->name)) w = WriteBack{v->slot, v->type, e->name, e->at};
            a.back.push_back(w);
            // One argument of type Any or Object makes this false for the whole call: (1, "a") can
            // have its overload chosen now, (1, obj) cannot.
            a.known = a.known && n->type != Static::Any && n->type != Static::Object;
        }
        return a;
    }

    std::string Describe(const Expr &e) const {
        switch (e.kind) {
            case Expr::Name: return e.name;
            case Expr::Member: return Describe(*e.object) + "." + e.name;
            // Arguments are not spelled out: a.b(1).c is described as a.b(...).c.
            case Expr::Call: return Describe(*e.object) + (e.parens ? "(...)" : "");
            case Expr::New: return "New " + e.name;
            case Expr::Literal:
                return e.literal.kind == Tok::String ? "\"" + e.literal.text + "\"" : e.literal.text;
            default: return "the expression";
        }
    }

    Binding &b_;
    const std::string &file_;
    Program &p_;
    // Innermost scope last; empty until BodyOf opens the first one.
    std::vector<std::vector<Var>> scopes_;
    // The next free slot; it goes back to the block's first slot when a block ends, which is why
    // the frame's size is kept in p_.slots.
    int32_t next_ = 0;
};

}  // namespace

// The Resolver lasts only for this call, but nodes in out keep pointers to what the binding handed
// out, such as its overload lists, so the binding must outlive the program's use.
void Resolve(const Block &script, Binding &binding, const std::string &file, Program &out) {
    Resolver(binding, file, out).Script(script);
}

}  // namespace zrk::script
