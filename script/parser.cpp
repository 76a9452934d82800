// The parser: tokens to a syntax tree, by recursive descent, one function per construct.
#include "syntax.h"

#include "declaration.h"

#include <algorithm>

namespace zrk::script {
namespace {

class Parser {
public:
    explicit Parser(const std::vector<Token> &t) : t_(t) {}

    Block Script() {
        Block b = Statements({});
        if (Peek().kind != Tok::EndOfFile)
            Fail(Peek(), "'" + Peek().text + "' without a matching opening statement");
        return b;
    }

private:
    const Token &Peek(size_t k = 0) const { return t_[std::min(i_ + k, t_.size() - 1)]; }
    const Token &Take() { return t_[i_ < t_.size() - 1 ? i_++ : i_]; }
    bool IsWord(const char *w, size_t k = 0) const {
        return Peek(k).kind == Tok::Name && SameWord(Peek(k).text, w);
    }
    bool IsSym(const char *s) const { return Peek().kind == Tok::Symbol && Peek().text == s; }
    bool AcceptWord(const char *w) {
        if (!IsWord(w)) return false;
        ++i_;
        return true;
    }
    bool AcceptSym(const char *s) {
        if (!IsSym(s)) return false;
        ++i_;
        return true;
    }
    [[noreturn]] static void Fail(const Token &t, const std::string &what) { throw ScriptError{t.at, what}; }
    static std::string Shown(const Token &t) {
        return t.kind == Tok::EndOfLine   ? "the end of the line"
               : t.kind == Tok::EndOfFile ? "the end of the script"
                                          : "'" + t.text + "'";
    }
    void ExpectWord(const char *w) {
        if (!AcceptWord(w)) Fail(Peek(), std::string("expected '") + w + "', found " + Shown(Peek()));
    }
    void ExpectSym(const char *s) {
        if (!AcceptSym(s)) Fail(Peek(), std::string("expected '") + s + "', found " + Shown(Peek()));
    }
    bool AtEndOfStatement() const {
        return Peek().kind == Tok::EndOfLine || Peek().kind == Tok::EndOfFile ||
               (oneLineIf_ && IsWord("else"));
    }
    // Inside a one-line If the line's end belongs to the If.
    void EndStatement() {
        if (oneLineIf_ && AtEndOfStatement()) return;
        if (Peek().kind == Tok::EndOfLine) {
            ++i_;
            return;
        }
        if (Peek().kind != Tok::EndOfFile)
            Fail(Peek(), "expected the end of the statement, found " + Shown(Peek()));
    }
    std::string NameToken(const char *what) {
        if (Peek().kind != Tok::Name)
            Fail(Peek(), std::string("expected ") + what + ", found " + Shown(Peek()));
        return Take().text;
    }

    // Statements up to one of the closing words (not consumed).
    Block Statements(std::initializer_list<const char *> closers) {
        Block b;
        for (;;) {
            while (Peek().kind == Tok::EndOfLine) ++i_;
            if (Peek().kind == Tok::EndOfFile) return b;
            for (const char *c : closers)
                if (IsWord(c)) return b;
            if (IsWord("end") || IsWord("next") || IsWord("wend") || IsWord("loop") || IsWord("else") ||
                IsWord("elseif"))
                return b;
            b.push_back(Statement());
        }
    }

    std::unique_ptr<Stmt> New(Stmt::Kind k) {
        auto s = std::make_unique<Stmt>();
        s->kind = k;
        s->at = Peek().at;
        return s;
    }

    std::unique_ptr<Stmt> Statement() {
        Depth d(*this);
        if (IsWord("dim")) return Dim();
        if (IsWord("if")) return If();
        if (IsWord("for")) return For();
        if (IsWord("while")) return While();
        if (IsWord("do")) return Do();
        if (IsWord("exit")) return Exit();
        if (IsWord("print")) return Print();
        if (IsWord("return")) {
            auto s = New(Stmt::Return);
            ++i_;
            EndStatement();
            return s;
        }
        for (const char *w : {"sub", "function", "class", "module", "select", "try", "goto"})
            if (IsWord(w)) Fail(Peek(), "'" + Peek().text + "' is not supported by this runner");
        return Simple();
    }

    std::unique_ptr<Stmt> Dim() {
        auto s = New(Stmt::Dim);
        ++i_;
        do {
            DimGroup g;
            do {
                Position at = Peek().at;
                g.names.emplace_back(NameToken("a variable name"), at);
            } while (AcceptSym(","));
            ExpectWord("as");
            g.isNew = AcceptWord("new");
            g.type = NameToken("a type name");
            if (g.isNew && AcceptSym("(")) g.newArgs = Arguments(")");
            if (AcceptSym("=")) {
                if (g.isNew) Fail(t_[i_ - 1], "a Dim with New takes no initial value");
                g.init = Expression();
            }
            s->dims.push_back(std::move(g));
        } while (AcceptSym(","));
        EndStatement();
        return s;
    }

    std::unique_ptr<Stmt> If() {
        auto s = New(Stmt::If);
        ++i_;
        s->conditions.push_back(Expression());
        ExpectWord("then");
        if (!AtEndOfStatement()) return OneLineIf(std::move(s));
        EndStatement();
        s->blocks.push_back(Statements({}));
        for (;;) {
            if (AcceptWord("elseif")) {
                s->conditions.push_back(Expression());
                ExpectWord("then");
                EndStatement();
                s->blocks.push_back(Statements({}));
            } else if (AcceptWord("else")) {
                if (IsWord("if")) Fail(Peek(), "write ElseIf as one word");
                EndStatement();
                s->blocks.push_back(Statements({}));
                break;
            } else {
                break;
            }
        }
        ExpectEnd("If");
        return s;
    }

    // If c Then statement [Else statement], all on one line.
    std::unique_ptr<Stmt> OneLineIf(std::unique_ptr<Stmt> s) {
        bool outer = oneLineIf_;
        oneLineIf_ = true;
        Block then;
        then.push_back(Statement());
        s->blocks.push_back(std::move(then));
        if (AcceptWord("else")) {
            Block other;
            other.push_back(Statement());
            s->blocks.push_back(std::move(other));
        }
        oneLineIf_ = outer;
        EndStatement();
        return s;
    }

    void ExpectEnd(const char *what) {
        if (!IsWord("end")) Fail(Peek(), std::string("expected 'End ") + what + "', found " + Shown(Peek()));
        ++i_;
        if (!AcceptWord(what) && !AtEndOfStatement())
            Fail(Peek(), std::string("expected 'End ") + what + "', found 'End " + Peek().text + "'");
        EndStatement();
    }

    std::unique_ptr<Stmt> For() {
        auto s = New(Stmt::For);
        ++i_;
        auto var = std::make_unique<Expr>();
        var->kind = Expr::Name;
        var->at = Peek().at;
        var->name = NameToken("the loop variable");
        s->target = std::move(var);
        ExpectSym("=");
        s->from = Expression();
        ExpectWord("to");
        s->to = Expression();
        if (AcceptWord("step")) s->step = Expression();
        EndStatement();
        s->blocks.push_back(Statements({}));
        ExpectWord("next");
        if (Peek().kind == Tok::Name && !SameWord(Peek().text, s->target->name.c_str()))
            Fail(Peek(), "Next " + Peek().text + " closes the loop of " + s->target->name);
        if (Peek().kind == Tok::Name) ++i_;
        EndStatement();
        return s;
    }

    std::unique_ptr<Stmt> While() {
        auto s = New(Stmt::While);
        ++i_;
        s->conditions.push_back(Expression());
        EndStatement();
        s->blocks.push_back(Statements({}));
        ExpectWord("wend");
        EndStatement();
        return s;
    }

    std::unique_ptr<Stmt> Do() {
        auto s = New(Stmt::Do);
        ++i_;
        if (IsWord("until") || IsWord("while")) {
            s->until = AcceptWord("until") || !AcceptWord("while");
            s->conditions.push_back(Expression());
        }
        EndStatement();
        s->blocks.push_back(Statements({}));
        ExpectWord("loop");
        if (IsWord("until") || IsWord("while")) {
            if (!s->conditions.empty())
                Fail(Peek(), "a Do loop takes its condition at the top or at the bottom, not both");
            s->until = AcceptWord("until") || !AcceptWord("while");
            s->testAtEnd = true;
            s->conditions.push_back(Expression());
        }
        EndStatement();
        return s;
    }

    std::unique_ptr<Stmt> Exit() {
        auto s = New(Stmt::Exit);
        ++i_;
        for (const char *w : {"for", "do", "while"})
            if (AcceptWord(w)) s->exitWhat = w;
        EndStatement();
        return s;
    }

    std::unique_ptr<Stmt> Print() {
        auto s = New(Stmt::Print);
        ++i_;
        if (!AtEndOfStatement()) s->value = Expression();
        EndStatement();
        return s;
    }

    // An assignment, or a call with or without parentheses.
    std::unique_ptr<Stmt> Simple() {
        auto s = New(Stmt::Call);
        ExprPtr target = Postfix();
        if (AcceptSym("=")) {
            if (target->kind == Expr::Literal || target->kind == Expr::New)
                Fail(t_[i_ - 1], "cannot assign to this expression");
            s->kind = Stmt::Assign;
            s->target = std::move(target);
            s->value = Expression();
        } else if (!AtEndOfStatement()) {
            if (target->kind != Expr::Name && target->kind != Expr::Member)
                Fail(Peek(), "expected the end of the statement, found " + Shown(Peek()));
            auto call = std::make_unique<Expr>();
            call->kind = Expr::Call;
            call->at = target->at;
            call->object = std::move(target);
            do call->args.push_back(Expression());
            while (AcceptSym(","));
            s->target = std::move(call);
        } else {
            if (target->kind == Expr::Literal) Fail(target->literal, "a value alone is not a statement");
            s->target = std::move(target);
        }
        EndStatement();
        return s;
    }

    std::vector<ExprPtr> Arguments(const char *close) {
        std::vector<ExprPtr> args;
        if (AcceptSym(close)) return args;
        do args.push_back(Expression());
        while (AcceptSym(","));
        ExpectSym(close);
        return args;
    }

    static ExprPtr Node(Expr::Kind k, Position at, std::string name = {}) {
        auto e = std::make_unique<Expr>();
        e->kind = k;
        e->at = at;
        e->name = std::move(name);
        return e;
    }
    ExprPtr BinaryNode(const Token &op, ExprPtr l, ExprPtr r) {
        ExprPtr e = Node(Expr::Binary, op.at, LowerCase(op.text));
        Grow(*e, *l);
        Grow(*e, *r);
        e->object = std::move(l);
        e->right = std::move(r);
        return e;
    }
    // Evaluation recurses once per level of the tree: long chains (1 + 1 + ...) are bounded too.
    void Grow(Expr &parent, const Expr &child) {
        parent.height = std::max(parent.height, child.height + 1);
        if (parent.height > kMaxHeight) Fail(Peek(), "expression too long: split it into several statements");
    }
    static constexpr int kMaxHeight = 1000;

    // Precedence, lowest first: Or Xor, And, Not, comparisons, + -, * / \ Mod, unary -, ^.
    // Nesting is bounded so that no script can exhaust the stack of the recursive descent.
    struct Depth {
        explicit Depth(Parser &p) : p_(p) {
            if (++p_.depth_ > kMaxDepth) Fail(p_.Peek(), "expressions or blocks nested too deeply");
        }
        ~Depth() { --p_.depth_; }
        Parser &p_;
    };
    static constexpr int kMaxDepth = 1000;

    ExprPtr Expression() {
        Depth d(*this);
        return Or();
    }
    ExprPtr Or() {
        ExprPtr l = And();
        while (IsWord("or") || IsWord("xor")) {
            const Token &op = Take();
            l = BinaryNode(op, std::move(l), And());
        }
        return l;
    }
    ExprPtr And() {
        ExprPtr l = Not();
        while (IsWord("and")) {
            const Token &op = Take();
            l = BinaryNode(op, std::move(l), Not());
        }
        return l;
    }
    ExprPtr Not() {
        Depth d(*this);
        if (IsWord("not")) {
            const Token &op = Take();
            ExprPtr e = Node(Expr::Unary, op.at, "not");
            e->object = Not();
            return e;
        }
        return Comparison();
    }
    ExprPtr Comparison() {
        ExprPtr l = Additive();
        while (Peek().kind == Tok::Symbol &&
               (IsSym("=") || IsSym("<>") || IsSym("<") || IsSym(">") || IsSym("<=") || IsSym(">="))) {
            const Token &op = Take();
            l = BinaryNode(op, std::move(l), Additive());
        }
        return l;
    }
    ExprPtr Additive() {
        ExprPtr l = Multiplicative();
        while (IsSym("+") || IsSym("-")) {
            const Token &op = Take();
            l = BinaryNode(op, std::move(l), Multiplicative());
        }
        return l;
    }
    ExprPtr Multiplicative() {
        ExprPtr l = Negation();
        while (IsSym("*") || IsSym("/") || IsSym("\\") || IsWord("mod")) {
            const Token &op = Take();
            l = BinaryNode(op, std::move(l), Negation());
        }
        return l;
    }
    ExprPtr Negation() {
        Depth d(*this);
        if (IsSym("-") || IsSym("+")) {
            const Token &op = Take();
            ExprPtr e = Node(Expr::Unary, op.at, op.text);
            e->object = Negation();
            return e;
        }
        return Power();
    }
    ExprPtr Power() {
        ExprPtr l = Postfix();
        if (IsSym("^")) {
            const Token &op = Take();
            return BinaryNode(op, std::move(l), Negation());
        }
        return l;
    }

    ExprPtr Postfix() {
        ExprPtr e = Primary();
        for (;;) {
            if (IsSym(".")) {
                ++i_;
                Position at = Peek().at;
                ExprPtr m = Node(Expr::Member, at, NameToken("a member name after '.'"));
                Grow(*m, *e);
                m->object = std::move(e);
                e = std::move(m);
            } else if (IsSym("(") && (e->kind == Expr::Name || e->kind == Expr::Member)) {
                ++i_;
                ExprPtr c = Node(Expr::Call, e->at);
                c->parens = true;
                c->args = Arguments(")");
                Grow(*c, *e);
                for (auto &a : c->args) Grow(*c, *a);
                c->object = std::move(e);
                e = std::move(c);
            } else {
                return e;
            }
        }
    }

    ExprPtr Primary() {
        const Token &t = Peek();
        switch (t.kind) {
            case Tok::Integer:
            case Tok::Double:
            case Tok::String:
            case Tok::Color: {
                ExprPtr e = Node(Expr::Literal, t.at);
                e->literal = Take();
                return e;
            }
            case Tok::Name: {
                if (IsWord("new")) {
                    ++i_;
                    Position at = Peek().at;
                    ExprPtr e = Node(Expr::New, t.at, NameToken("a class name after New"));
                    (void)at;
                    if (AcceptSym("(")) e->args = Arguments(")");
                    return e;
                }
                for (const char *w : {"then", "else", "end", "to", "step", "and", "or", "not", "mod", "xor",
                                      "dim", "if", "for", "next", "wend", "loop", "elseif"})
                    if (IsWord(w)) Fail(t, "expected a value, found '" + t.text + "'");
                return Node(Expr::Name, t.at, Take().text);
            }
            case Tok::Symbol:
                if (AcceptSym("(")) {
                    ExprPtr e = Expression();
                    ExpectSym(")");
                    return e;
                }
                break;
            default: break;
        }
        Fail(t, "expected a value, found " + Shown(t));
    }

    const std::vector<Token> &t_;
    size_t i_ = 0;
    bool oneLineIf_ = false;
    int depth_ = 0;
};

}  // namespace

Block Parse(const std::vector<Token> &tokens) { return Parser(tokens).Script(); }

}  // namespace zrk::script
