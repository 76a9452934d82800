// The target constants and the conditions of #If, worked out as the lexer reads them.
#include "syntax/directives.h"

#include "syntax/stack.h"

namespace zrk::script {

namespace {

// What this runner stands in for: the 32-bit Windows desktop host of 2006, on x86, little-endian,
// in a release build.
const TargetConstant kTargets[] = {
    {"TargetWin32", true, 1},        {"TargetMacOS", true, 0},     {"TargetMacOSClassic", true, 0},
    {"TargetCarbon", true, 0},       {"TargetMachO", true, 0},     {"TargetLinux", true, 0},
    {"TargetX86", true, 1},          {"TargetPPC", true, 0},       {"TargetBigEndian", true, 0},
    {"TargetLittleEndian", true, 1}, {"TargetHasGUI", true, 1},    {"TargetDesktop", true, 1},
    {"TargetConsole", true, 0},      {"Target32Bit", true, 1},     {"Target64Bit", true, 0},
    {"DebugBuild", true, 0},         {"RBVersion", false, 2006.0},
};

// A value of a condition: a Boolean or a number.
struct Operand {
    bool boolean = true;
    double value = 0;
};

// Recursive descent over one line: Or/Xor, And, Not, comparisons, then a single value.
class Condition {
public:
    // The vector is held by reference, so it must outlive the object. It must also hold at least
    // one token, because Peek and Whole both read it without a check for empty. DirectiveCondition
    // ensures both with a local copy that ends in an EndOfLine token.
    explicit Condition(const std::vector<Token> &t) : t_(t) {}

    bool Whole() {
        // A line that parses only in part is an error: after `1 < 2 < 3` the second `<` is still
        // unread and is reported here. The type is checked last, so `#If 5` parses and is then
        // refused by Truth, at the line's first token.
        Operand v = Either();
        if (Peek().kind != Tok::EndOfLine && Peek().kind != Tok::EndOfFile)
            Fail(Peek(), "expected the end of the #If condition, found '" + Peek().text + "'");
        return Truth(v, t_.front());
    }

private:
    // The index is clamped to the last token, so reading past the end keeps giving the closing
    // EndOfLine. Single relies on this, since it steps forward before it knows whether the token
    // was a value.
    const Token &Peek() const { return t_[std::min(i_, t_.size() - 1)]; }
    bool Is(Kw k) const { return Peek().kind == Tok::Keyword && Peek().keyword == k; }
    bool Is(Sym s) const { return Peek().kind == Tok::Symbol && Peek().symbol == s; }
    [[noreturn]] static void Fail(const Token &t, const std::string &what) { throw ScriptError{t.at, what}; }
    static bool Truth(const Operand &v, const Token &at) {
        if (!v.boolean) Fail(at, "an #If condition is True or False, not a number");
        return v.value != 0;
    }

    Operand Either() {
        Operand l = Both();
        while (Is(Kw::Or) || Is(Kw::Xor)) {
            const Token &op = t_[i_++];
            // Both sides are parsed and checked whatever the left one gives: the right side's
            // tokens have to be consumed, and `True Or 5` must still fail. Once Truth has accepted
            // l it is a Boolean, so only its value needs changing.
            bool a = Truth(l, op), b = Truth(Both(), op);
            l.value = op.keyword == Kw::Or ? (a || b) : (a != b);
        }
        return l;
    }
    Operand Both() {
        Operand l = Negation();
        while (Is(Kw::And)) {
            const Token &op = t_[i_++];
            bool a = Truth(l, op), b = Truth(Negation(), op);
            l.value = a && b;
        }
        return l;
    }
    Operand Negation() {
        if (!Is(Kw::Not)) return Comparison();
        const Token &op = t_[i_++];
        CheckStack(op.at);
        // The operand is another Negation, so `Not Not True` goes 1, 0, 1. It reaches down to
        // Comparison, so `Not RBVersion < 2007` negates the whole comparison and gives False.
        return Operand{true, Truth(Negation(), op) ? 0.0 : 1.0};
    }
    Operand Comparison() {
        Operand l = Single();
        if (Peek().kind != Tok::Symbol) return l;
        Sym s = Peek().symbol;
        if (s != Sym::Equal && s != Sym::NotEqual && s != Sym::Less && s != Sym::Greater &&
            s != Sym::LessEqual && s != Sym::GreaterEqual)
            return l;
        const Token &op = t_[i_++];
        // Each side is a Single, so a comparison does not chain, and a Not on the right needs
        // parentheses.
        Operand r = Single();
        if (l.boolean != r.boolean) Fail(op, "an #If comparison needs two numbers or two Booleans");
        // Booleans compare through their 0 and 1, so False is less than True. Numbers compare as
        // exact doubles: `RBVersion >= 2007` is 2006 >= 2007, False.
        double a = l.value, b = r.value;
        bool v = s == Sym::Equal       ? a == b
                 : s == Sym::NotEqual  ? a != b
                 : s == Sym::Less      ? a < b
                 : s == Sym::Greater   ? a > b
                 : s == Sym::LessEqual ? a <= b
                                       : a >= b;
        return Operand{true, v ? 1.0 : 0.0};
    }
    Operand Single() {
        const Token &t = Peek();
        // Parentheses start again at the loosest level. Like Not and the minus sign, they recurse,
        // so each calls CheckStack before going deeper.
        if (Is(Sym::Open)) {
            ++i_;
            CheckStack(t.at);
            Operand v = Either();
            if (!Is(Sym::Close)) Fail(Peek(), "expected ')' in the #If condition");
            ++i_;
            return v;
        }
        if (Is(Sym::Minus)) {
            ++i_;
            CheckStack(t.at);
            Operand v = Single();
            if (v.boolean) Fail(t, "a Boolean cannot be negated with '-'");
            return Operand{false, -v.value};
        }
        // Taken before its kind is known; t still refers to the same token, so the errors below
        // point at it.
        ++i_;
        if (t.kind == Tok::Integer || t.kind == Tok::Double) return Operand{false, t.number};
        if (t.kind == Tok::Keyword && (t.keyword == Kw::True || t.keyword == Kw::False))
            return Operand{true, t.keyword == Kw::True ? 1.0 : 0.0};
        if (t.kind == Tok::Name) {
            if (const TargetConstant *c = FindTargetConstant(t.text)) return Operand{c->boolean, c->value};
            Fail(t, "#If takes the target constants (TargetWin32, DebugBuild, RBVersion...), not " + t.text);
        }
        if (t.kind == Tok::EndOfLine || t.kind == Tok::EndOfFile) Fail(t, "#If needs a condition");
        Fail(t, "unexpected '" + t.text + "' in the #If condition");
    }

    const std::vector<Token> &t_;
    size_t i_ = 0;
};

}  // namespace

// Ignores case. The result points into the static table and stays valid for the whole run; it is
// null for an unknown name, which Single turns into an error.
const TargetConstant *FindTargetConstant(const std::string &name) {
    for (const TargetConstant &c : kTargets)
        if (SameWord(name, c.name)) return &c;
    return nullptr;
}

std::vector<std::string> TargetConstantNames() {
    std::vector<std::string> names;
    for (const TargetConstant &c : kTargets) names.push_back(c.name);
    return names;
}

bool DirectiveCondition(const std::vector<Token> &tokens) {
    std::vector<Token> t = tokens;
    // "#If c Then": the Then is optional, as in the host's compiler.
    while (!t.empty() && (t.back().kind == Tok::EndOfLine || t.back().kind == Tok::EndOfFile)) t.pop_back();
    // Just one Then is dropped: a second one stays and fails in Whole. `#If Then` leaves nothing,
    // and Single reports the missing condition.
    if (!t.empty() && t.back().kind == Tok::Keyword && t.back().keyword == Kw::Then) t.pop_back();
    Token end;
    end.kind = Tok::EndOfLine;
    // The closing token borrows the place of the last token kept, so an error at the end of the
    // condition points at its line.
    end.at = t.empty() ? (tokens.empty() ? Position{} : tokens.front().at) : t.back().at;
    t.push_back(end);
    return Condition(t).Whole();
}

}  // namespace zrk::script
