// The evaluator: runs a script's syntax tree against the plug-ins a Binding offers.
#pragma once

#include "binding.h"
#include "syntax.h"

#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace zrk::script {

class Interpreter {
public:
    // `file` names the script in fault messages; Print writes lines to `out`.
    Interpreter(Binding &binding, std::ostream &out, std::string file);
    ~Interpreter();
    Interpreter(const Interpreter &) = delete;
    Interpreter &operator=(const Interpreter &) = delete;

    // Lexes, parses and runs the whole source; throws ScriptError at the first error.
    void Run(const std::string &source);
    // Drops every variable (and so its reference).
    void Clear() { scopes_.clear(); }

private:
    enum class Flow { Normal, Exit, ExitFor, ExitDo, ExitWhile, Return };
    struct Var {
        std::string type;  // lower case; "variant" holds anything
        Value value;
    };
    using Scope = std::map<std::string, Var>;

    Flow Execute(const Block &b);
    Flow ExecuteScoped(const Block &b);
    Flow Statement(const Stmt &s);
    Flow For(const Stmt &s);
    Flow Loop(const Stmt &s);
    void Dim(const Stmt &s);
    void Assign(const Expr &target, Value v);
    void Store(Var &var, const std::string &name, Value v);
    static Flow AfterBody(Flow f, Flow own, bool &stop);

    Value Eval(const Expr &e);
    bool Truth(const Expr &e);
    Result Call(const Expr &e, bool wantValue);
    Result CallName(const std::string &name, Position at, const std::vector<ExprPtr> &argExprs, bool parens);
    Result CallMember(const Expr &member, const std::vector<ExprPtr> &argExprs);
    Args Evaluate(const std::vector<ExprPtr> &argExprs);
    void WriteBack(const std::vector<ExprPtr> &argExprs, const Args &args);
    Value Binary(const Expr &e);
    Value Unary(const Expr &e);
    Value Compare(const std::string &op, const Value &l, const Value &r, Position at);

    Var *Find(const std::string &name);
    bool IsKnownType(const std::string &type) const;
    [[noreturn]] void Unknown(const std::string &what, const std::string &name,
                              std::vector<std::string> names, Position at);
    std::string Describe(const Expr &e) const;
    std::string Where(Position at) const;

    Binding &binding_;
    std::ostream &out_;
    std::string file_;
    std::vector<Scope> scopes_;
};

// The pure built-ins (Str, Len, Format...): false when there is none of that name.
bool CallPureBuiltin(const std::string &name, std::vector<Value> &args, Result &out, std::ostream &printOut);
std::vector<std::string> PureBuiltinNames();
std::string TextOf(const Value &v);  // Str of a number or a Boolean, the bytes of a String
std::string FormatPattern(double v, const std::string &pattern);
// The declared names closest to `name`, best first (at most three).
std::vector<std::string> Nearest(const std::string &name, const std::vector<std::string> &names);

}  // namespace zrk::script
