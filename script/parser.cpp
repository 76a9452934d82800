// The parser: tokens to a syntax tree, by recursive descent for statements and by the operator
// table's levels for expressions.
#include "syntax.h"

#include "stack.h"

#include <algorithm>
#include <iterator>

namespace zrk::script {

namespace {

const OperatorInfo kOperators[] = {
    {Op::Or, Sym::None, Kw::Or, 1, false, "Or"},
    {Op::Xor, Sym::None, Kw::Xor, 1, false, "Xor"},
    {Op::And, Sym::None, Kw::And, 2, false, "And"},
    {Op::Not, Sym::None, Kw::Not, 3, true, "Not"},
    {Op::Equal, Sym::Equal, Kw::None, 4, false, "="},
    {Op::NotEqual, Sym::NotEqual, Kw::None, 4, false, "<>"},
    {Op::Less, Sym::Less, Kw::None, 4, false, "<"},
    {Op::Greater, Sym::Greater, Kw::None, 4, false, ">"},
    {Op::LessEqual, Sym::LessEqual, Kw::None, 4, false, "<="},
    {Op::GreaterEqual, Sym::GreaterEqual, Kw::None, 4, false, ">="},
    {Op::Add, Sym::Plus, Kw::None, 5, false, "+"},
    {Op::Subtract, Sym::Minus, Kw::None, 5, false, "-"},
    {Op::Multiply, Sym::Star, Kw::None, 6, false, "*"},
    {Op::Divide, Sym::Slash, Kw::None, 6, false, "/"},
    {Op::IntDivide, Sym::Backslash, Kw::None, 6, false, "\\"},
    {Op::Mod, Sym::None, Kw::Mod, 6, false, "Mod"},
    {Op::Negate, Sym::Minus, Kw::None, 7, true, "-"},
    {Op::Plus, Sym::Plus, Kw::None, 7, true, "+"},
    {Op::Power, Sym::Caret, Kw::None, 8, false, "^"},
};
constexpr int kTopLevel = 8;
constexpr int kPrefixLevel = 7;  // the right operand of ^ may be negated: 2 ^ -1

bool Writes(const Token &t, const OperatorInfo &o) {
    return o.symbol != Sym::None ? t.kind == Tok::Symbol && t.symbol == o.symbol
                                 : t.kind == Tok::Keyword && t.keyword == o.keyword;
}

// The operator of that level (prefix or binary) the token writes, or null.
const OperatorInfo *OperatorAt(const Token &t, int level, bool prefix) {
    for (const OperatorInfo &o : kOperators)
        if (o.level == level && o.prefix == prefix && Writes(t, o)) return &o;
    return nullptr;
}

class Parser {
public:
    explicit Parser(const std::vector<Token> &t) : t_(t) {}

    Block Script() {
        Block b = Statements();
        if (Peek().kind != Tok::EndOfFile)
            Fail(Peek(), "'" + Peek().text + "' without a matching opening statement");
        return b;
    }

private:
    const Token &Peek(size_t k = 0) const { return t_[std::min(i_ + k, t_.size() - 1)]; }
    const Token &Take() { return t_[i_ < t_.size() - 1 ? i_++ : i_]; }
    bool Is(Kw k) const { return Peek().kind == Tok::Keyword && Peek().keyword == k; }
    bool Is(Sym s) const { return Peek().kind == Tok::Symbol && Peek().symbol == s; }
    template <class K> bool Accept(K k) {
        if (!Is(k)) return false;
        ++i_;
        return true;
    }
    [[noreturn]] static void Fail(const Token &t, const std::string &what) { throw ScriptError{t.at, what}; }
    static std::string Shown(const Token &t) {
        return t.kind == Tok::EndOfLine   ? "the end of the line"
               : t.kind == Tok::EndOfFile ? "the end of the script"
                                          : "'" + t.text + "'";
    }
    template <class K> void Expect(K k, const char *written) {
        if (!Accept(k)) Fail(Peek(), std::string("expected '") + written + "', found " + Shown(Peek()));
    }
    bool AtEndOfStatement() const {
        return Peek().kind == Tok::EndOfLine || Peek().kind == Tok::EndOfFile || (oneLineIf_ && Is(Kw::Else));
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
    // After a '.', a reserved word names a member too.
    std::string MemberToken() {
        if (Peek().kind != Tok::Name && Peek().kind != Tok::Keyword)
            Fail(Peek(), "expected a member name after '.', found " + Shown(Peek()));
        return Take().text;
    }

    // Statements up to the word that closes their block (not consumed).
    Block Statements() {
        Block b;
        for (;;) {
            while (Peek().kind == Tok::EndOfLine) ++i_;
            if (Peek().kind == Tok::EndOfFile) return b;
            for (Kw closer : {Kw::End, Kw::Next, Kw::Wend, Kw::Loop, Kw::Else, Kw::ElseIf})
                if (Is(closer)) return b;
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
        switch (Peek().kind == Tok::Keyword ? Peek().keyword : Kw::None) {
            case Kw::Dim: return Dim();
            case Kw::If: return If();
            case Kw::For: return For();
            case Kw::While: return While();
            case Kw::Do: return Do();
            case Kw::Exit: return Exit();
            case Kw::Print: return Print();
            case Kw::Return: {
                auto s = New(Stmt::Return);
                ++i_;
                EndStatement();
                return s;
            }
            case Kw::Sub:
            case Kw::Function:
            case Kw::Class:
            case Kw::Module:
            case Kw::Select:
            case Kw::Try:
            case Kw::Goto: Fail(Peek(), "'" + Peek().text + "' is not supported by this runner");
            default: return Simple();
        }
    }

    std::unique_ptr<Stmt> Dim() {
        auto s = New(Stmt::Dim);
        ++i_;
        do s->dims.push_back(DimNames());
        while (Accept(Sym::Comma));
        EndStatement();
        return s;
    }

    // "a, b As [New] Type[(args)] [= value]"
    DimGroup DimNames() {
        DimGroup g;
        do {
            Position at = Peek().at;
            g.names.emplace_back(NameToken("a variable name"), at);
        } while (Accept(Sym::Comma));
        Expect(Kw::As, "as");
        g.isNew = Accept(Kw::New);
        g.type = NameToken("a type name");
        if (g.isNew && Accept(Sym::Open)) g.newArgs = Arguments();
        if (Accept(Sym::Equal)) {
            if (g.isNew) Fail(t_[i_ - 1], "a Dim with New takes no initial value");
            g.init = Expression();
        }
        return g;
    }

    std::unique_ptr<Stmt> If() {
        auto s = New(Stmt::If);
        ++i_;
        s->conditions.push_back(Expression());
        Expect(Kw::Then, "then");
        if (!AtEndOfStatement()) return OneLineIf(std::move(s));
        EndStatement();
        s->blocks.push_back(Statements());
        for (;;) {
            if (Accept(Kw::ElseIf)) {
                s->conditions.push_back(Expression());
                Expect(Kw::Then, "then");
                EndStatement();
                s->blocks.push_back(Statements());
            } else if (Accept(Kw::Else)) {
                if (Is(Kw::If)) Fail(Peek(), "write ElseIf as one word");
                EndStatement();
                s->blocks.push_back(Statements());
                break;
            } else {
                break;
            }
        }
        ExpectEnd(Kw::If);
        return s;
    }

    // If c Then statement [Else statement], all on one line.
    std::unique_ptr<Stmt> OneLineIf(std::unique_ptr<Stmt> s) {
        bool outer = oneLineIf_;
        oneLineIf_ = true;
        Block then;
        then.push_back(Statement());
        s->blocks.push_back(std::move(then));
        if (Accept(Kw::Else)) {
            Block other;
            other.push_back(Statement());
            s->blocks.push_back(std::move(other));
        }
        oneLineIf_ = outer;
        EndStatement();
        return s;
    }

    void ExpectEnd(Kw what) {
        std::string name = KeywordName(what);
        if (!Is(Kw::End)) Fail(Peek(), "expected 'End " + name + "', found " + Shown(Peek()));
        ++i_;
        if (!Accept(what) && !AtEndOfStatement())
            Fail(Peek(), "expected 'End " + name + "', found 'End " + Peek().text + "'");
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
        Expect(Sym::Equal, "=");
        s->from = Expression();
        Expect(Kw::To, "to");
        s->to = Expression();
        if (Accept(Kw::Step)) s->step = Expression();
        EndStatement();
        s->blocks.push_back(Statements());
        Expect(Kw::Next, "next");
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
        s->blocks.push_back(Statements());
        Expect(Kw::Wend, "wend");
        EndStatement();
        return s;
    }

    // Until or While and its condition, when one is written here.
    bool DoCondition(Stmt &s) {
        if (!Is(Kw::Until) && !Is(Kw::While)) return false;
        s.until = Take().keyword == Kw::Until;
        s.conditions.push_back(Expression());
        return true;
    }

    std::unique_ptr<Stmt> Do() {
        auto s = New(Stmt::Do);
        ++i_;
        DoCondition(*s);
        EndStatement();
        s->blocks.push_back(Statements());
        Expect(Kw::Loop, "loop");
        if ((Is(Kw::Until) || Is(Kw::While)) && !s->conditions.empty())
            Fail(Peek(), "a Do loop takes its condition at the top or at the bottom, not both");
        s->testAtEnd = DoCondition(*s);
        EndStatement();
        return s;
    }

    std::unique_ptr<Stmt> Exit() {
        auto s = New(Stmt::Exit);
        ++i_;
        for (Kw w : {Kw::For, Kw::Do, Kw::While})
            if (Accept(w)) s->exitWhat = w;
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
        if (Accept(Sym::Equal)) {
            if (target->kind == Expr::Literal || target->kind == Expr::New)
                Fail(t_[i_ - 1], "cannot assign to this expression");
            s->kind = Stmt::Assign;
            s->target = std::move(target);
            s->value = Expression();
        } else if (!AtEndOfStatement()) {
            if (target->kind != Expr::Name && target->kind != Expr::Member)
                Fail(Peek(), "expected the end of the statement, found " + Shown(Peek()));
            ExprPtr call = Node(Expr::Call, target->at);
            do call->args.push_back(Expression());
            while (Accept(Sym::Comma));
            s->target = Attach(std::move(call), std::move(target));
        } else {
            if (target->kind == Expr::Literal) Fail(target->literal, "a value alone is not a statement");
            s->target = std::move(target);
        }
        EndStatement();
        return s;
    }

    // The arguments up to the closing parenthesis, the opening one already taken.
    std::vector<ExprPtr> Arguments() {
        std::vector<ExprPtr> args;
        if (Accept(Sym::Close)) return args;
        do args.push_back(Expression());
        while (Accept(Sym::Comma));
        Expect(Sym::Close, ")");
        return args;
    }

    static ExprPtr Node(Expr::Kind k, Position at, std::string name = {}) {
        auto e = std::make_unique<Expr>();
        e->kind = k;
        e->at = at;
        e->name = std::move(name);
        return e;
    }
    // Evaluation recurses once per level of the tree, whatever the node: long chains (1 + 1 + ...,
    // - - - 1, calls inside the arguments of calls) are bounded too.
    void Grow(Expr &parent, const Expr &child) {
        parent.height = std::max(parent.height, child.height + 1);
        if (parent.height > kMaxHeight) Fail(Peek(), "expression too long: split it into several statements");
    }
    static constexpr int kMaxHeight = 1000;
    // `e` takes `object` (the left operand, the callee, the object of a member) and grows over
    // it and over its arguments.
    ExprPtr Attach(ExprPtr e, ExprPtr object, ExprPtr right = nullptr) {
        Grow(*e, *object);
        if (right) Grow(*e, *right);
        for (auto &a : e->args) Grow(*e, *a);
        e->object = std::move(object);
        e->right = std::move(right);
        return e;
    }

    // Nesting is bounded so that no script can exhaust the stack of the recursive descent.
    struct Depth {
        explicit Depth(Parser &p) : p_(p) {
            if (++p_.depth_ > kMaxDepth) Fail(p_.Peek(), "expressions or blocks nested too deeply");
            CheckStack(p_.Peek().at);
        }
        ~Depth() { --p_.depth_; }
        Parser &p_;
    };
    static constexpr int kMaxDepth = 1000;

    ExprPtr Expression() {
        Depth d(*this);
        return Level(1);
    }

    // The operators of one level, loosest first; past the last level, a postfix expression.
    ExprPtr Level(int level) {
        if (level > kTopLevel) return Postfix();
        if (const OperatorInfo *o = OperatorAt(Peek(), level, true)) {
            Depth d(*this);
            const Token &op = Take();
            ExprPtr e = Node(Expr::Unary, op.at);
            e->op = o->op;
            return Attach(std::move(e), Level(level));
        }
        ExprPtr l = Level(level + 1);
        while (const OperatorInfo *o = OperatorAt(Peek(), level, false)) {
            const Token &op = Take();
            ExprPtr e = Node(Expr::Binary, op.at);
            e->op = o->op;
            ExprPtr r = Level(o->op == Op::Power ? kPrefixLevel : level + 1);
            l = Attach(std::move(e), std::move(l), std::move(r));
        }
        return l;
    }

    ExprPtr Postfix() {
        ExprPtr e = Primary();
        for (;;) {
            if (Accept(Sym::Dot)) {
                Position at = Peek().at;
                e = Attach(Node(Expr::Member, at, MemberToken()), std::move(e));
            } else if (Is(Sym::Open) && (e->kind == Expr::Name || e->kind == Expr::Member)) {
                ++i_;
                ExprPtr c = Node(Expr::Call, e->at);
                c->parens = true;
                c->args = Arguments();
                e = Attach(std::move(c), std::move(e));
            } else {
                return e;
            }
        }
    }

    ExprPtr NewExpression() {
        Position at = Take().at;
        ExprPtr e = Node(Expr::New, at, NameToken("a class name after New"));
        if (Accept(Sym::Open)) e->args = Arguments();
        for (auto &a : e->args) Grow(*e, *a);
        return e;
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
            case Tok::Keyword:
                if (t.keyword == Kw::New) return NewExpression();
                if (t.keyword != Kw::True && t.keyword != Kw::False && t.keyword != Kw::Nil)
                    Fail(t, "expected a value, found '" + t.text + "'");
                return LiteralNode(Take());
            case Tok::Name: return Node(Expr::Name, t.at, Take().text);
            case Tok::Symbol:
                if (Accept(Sym::Open)) {
                    ExprPtr e = Expression();
                    Expect(Sym::Close, ")");
                    return e;
                }
                break;
            default: break;
        }
        Fail(t, "expected a value, found " + Shown(t));
    }
    static ExprPtr LiteralNode(const Token &literal) {
        ExprPtr e = Node(Expr::Literal, literal.at);
        e->literal = literal;
        return e;
    }

    const std::vector<Token> &t_;
    size_t i_ = 0;
    bool oneLineIf_ = false;
    int depth_ = 0;
};

}  // namespace

const OperatorInfo &OperatorOf(Op op) {
    for (const OperatorInfo &o : kOperators)
        if (o.op == op) return o;
    return kOperators[0];
}

bool IsComparison(Op op) { return OperatorOf(op).level == 4; }

Block Parse(const std::vector<Token> &tokens) { return Parser(tokens).Script(); }

}  // namespace zrk::script
