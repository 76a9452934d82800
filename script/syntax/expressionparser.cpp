// Expressions: the operator table and its levels, calls, members, New and the literals.
#include "syntax/parser.h"

#include "syntax/stack.h"

namespace zrk::script {

namespace {

// A higher level binds tighter. Minus and plus have two rows each, told apart by the prefix flag:
// level 5 between two operands, level 7 before one. The first row is also what OperatorOf returns
// for an operator that has no row.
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
    {Op::Is, Sym::None, Kw::Is, 4, false, "Is"},
    {Op::IsA, Sym::None, Kw::IsA, 4, false, "IsA"},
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
// Must equal the highest level in the table: Level stops looking for operators beyond it.
constexpr int kTopLevel = 8;
constexpr int kPrefixLevel = 7;  // the right operand of ^ may be negated: 2 ^ -1

// A row is matched by its symbol if it has one, otherwise by its keyword.
bool Writes(const Token &t, const OperatorInfo &o) {
    return o.symbol != Sym::None ? t.kind == Tok::Symbol && t.symbol == o.symbol
                                 : t.kind == Tok::Keyword && t.keyword == o.keyword;
}

}  // namespace

// Null means that the token is no operator of this level and form, which is how the loop in Level
// knows to stop.
const OperatorInfo *OperatorAt(const Token &t, int level, bool prefix) {
    for (const OperatorInfo &o : kOperators)
        if (o.level == level && o.prefix == prefix && Writes(t, o)) return &o;
    return nullptr;
}

const OperatorInfo &OperatorOf(Op op) {
    for (const OperatorInfo &o : kOperators)
        if (o.op == op) return o;
    return kOperators[0];
}

// Is and IsA share the comparisons' level but are left out here, so that CaseTest refuses them
// after `Case Is`.
bool IsComparison(Op op) { return OperatorOf(op).level == kComparisonLevel && op != Op::Is && op != Op::IsA; }

Parser::Depth::Depth(Parser &p) : p_(p) {
    // One counter serves the whole parser, raised for each Expression and each prefix operator.
    // Chains built by a loop do not raise it; Grow limits those.
    if (++p_.depth_ > kMaxDepth) Fail(p_.Peek(), "expressions or blocks nested too deeply");
    CheckStack(p_.Peek().at);
}

// The arguments up to the closing parenthesis, the opening one already taken.
std::vector<ExprPtr> Parser::Arguments() {
    std::vector<ExprPtr> args;
    if (Accept(Sym::Close)) return args;
    // A comma must be followed by another argument: in `f(1, )` Expression meets the parenthesis
    // and fails.
    do args.push_back(Expression());
    while (Accept(Sym::Comma));
    Expect(Sym::Close, ")");
    return args;
}

ExprPtr Parser::Node(Expr::Kind k, Position at, std::string name) {
    auto e = std::make_unique<Expr>();
    e->kind = k;
    e->at = at;
    e->name = std::move(name);
    return e;
}

// Evaluation recurses once per level of the tree, whatever the node: long chains (1 + 1 + ...,
// - - - 1, calls inside the arguments of calls) are bounded too.
void Parser::Grow(Expr &parent, const Expr &child) {
    // A parent stands one above its tallest child. In `1 + 1 + 1` the second sum holds the first
    // as its left operand, so each further term adds one level though the parser did not recurse
    // for it.
    parent.height = std::max(parent.height, child.height + 1);
    if (parent.height > kMaxHeight) Fail(Peek(), "expression too long: split it into several statements");
}

// `e` takes `object` (the left operand, the callee, the object of a member) and grows over it
// and over its arguments.
ExprPtr Parser::Attach(ExprPtr e, ExprPtr object, ExprPtr right) {
    // Heights are taken before the moves below, which leave object and right empty. The object is
    // required, right may be null, and e's arguments must already be in place.
    Grow(*e, *object);
    if (right) Grow(*e, *right);
    for (auto &a : e->args) Grow(*e, *a);
    e->object = std::move(object);
    e->right = std::move(right);
    return e;
}

ExprPtr Parser::Expression() {
    Depth d(*this);
    return Level(1);
}

// The operators of one level, loosest first; past the last level, a postfix expression. The
// right side of IsA is a class's name.
ExprPtr Parser::Level(int level) {
    if (level > kTopLevel) return Postfix();
    if (const OperatorInfo *o = OperatorAt(Peek(), level, true)) {
        Depth d(*this);
        const Token &op = Take();
        ExprPtr e = Node(Expr::Unary, op.at);
        e->op = o->op;
        // The operand is read at the same level, so prefixes can repeat. `-2 ^ 2` negates the
        // whole power, since the operand at level 7 takes in level 8: the result is -4.
        return Attach(std::move(e), Level(level));
    }
    ExprPtr l = Level(level + 1);
    while (const OperatorInfo *o = OperatorAt(Peek(), level, false)) {
        const Token &op = Take();
        // What follows IsA is a single name kept in the node, not an expression, so there is no
        // right operand.
        if (o->op == Op::IsA) {
            l = Attach(Node(Expr::IsA, op.at, NameToken("a class name after IsA")), std::move(l));
            continue;
        }
        ExprPtr e = Node(Expr::Binary, op.at);
        e->op = o->op;
        // Reading the right side one level tighter groups to the left: `10 - 3 - 2` is (10 - 3) -
        // 2 = 5. Power reads its right side from level 7, which leads back to level 8, so `2 ^ 3 ^
        // 2` groups to the right: 2 ^ 9 = 512.
        ExprPtr r = Level(o->op == Op::Power ? kPrefixLevel : level + 1);
        l = Attach(std::move(e), std::move(l), std::move(r));
    }
    return l;
}

ExprPtr Parser::Postfix() {
    // Each turn wraps what was read so far: `a.b(1).c` becomes a name, a member, a call and a
    // member, the last one outermost. Only a name or a member can be called, so in `f(1)(2)` the
    // second parenthesis is left to the caller.
    ExprPtr e = Primary();
    for (;;) {
        if (Accept(Sym::Dot)) {
            // Saved first: MemberToken moves past the name, and C++ does not fix the order in
            // which a call's arguments are evaluated.
            Position at = Peek().at;
            e = Attach(Node(Expr::Member, at, MemberToken()), std::move(e));
        } else if (Is(Sym::Open) && (e->kind == Expr::Name || e->kind == Expr::Member)) {
            ++i_;
            ExprPtr c = Node(Expr::Call, e->at);
            // Records that parentheses were written, which an empty argument list alone would not
            // show.
            c->parens = true;
            c->args = Arguments();
            e = Attach(std::move(c), std::move(e));
        } else {
            return e;
        }
    }
}

ExprPtr Parser::NewExpression() {
    Position at = Take().at;
    ExprPtr e = Node(Expr::New, at, NameToken("a class name after New"));
    if (Accept(Sym::Open)) e->args = Arguments();
    // Grown directly, because Attach needs an object and New has none.
    for (auto &a : e->args) Grow(*e, *a);
    return e;
}

ExprPtr Parser::Primary() {
    const Token &t = Peek();
    switch (t.kind) {
        case Tok::Integer:
        case Tok::Double:
        case Tok::String:
        case Tok::Color: return LiteralNode(Take());
        case Tok::Keyword:
            if (t.keyword == Kw::New) return NewExpression();
            if (t.keyword != Kw::True && t.keyword != Kw::False && t.keyword != Kw::Nil)
                Fail(t, "expected a value, found '" + t.text + "'");
            return LiteralNode(Take());
        case Tok::Name: return Node(Expr::Name, t.at, Take().text);
        case Tok::Symbol:
            if (Accept(Sym::Open)) {
                // The parentheses leave no node of their own; the grouping lives in the shape of
                // the tree.
                ExprPtr e = Expression();
                Expect(Sym::Close, ")");
                return e;
            }
            break;
        default: break;
    }
    Fail(t, "expected a value, found " + Shown(t));
}

ExprPtr Parser::LiteralNode(const Token &literal) {
    ExprPtr e = Node(Expr::Literal, literal.at);
    // The whole token is kept, so what the lexer told apart, such as Integer from Double or a wide
    // number, is still there.
    e->literal = literal;
    return e;
}

}  // namespace zrk::script
