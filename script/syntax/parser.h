// The parser's own declarations: one recursive-descent parser over the tokens, its statements in
// parser.cpp (the script, its methods and the simple statements), blockparser.cpp (conditions,
// loops and Select Case) and its expressions in expressionparser.cpp.
#pragma once

#include "syntax/syntax.h"

#include <algorithm>
#include <string>
#include <vector>

namespace zrk::script {

class Parser {
public:
    explicit Parser(const std::vector<Token> &t, std::vector<ScriptError> found = {})
        : t_(t), errors_(std::move(found)) {}
    ScriptTree Script();

private:
    // ---- Tokens ----
    const Token &Peek(size_t k = 0) const { return t_[std::min(i_ + k, t_.size() - 1)]; }
    const Token &Take() { return t_[i_ < t_.size() - 1 ? i_++ : i_]; }
    bool Is(Kw k, size_t ahead = 0) const {
        return Peek(ahead).kind == Tok::Keyword && Peek(ahead).keyword == k;
    }
    bool Is(Sym s) const { return Peek().kind == Tok::Symbol && Peek().symbol == s; }
    template <class K> bool Accept(K k) {
        if (!Is(k)) return false;
        ++i_;
        return true;
    }
    [[noreturn]] static void Fail(const Token &t, const std::string &what) { throw ScriptError{t.at, what}; }
    static std::string Shown(const Token &t);
    template <class K> void Expect(K k, const char *written) {
        if (!Accept(k)) Fail(Peek(), std::string("expected '") + written + "', found " + Shown(Peek()));
    }
    bool AtEndOfStatement() const;
    // After a syntax error: on to the next line, unless the error is at a word that closes a
    // block at the start of its line, which the block around it then reads.
    void Recover(const ScriptError &e);
    bool AtCloser() const;
    bool Opens(size_t at) const;
    void SkipBlock(size_t start);
    void EndStatement();
    std::string NameToken(const char *what);
    std::string MemberToken();
    [[noreturn]] void Unsupported(const Token &t);

    // ---- Statements (parser.cpp) ----
    Block Statements();
    Block Inner();  // the statements of a block opened here
    std::unique_ptr<Stmt> New(Stmt::Kind k);
    std::unique_ptr<Stmt> Statement();
    std::unique_ptr<Stmt> Dim();
    DimGroup DimNames();
    DimName DimOne();
    std::unique_ptr<Stmt> Const();
    std::unique_ptr<Stmt> Exit();
    bool Modifier(bool take = true);
    bool ContinueFollows() const;
    bool ExtendsFollows() const;
    std::unique_ptr<Stmt> Continue();
    std::unique_ptr<Stmt> Print();
    std::unique_ptr<Stmt> Return();
    std::unique_ptr<Stmt> Redim();
    std::unique_ptr<Stmt> CallStatement();
    std::unique_ptr<Stmt> Simple();
    [[noreturn]] void MethodInside();
    MethodDecl Method();
    void MethodHeader(MethodDecl &d);
    std::vector<ParamDecl> Params();
    ParamDecl Param();
    std::string TypeName(bool &array);

    // ---- Blocks (blockparser.cpp) ----
    std::unique_ptr<Stmt> If();
    std::unique_ptr<Stmt> OneLineIf(std::unique_ptr<Stmt> s);
    void ExpectEnd(Kw what);
    std::unique_ptr<Stmt> For();
    std::unique_ptr<Stmt> ForEach(std::unique_ptr<Stmt> s);
    ExprPtr LoopVariable(Stmt &s);
    void LoopBody(Stmt &s);
    std::unique_ptr<Stmt> While();
    bool DoCondition(Stmt &s);
    std::unique_ptr<Stmt> Do();
    std::unique_ptr<Stmt> Select();
    std::unique_ptr<Stmt> Try();
    CatchDecl Catch();
    std::unique_ptr<Stmt> Raise();
    bool AtFinally() const;
    bool AtHandler() const;
    void Handler(MethodDecl &d);
    std::vector<CaseItem> CaseTests();
    CaseItem CaseTest();

    // ---- Expressions (expressionparser.cpp) ----
    std::vector<ExprPtr> Arguments();
    static ExprPtr Node(Expr::Kind k, Position at, std::string name = {});
    void Grow(Expr &parent, const Expr &child);
    ExprPtr Attach(ExprPtr e, ExprPtr object, ExprPtr right = nullptr);
    ExprPtr Expression();
    ExprPtr Level(int level);
    ExprPtr Postfix();
    ExprPtr NewExpression();
    ExprPtr Primary();
    static ExprPtr LiteralNode(const Token &literal);

    // Nesting is bounded so that no script can exhaust the stack of the recursive descent.
    struct Depth {
        explicit Depth(Parser &p);
        ~Depth() { --p_.depth_; }
        Parser &p_;
    };
    static constexpr int kMaxDepth = 1000;
    static constexpr int kMaxHeight = 1000;

    const std::vector<Token> &t_;
    std::vector<ScriptError> errors_;  // the syntax errors found so far
    size_t i_ = 0;
    bool oneLineIf_ = false;
    int depth_ = 0;
    int blocks_ = 0;                      // blocks open around the statement being read
    int tries_ = 0;                       // Try blocks open around it
    const MethodDecl *method_ = nullptr;  // the method being read
};

}  // namespace zrk::script
