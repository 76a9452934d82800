// The resolver's own declarations: the pass between parsing and running (resolving in the
// compiler's sense: every name bound to what it means; the host's resolver of entry names,
// HostResolver, is another thing and lives in the frame), in three parts:
// resolver.cpp (scopes, the methods, declarations and assignments), resolvestatements.cpp (the
// statements that steer: conditions, loops, Select Case, Exit and Return) and resolvecalls.cpp
// (expressions, names and calls).
#pragma once

#include "eval/nodes.h"

#include <sstream>

namespace zrk::script {

// The type of a slot that holds what a node gives.
TypeTag TagOf(const Node &n);

// What a value of a type known before the run is, as a run-time error names it ("Integer",
// "Object"); null for Any.
const char *KindOfStatic(Static t);

class Resolver {
public:
    Resolver(Binding &b, const std::string &file, Program &p)
        : b_(b), file_(file), p_(p), cx_{b, sink_, file} {}
    void Script(const ScriptTree &tree);

private:
    struct Var {
        std::string name;
        int32_t slot = -1;  // -1: a constant
        TypeTag type;
        const Node *constant = nullptr;      // a constant's value (or the error it raises)
        const ConstNode *literal = nullptr;  // a constant's value, when it has one
    };

    // ---- Scopes and methods (resolver.cpp) ----
    const Var *Find(const std::string &name) const;
    bool DeclaredHere(const std::string &name) const;
    int32_t Declare(const std::string &name, const TypeTag &type);
    std::vector<std::string> VisibleNames() const;
    std::string Where(Position at) const;
    void Error(Position at, std::string message) const;  // an error found before the run
    void CheckStore(const TypeTag &type, const std::string &name, const Node *value, Position at) const;
    std::string UnknownType(const std::string &name) const;  // also the host's types the runner lacks
    std::string UnknownClass(const std::string &name, const std::vector<std::string> &names) const;
    Body BodyOf(const Block &block, const std::vector<Var> *given = nullptr);
    TypeTag TypeOf(const std::string &name, bool array, Position at) const;
    void DeclareMethods(const std::vector<MethodDecl> &decls);
    void CheckMethodName(const MethodDecl &d, const Method &m) const;
    std::unique_ptr<Method> Declared(const MethodDecl &d) const;
    void Defaults(const MethodDecl &d, Method &m);
    void MethodBody(const MethodDecl &d, Method &m);
    std::vector<const Method *> MethodsNamed(const std::string &name) const;

    // ---- Declarations and assignments (resolver.cpp) ----
    const Statement *StatementOf(const Stmt &s);
    const Statement *Evaluates(Position at, const Node *n);
    const Statement *Fails(Position at, std::string message, std::vector<const Node *> first = {});
    const Statement *Flows(Position at, Flow f);
    const Statement *Dim(const Stmt &s);
    static size_t StaticsIn(const Block &block);
    const Statement *StaticDim(const Stmt &s);
    DimOp Failure(Position at, std::string what);  // recorded as an error too
    DimOp DimNamed(const DimGroup &g, const TypeTag &type, const DimName &n);
    const Statement *Const(const Stmt &s);
    const Expr *NonConstant(const Expr &e) const;
    const Node *ConstantValue(const DimGroup &g, std::string &failure, Position &at);
    const Statement *Assign(const Stmt &s);
    const Statement *AssignVariable(const Stmt &s, const Node *value);
    const Statement *AssignElement(const Stmt &s, const Var &v, const Node *value);
    const Statement *AssignMember(const Stmt &s, const Expr &member, const Node *value);

    // ---- Control (resolvestatements.cpp) ----
    const Node *Condition(const Expr &e);
    const Statement *If(const Stmt &s);
    struct LoopVar {
        int32_t slot = -1;
        TypeTag type;
        bool owns = false;
        std::string failure;
    };
    LoopVar LoopVariable(const Stmt &s);
    Body LoopBody(const Block &block, Flow own);
    const Statement *For(const Stmt &s);
    const Statement *ForEach(const Stmt &s);
    const Statement *Loop(const Stmt &s);
    const Statement *Select(const Stmt &s);
    const Node *CaseTest(const Node *tested, const CaseItem &c);
    const Statement *Exit(const Stmt &s);
    const Statement *Continue(const Stmt &s);
    const Statement *Return(const Stmt &s);
    const Statement *Redim(const Stmt &s);
    const Statement *Print(const Stmt &s);
    const Statement *Try(const Stmt &s);
    CatchClause Catch(const CatchDecl &c, const Block &block);
    const Statement *Raise(const Stmt &s);

    // ---- Expressions and calls (resolvecalls.cpp) ----
    const Node *Of(const Expr &e);
    const Node *Literal(const Expr &e);
    void CheckOperands(const Expr &e, const Node *a, const Node *b);
    const Node *IsA(const Expr &e);
    const Node *NewOf(const std::string &name, const ClassInfo *cls, const std::vector<ExprPtr> &args,
                      Position at);
    const Node *Call(const Expr &e, bool wantValue);
    const Node *Named(const std::string &name, Position at, const std::vector<ExprPtr> &args, bool parens,
                      bool wantValue);
    const Node *Variable(const Var &v, const std::string &name, Position at, const std::vector<ExprPtr> &args,
                         bool parens);
    const Node *UnknownName(const std::string &name, Position at, std::vector<const Node *> args);
    const Node *NumberCast(const std::string &name, Position at, const std::vector<ExprPtr> &args,
                           bool parens);
    const Node *BuiltinCall(const Builtin &builtin, const std::string &name, CallArgs a, Position at,
                            bool wantValue);
    const Node *GlobalCall(const std::vector<const Signature *> &found, const std::string &name, CallArgs a,
                           Position at, bool wantValue);
    const Signature *ChosenOnce(const std::vector<const Signature *> &found, const std::string &name,
                                const CallArgs &a, Position at);
    static Value Sample(Static t);
    const Node *MethodCall(const Method &m, CallArgs a, Position at, bool wantValue);
    static int ArgCost(const Node &arg, const TypeTag &t);
    static int FitCost(const Method &m, const CallArgs &a);
    const Method *Overload(const std::vector<const Method *> &found, const CallArgs &a,
                           const std::string &name, Position at, std::string &failure) const;
    const Node *ScriptCall(const std::vector<const Method *> &found, const std::string &name, CallArgs a,
                           Position at, bool wantValue);
    const Node *Member(const Expr &member, const std::vector<ExprPtr> &args, bool wantValue, Position callAt);
    const Node *Extension(const Expr &member, const CallArgs &a, bool wantValue, Position callAt,
                          bool &found);
    const Node *BuiltinMethod(const Node *self, const Expr &member, const CallArgs &a, bool wantValue,
                              Position callAt);
    const Node *WrongMethodCount(const Builtin &builtin, const Expr &member, const CallArgs &with);
    static CallArgs WithSelf(const Node *self, WriteBack back, const CallArgs &a);
    WriteBack BackOf(const Expr &e) const;
    const Node *ArrayMember(const Node *array, const Expr &member, CallArgs a, bool wantValue,
                            Position callAt);
    void CheckMember(const Expr &object, const Node *self, const Expr &member) const;
    void CheckMemberCall(const Expr &object, const Expr &member, const CallArgs &a);
    void CheckConstructor(const ClassInfo *cls, const CallArgs &a, Position at);
    const Node *HostModule(const std::string &module, const Expr &member, const std::vector<ExprPtr> &args);
    CallArgs Args(const std::vector<ExprPtr> &args, Position at);
    std::string Describe(const Expr &e) const;

    Binding &b_;
    const std::string &file_;
    Program &p_;
    std::ostringstream sink_;
    Context cx_;  // where constants are worked out
    std::vector<std::vector<Var>> scopes_;
    std::vector<Var> topConstants_;  // the main body's own constants, seen by every method
    int32_t next_ = 0, most_ = 0;    // the next free slot of the frame; the most it had
    int32_t kept_ = -1;              // >= 0 while a Static is declared: the slot its next name takes
    int32_t keptNext_ = 0;           // the method's next slot for a Static local
    Method *method_ = nullptr;       // the method whose body is resolved; null: the main body
    std::vector<Flow> loops_;        // the loops around the statement, innermost last, by their Exit
};

}  // namespace zrk::script
