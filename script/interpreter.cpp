// The evaluator: statements, expressions, variables with their declared types, and errors with
// the position of the construct that failed.
#include "interpreter.h"

#include "convert.h"

#include <cmath>
#include <cstring>

namespace zrk::script {

namespace {

[[noreturn]] void Fail(Position at, const std::string &what) { throw ScriptError{at, what}; }

// Errors from the binding and the conversions come without a position: give them this one.
template <class F> auto At(Position at, F &&f) -> decltype(f()) {
    try {
        return f();
    } catch (ScriptError &e) {
        if (e.at.line == 0) e.at = at;
        throw;
    }
}

}  // namespace

Interpreter::Interpreter(Binding &binding, std::ostream &out, std::string file)
    : binding_(binding), out_(out), file_(std::move(file)) {}

Interpreter::~Interpreter() { Clear(); }

std::string Interpreter::Where(Position at) const {
    return file_ + ":" + std::to_string(at.line) + ":" + std::to_string(at.column);
}

void Interpreter::Run(const std::string &source) {
    Block program = Parse(Tokenize(source));
    scopes_.emplace_back();
    Execute(program);
}

// ---- Statements ----

Interpreter::Flow Interpreter::Execute(const Block &b) {
    for (auto &s : b) {
        Flow f = Statement(*s);
        if (f != Flow::Normal) return f;
    }
    return Flow::Normal;
}

// Variables made by Dim inside a block live until the block ends.
Interpreter::Flow Interpreter::ExecuteScoped(const Block &b) {
    scopes_.emplace_back();
    Flow f = Execute(b);
    scopes_.pop_back();
    return f;
}

Interpreter::Flow Interpreter::Statement(const Stmt &s) {
    switch (s.kind) {
        case Stmt::Dim: Dim(s); return Flow::Normal;
        case Stmt::Assign: Assign(*s.target, Eval(*s.value)); return Flow::Normal;
        case Stmt::Call: Call(*s.target, false); return Flow::Normal;
        case Stmt::Print: {
            std::string line =
                s.value ? At(s.value->at,
                             [&] {
                                 Value v = Eval(*s.value);
                                 if (v.kind == Kind::Nil || v.kind == Kind::Object)
                                     Fail(s.value->at,
                                          std::string("Print takes a String, a number or a Boolean, not ") +
                                              (v.kind == Kind::Nil ? "Nil" : "a " + binding_.ClassName(v)));
                                 return TextOf(v);
                             })
                        : std::string();
            out_ << line << '\n';
            out_.flush();
            return Flow::Normal;
        }
        case Stmt::If:
            for (size_t i = 0; i < s.blocks.size(); i++)
                if (i >= s.conditions.size() || Truth(*s.conditions[i])) return ExecuteScoped(s.blocks[i]);
            return Flow::Normal;
        case Stmt::For: return For(s);
        case Stmt::While:
        case Stmt::Do: return Loop(s);
        case Stmt::Exit:
            return s.exitWhat.empty()    ? Flow::Exit
                   : s.exitWhat == "for" ? Flow::ExitFor
                   : s.exitWhat == "do"  ? Flow::ExitDo
                                         : Flow::ExitWhile;
        case Stmt::Return: return Flow::Return;
    }
    return Flow::Normal;
}

// A loop's body ended with `f`: stop the loop for a bare Exit or its own kind, pass on others.
Interpreter::Flow Interpreter::AfterBody(Flow f, Flow own, bool &stop) {
    stop = f != Flow::Normal;
    return f == Flow::Exit || f == own ? Flow::Normal : f;
}

Interpreter::Flow Interpreter::For(const Stmt &s) {
    const std::string &name = s.target->name;
    if (!Find(name)) Unknown("variable", name, {}, s.target->at);
    Value from = Eval(*s.from), to = Eval(*s.to), step = s.step ? Eval(*s.step) : Value::Integer(1);
    for (const Value *v : {&from, &to, &step})
        if (!v->IsNumber()) Fail(s.at, std::string("For needs numbers, got ") + KindName(v->kind));
    Var *var = Find(name);
    if (var->type != "integer" && var->type != "double" && var->type != "single")
        Fail(s.target->at, "the loop variable " + name + " is not a number");
    // An Integer loop variable steps by whole numbers: a Step of 0.5 would be a Step of 0.
    if (var->type == "integer")
        step = At(s.step ? s.step->at : s.at, [&] { return ToScalar(step, "integer"); });
    if (step.Number() == 0) Fail(s.step->at, "a For loop with Step 0 never ends");
    At(s.from->at, [&] { Store(*var, name, from); });
    double limit = to.Number(), by = step.Number();
    for (;;) {
        var = Find(name);
        double now = var->value.Number();
        if (by > 0 ? now > limit : now < limit) return Flow::Normal;
        bool stop;
        Flow f = AfterBody(ExecuteScoped(s.blocks[0]), Flow::ExitFor, stop);
        if (stop) return f;
        var = Find(name);
        Value next = var->type == "integer"
                         ? Value::Integer(int32_t(uint32_t(var->value.i) + uint32_t(step.i)))
                         : Value::Double(var->value.Number() + by);
        // An Integer loop variable that wrapped past the limit would run forever.
        if (var->type == "integer" && (by > 0 ? next.i < var->value.i : next.i > var->value.i))
            return Flow::Normal;
        var->value = next;
    }
}

Interpreter::Flow Interpreter::Loop(const Stmt &s) {
    Flow own = s.kind == Stmt::While ? Flow::ExitWhile : Flow::ExitDo;
    auto goOn = [&] {
        if (s.conditions.empty()) return true;
        bool c = Truth(*s.conditions[0]);
        return s.until ? !c : c;
    };
    for (;;) {
        if (!s.testAtEnd && !goOn()) return Flow::Normal;
        bool stop;
        Flow f = AfterBody(ExecuteScoped(s.blocks[0]), own, stop);
        if (stop) return f;
        if (s.testAtEnd && !goOn()) return Flow::Normal;
    }
}

bool Interpreter::IsKnownType(const std::string &type) const {
    return IsScalarType(type) || type == "variant" || type == "object" || binding_.IsClass(type);
}

void Interpreter::Dim(const Stmt &s) {
    for (const DimGroup &g : s.dims) {
        std::string type = LowerCase(g.type);
        if (!IsKnownType(type)) {
            std::vector<std::string> names = binding_.ClassNames();
            for (const char *t : {"Integer", "Double", "Single", "Boolean", "Color", "String", "Variant",
                                  "Object", "FolderItem", "MemoryBlock", "Picture", "Graphics"})
                names.push_back(t);
            Unknown("type", g.type, names, s.at);
        }
        for (auto &n : g.names) {
            std::string key = LowerCase(n.first);
            if (scopes_.back().count(key)) Fail(n.second, n.first + " is already declared");
            Var var{type, DefaultOf(type)};
            if (g.isNew) {
                Args args = Evaluate(g.newArgs);
                var.value = At(n.second, [&] { return binding_.New(g.type, args); });
            } else if (g.init) {
                Value v = Eval(*g.init);
                At(g.init->at, [&] { Store(var, n.first, std::move(v)); });
            }
            scopes_.back()[key] = std::move(var);
        }
    }
}

void Interpreter::Store(Var &var, const std::string &name, Value v) {
    if (var.type == "variant") {
        var.value = std::move(v);
    } else if (IsScalarType(var.type)) {
        if (ScalarFit(v, var.type) < 0)
            throw ScriptError{{0, 0},
                              "type mismatch: " + name + " is " + TypeTitle(var.type) + ", the value is " +
                                  (v.kind == Kind::Object ? binding_.ClassName(v) : KindName(v.kind))};
        var.value = ToScalar(v, var.type);
    } else {
        if (v.kind != Kind::Nil && (v.kind != Kind::Object || !binding_.IsA(v, var.type)))
            throw ScriptError{{0, 0},
                              "type mismatch: " + name + " holds " + var.type + ", the value is " +
                                  (v.kind == Kind::Object ? binding_.ClassName(v) : KindName(v.kind))};
        var.value = std::move(v);  // the old reference goes here
    }
}

void Interpreter::Assign(const Expr &target, Value v) {
    if (target.kind == Expr::Name) {
        Var *var = Find(target.name);
        if (!var) Unknown("variable", target.name, {}, target.at);
        return At(target.at, [&] { Store(*var, target.name, std::move(v)); });
    }
    const Expr *member = target.kind == Expr::Call ? target.object.get() : &target;
    if (member->kind != Expr::Member) Fail(target.at, "cannot assign to " + Describe(target));
    Value self = Eval(*member->object);
    if (self.kind == Kind::Nil)
        Fail(member->at, "Nil object access: " + Describe(*member->object) + " is Nil");
    if (self.kind != Kind::Object)
        Fail(member->at, Describe(*member->object) + " is a " + KindName(self.kind) + " and has no members");
    Args args = target.kind == Expr::Call ? Evaluate(target.args) : Args();
    binding_.callSite = Where(target.at) + " " + Describe(target);
    bool done = At(member->at, [&] { return binding_.SetMember(self, member->name, args, v); });
    if (!done)
        Unknown(binding_.ClassName(self) + " member", member->name, binding_.MemberNames(self), member->at);
}

// ---- Names and calls ----

Interpreter::Var *Interpreter::Find(const std::string &name) {
    std::string key = LowerCase(name);
    for (auto it = scopes_.rbegin(); it != scopes_.rend(); ++it) {
        auto v = it->find(key);
        if (v != it->end()) return &v->second;
    }
    return nullptr;
}

void Interpreter::Unknown(const std::string &what, const std::string &name, std::vector<std::string> names,
                          Position at) {
    if (what == "variable" || what == "name") {
        for (auto &s : scopes_)
            for (auto &v : s) names.push_back(v.first);
        if (what == "name") {
            for (auto &n : PureBuiltinNames()) names.push_back(n);
            for (auto &n : binding_.GlobalNames()) names.push_back(n);
            for (const char *n :
                 {"GetFolderItem", "SelectFolder", "NewMemoryBlock", "NewPicture", "SpecialFolder", "Print",
                  "Dim", "If", "For", "While", "Do", "Exit", "Return", "True", "False", "Nil"})
                names.push_back(n);
        }
    }
    std::vector<std::string> near = Nearest(name, names);
    std::string text = "unknown " + what + " " + name;
    for (size_t i = 0; i < near.size(); i++) text += (i ? ", " : " (nearest: ") + near[i];
    if (!near.empty()) text += ")";
    Fail(at, text);
}

Args Interpreter::Evaluate(const std::vector<ExprPtr> &argExprs) {
    Args args;
    for (auto &a : argExprs) args.values.push_back(Eval(*a));
    return args;
}

// Byref arguments the call changed flow back into the variables they came from.
void Interpreter::WriteBack(const std::vector<ExprPtr> &argExprs, const Args &args) {
    for (size_t i = 0; i < args.changed.size() && i < argExprs.size(); i++)
        if (args.changed[i] && argExprs[i]->kind == Expr::Name)
            if (Var *var = Find(argExprs[i]->name))
                At(argExprs[i]->at, [&] { Store(*var, argExprs[i]->name, args.values[i]); });
}

Result Interpreter::Call(const Expr &e, bool wantValue) {
    Result r;
    const std::vector<ExprPtr> none;
    if (e.kind == Expr::Name)
        r = CallName(e.name, e.at, none, false);
    else if (e.kind == Expr::Member)
        r = CallMember(e, none);
    else if (e.kind == Expr::Call && e.object->kind == Expr::Name)
        r = CallName(e.object->name, e.at, e.args, e.parens);
    else if (e.kind == Expr::Call)
        r = CallMember(*e.object, e.args);
    else if (!wantValue)
        Fail(e.at, "this expression is not a statement");
    else
        r = {Eval(e), true};
    if (wantValue && !r.has)
        Fail(e.at, Describe(e.kind == Expr::Call ? *e.object : e) + " does not return a value");
    return r;
}

Result Interpreter::CallName(const std::string &name, Position at, const std::vector<ExprPtr> &argExprs,
                             bool parens) {
    if (Var *var = Find(name)) {
        if (parens || !argExprs.empty()) Fail(at, name + " is a variable, not a method");
        return {var->value, true};
    }
    if (SameWord(name, "true") || SameWord(name, "false"))
        return {Value::Boolean(SameWord(name, "true")), true};
    if (SameWord(name, "nil")) return {Value(), true};
    Args args = Evaluate(argExprs);
    Result r;
    binding_.callSite = Where(at) + " " + name;
    bool found = At(at, [&] {
        return CallPureBuiltin(name, args.values, r, out_) || binding_.CallBuiltin(name, args, r) ||
               binding_.CallGlobal(name, args, r);
    });
    if (!found) {
        if (binding_.IsClass(name)) Fail(at, name + " is a class: write New " + name + " to make one");
        Unknown("name", name, {}, at);
    }
    WriteBack(argExprs, args);
    return r;
}

Result Interpreter::CallMember(const Expr &member, const std::vector<ExprPtr> &argExprs) {
    const Expr &object = *member.object;
    Result r;
    if (object.kind == Expr::Name && SameWord(object.name, "specialfolder") && !Find(object.name)) {
        if (!binding_.SpecialFolder(member.name, r))
            Unknown("SpecialFolder member", member.name, {"Temporary"}, member.at);
        return r;
    }
    Value self = Eval(object);
    if (self.kind == Kind::Nil) Fail(member.at, "Nil object access: " + Describe(object) + " is Nil");
    if (self.kind != Kind::Object)
        Fail(member.at,
             Describe(object) + " is a " + KindName(self.kind) + " and has no member " + member.name);
    Args args = Evaluate(argExprs);
    binding_.callSite = Where(member.at) + " " + Describe(member);
    bool found = At(member.at, [&] { return binding_.GetMember(self, member.name, args, r); });
    if (!found)
        Unknown(binding_.ClassName(self) + " member", member.name, binding_.MemberNames(self), member.at);
    WriteBack(argExprs, args);
    return r;
}

std::string Interpreter::Describe(const Expr &e) const {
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

// ---- Expressions ----

bool Interpreter::Truth(const Expr &e) {
    Value v = Eval(e);
    if (v.kind != Kind::Boolean)
        Fail(e.at, std::string("expected a Boolean condition, got ") + KindName(v.kind));
    return v.i != 0;
}

Value Interpreter::Eval(const Expr &e) {
    switch (e.kind) {
        case Expr::Literal:
            switch (e.literal.kind) {
                case Tok::Integer: return Value::Integer(e.literal.integer);
                case Tok::Double: return Value::Double(e.literal.number);
                case Tok::Color: return Value::Color(e.literal.color);
                default: return Value::String(e.literal.text);
            }
        case Expr::New: {
            if (!binding_.IsClass(e.name)) Unknown("class", e.name, binding_.ClassNames(), e.at);
            Args args = Evaluate(e.args);
            return At(e.at, [&] { return binding_.New(e.name, args); });
        }
        case Expr::Unary: return Unary(e);
        case Expr::Binary: return Binary(e);
        default: return Call(e, true).value;
    }
}

Value Interpreter::Unary(const Expr &e) {
    Value v = Eval(*e.object);
    if (e.name == "not") {
        if (v.kind == Kind::Boolean) return Value::Boolean(!v.i);
        if (v.kind == Kind::Integer) return Value::Integer(~v.i);
        Fail(e.at, std::string("Not needs a Boolean or an Integer, got ") + KindName(v.kind));
    }
    if (!v.IsNumber())
        Fail(e.at, std::string("unary ") + e.name + " needs a number, got " + KindName(v.kind));
    if (e.name == "+") return v;
    return v.kind == Kind::Integer ? Value::Integer(int32_t(0u - uint32_t(v.i))) : Value::Double(-v.d);
}

Value Interpreter::Binary(const Expr &e) {
    const std::string &op = e.name;
    Value l = Eval(*e.object);
    // And and Or on Booleans do not evaluate the right side when the left decides.
    if ((op == "and" || op == "or") && l.kind == Kind::Boolean) {
        if ((op == "and") != (l.i != 0)) return Value::Boolean(l.i != 0);
        Value r = Eval(*e.right);
        if (r.kind != Kind::Boolean)
            Fail(e.at, std::string("type mismatch: Boolean ") + e.name + " " + KindName(r.kind));
        return r;
    }
    Value r = Eval(*e.right);
    auto mismatch = [&] {
        Fail(e.at, std::string("type mismatch: ") + KindName(l.kind) + " " +
                       (op == "mod"   ? "Mod"
                        : op == "and" ? "And"
                        : op == "or"  ? "Or"
                        : op == "xor" ? "Xor"
                                      : op) +
                       " " + KindName(r.kind));
    };
    if (op == "=" || op == "<>" || op == "<" || op == ">" || op == "<=" || op == ">=")
        return Compare(op, l, r, e.at);
    if (op == "and" || op == "or" || op == "xor") {
        if (l.kind == Kind::Boolean && r.kind == Kind::Boolean)
            return Value::Boolean((l.i != 0) != (r.i != 0));
        if (l.kind != Kind::Integer || r.kind != Kind::Integer) mismatch();
        return Value::Integer(op == "and" ? l.i & r.i : op == "or" ? l.i | r.i : l.i ^ r.i);
    }
    if (op == "+" && l.kind == Kind::String && r.kind == Kind::String) return Value::String(l.s + r.s);
    if (!l.IsNumber() || !r.IsNumber()) mismatch();
    bool integers = l.kind == Kind::Integer && r.kind == Kind::Integer;
    if (op == "/" || op == "\\" || op == "mod") {
        if (r.Number() == 0) Fail(e.at, "division by zero");
        if (op == "/") return Value::Double(l.Number() / r.Number());
        int32_t a = At(e.object->at, [&] { return ToScalar(l, "integer").i; });
        int32_t b = At(e.right->at, [&] { return ToScalar(r, "integer").i; });
        if (b == 0) Fail(e.at, "division by zero");
        if (b == -1) return Value::Integer(op == "mod" ? 0 : int32_t(0u - uint32_t(a)));  // no overflow trap
        return Value::Integer(op == "mod" ? a % b : a / b);
    }
    if (op == "^") return Value::Double(std::pow(l.Number(), r.Number()));
    if (integers) {
        uint32_t a = uint32_t(l.i), b = uint32_t(r.i);  // Integer sums wrap, as the host's do
        return Value::Integer(int32_t(op == "+" ? a + b : op == "-" ? a - b : a * b));
    }
    double a = l.Number(), b = r.Number();
    return Value::Double(op == "+" ? a + b : op == "-" ? a - b : a * b);
}

Value Interpreter::Compare(const std::string &op, const Value &l, const Value &r, Position at) {
    int c = 0;
    bool ordered = true;
    if (l.IsNumber() && r.IsNumber()) {
        double a = l.Number(), b = r.Number();
        c = a < b ? -1 : a > b ? 1 : 0;
    } else if (l.kind == Kind::String && r.kind == Kind::String) {
        // String comparison ignores letter case, as the host's does.
        c = 0;
        for (size_t i = 0; c == 0 && i < std::min(l.s.size(), r.s.size()); i++) {
            int a = std::tolower((unsigned char)l.s[i]), b = std::tolower((unsigned char)r.s[i]);
            c = a < b ? -1 : a > b ? 1 : 0;
        }
        if (c == 0) c = l.s.size() < r.s.size() ? -1 : l.s.size() > r.s.size() ? 1 : 0;
    } else if ((l.kind == Kind::Boolean && r.kind == Kind::Boolean) ||
               (l.kind == Kind::Color && r.kind == Kind::Color)) {
        c = l.i == r.i ? 0 : 1;
        ordered = false;
    } else if ((l.kind == Kind::Object || l.kind == Kind::Nil) &&
               (r.kind == Kind::Object || r.kind == Kind::Nil)) {
        c = l.Ptr() == r.Ptr() ? 0 : 1;
        ordered = false;
    } else {
        Fail(at,
             std::string("type mismatch: cannot compare ") + KindName(l.kind) + " with " + KindName(r.kind));
    }
    if (!ordered && op != "=" && op != "<>")
        Fail(at, std::string("a ") + KindName(l.kind) + " has no order: use = or <>");
    bool v = op == "="    ? c == 0
             : op == "<>" ? c != 0
             : op == "<"  ? c < 0
             : op == ">"  ? c > 0
             : op == "<=" ? c <= 0
                          : c >= 0;
    return Value::Boolean(v);
}

}  // namespace zrk::script
