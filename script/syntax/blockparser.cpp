// The statements that hold blocks: If, the loops and Select Case.
#include "syntax/parser.h"

namespace zrk::script {

std::unique_ptr<Stmt> Parser::If() {
    auto s = New(Stmt::If);
    ++i_;
    s->conditions.push_back(Expression());
    Expect(Kw::Then, "then");
    if (!AtEndOfStatement()) return OneLineIf(std::move(s));
    EndStatement();
    s->blocks.push_back(Inner());
    for (;;) {
        if (Accept(Kw::ElseIf)) {
            s->conditions.push_back(Expression());
            Expect(Kw::Then, "then");
            EndStatement();
            s->blocks.push_back(Inner());
        } else if (Accept(Kw::Else)) {
            if (Is(Kw::If)) Fail(Peek(), "write ElseIf as one word");
            EndStatement();
            s->blocks.push_back(Inner());
            break;
        } else {
            break;
        }
    }
    ExpectEnd(Kw::If);
    return s;
}

// If c Then statement [Else statement], all on one line.
std::unique_ptr<Stmt> Parser::OneLineIf(std::unique_ptr<Stmt> s) {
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

void Parser::ExpectEnd(Kw what) {
    std::string name = KeywordName(what);
    if (!Is(Kw::End)) Fail(Peek(), "expected 'End " + name + "', found " + Shown(Peek()));
    size_t end = i_++;
    if (!Accept(what) && !AtEndOfStatement()) {
        const Token &found = Peek();
        i_ = end;  // the End belongs to a block around this one
        Fail(found, "expected 'End " + name + "', found 'End " + found.text + "'");
    }
    EndStatement();
}

// The loop variable, and its type when the loop declares it ("For i As Integer = ...").
ExprPtr Parser::LoopVariable(Stmt &s) {
    Position at = Peek().at;
    ExprPtr var = Node(Expr::Name, at, NameToken("the loop variable"));
    if (Accept(Kw::As)) s.type = NameToken("a type name");
    return var;
}

// The loop's statements up to Next, and the variable Next may name.
void Parser::LoopBody(Stmt &s) {
    s.blocks.push_back(Inner());
    Expect(Kw::Next, "next");
    if (Peek().kind == Tok::Name && !SameWord(Peek().text, s.target->name.c_str()))
        Fail(Peek(), "Next " + Peek().text + " closes the loop of " + s.target->name);
    if (Peek().kind == Tok::Name) ++i_;
    EndStatement();
}

std::unique_ptr<Stmt> Parser::For() {
    auto s = New(Stmt::For);
    ++i_;
    if (Accept(Kw::Each)) return ForEach(std::move(s));
    s->target = LoopVariable(*s);
    Expect(Sym::Equal, "=");
    s->from = Expression();
    s->downTo = Peek().kind == Tok::Name && SameWord(Peek().text, "DownTo");
    if (!s->downTo && !Is(Kw::To)) Fail(Peek(), "expected 'to' or 'downto', found " + Shown(Peek()));
    ++i_;
    s->to = Expression();
    if (Accept(Kw::Step)) s->step = Expression();
    EndStatement();
    LoopBody(*s);
    return s;
}

// For Each v [As Type] In array
std::unique_ptr<Stmt> Parser::ForEach(std::unique_ptr<Stmt> s) {
    s->kind = Stmt::ForEach;
    s->target = LoopVariable(*s);
    Expect(Kw::In, "in");
    s->value = Expression();
    EndStatement();
    LoopBody(*s);
    return s;
}

std::unique_ptr<Stmt> Parser::While() {
    auto s = New(Stmt::While);
    ++i_;
    s->conditions.push_back(Expression());
    EndStatement();
    s->blocks.push_back(Inner());
    Expect(Kw::Wend, "wend");
    EndStatement();
    return s;
}

// Until or While and its condition, when one is written here.
bool Parser::DoCondition(Stmt &s) {
    if (!Is(Kw::Until) && !Is(Kw::While)) return false;
    s.until = Take().keyword == Kw::Until;
    s.conditions.push_back(Expression());
    return true;
}

std::unique_ptr<Stmt> Parser::Do() {
    auto s = New(Stmt::Do);
    ++i_;
    DoCondition(*s);
    EndStatement();
    s->blocks.push_back(Inner());
    Expect(Kw::Loop, "loop");
    if ((Is(Kw::Until) || Is(Kw::While)) && !s->conditions.empty())
        Fail(Peek(), "a Do loop takes its condition at the top or at the bottom, not both");
    s->testAtEnd = DoCondition(*s);
    EndStatement();
    return s;
}

// Select Case value, then Case tests... and Case Else, each with its block, then End Select.
std::unique_ptr<Stmt> Parser::Select() {
    auto s = New(Stmt::Select);
    ++i_;
    Expect(Kw::Case, "case");
    s->value = Expression();
    EndStatement();
    while (Peek().kind == Tok::EndOfLine) ++i_;
    bool otherwise = false;
    // The last branch is written Case Else or Else alone.
    while (Is(Kw::Case) || Is(Kw::Else)) {
        if (otherwise) Fail(Peek(), "Case Else is the last Case of a Select Case");
        otherwise = Take().keyword == Kw::Else || Accept(Kw::Else);
        if (!otherwise) s->cases.push_back(CaseTests());
        EndStatement();
        s->blocks.push_back(Inner());
    }
    if (s->blocks.empty() && !Is(Kw::End)) Fail(Peek(), "expected 'Case', found " + Shown(Peek()));
    ExpectEnd(Kw::Select);
    return s;
}

std::vector<CaseItem> Parser::CaseTests() {
    std::vector<CaseItem> items;
    do items.push_back(CaseTest());
    while (Accept(Sym::Comma));
    return items;
}

// A value, a range "a To b", or "Is" and a comparison: Case 4, Case 1 To 5, Case Is < 3.
CaseItem Parser::CaseTest() {
    CaseItem c;
    c.at = Peek().at;
    if (Accept(Kw::Is)) {
        const OperatorInfo *o = OperatorAt(Peek(), kComparisonLevel, false);
        if (!o || !IsComparison(o->op))
            Fail(Peek(), "expected a comparison after Case Is, found " + Shown(Peek()));
        ++i_;
        c.kind = CaseItem::Is;
        c.op = o->op;
        c.a = Expression();
        return c;
    }
    c.a = Expression();
    if (Accept(Kw::To)) {
        c.kind = CaseItem::Range;
        c.b = Expression();
    }
    return c;
}

// ---- Exceptions ----

bool Parser::AtFinally() const {
    return tries_ > 0 && Peek().kind == Tok::Name && SameWord(Peek().text, "finally") &&
           (Peek(1).kind == Tok::EndOfLine || Peek(1).kind == Tok::EndOfFile);
}

// "Exception [err [As Type]]" at the top level of a method's body: its handler starts there.
bool Parser::AtHandler() const {
    if (!method_ || blocks_ > 1 || tries_ > 0) return false;  // 1: in the body, 0: after it
    if (Peek().kind != Tok::Name || !SameWord(Peek().text, "exception")) return false;
    if (i_ > 0 && t_[i_ - 1].kind != Tok::EndOfLine) return false;
    const Token &next = Peek(1);
    return next.kind == Tok::EndOfLine || next.kind == Tok::EndOfFile || next.kind == Tok::Name;
}

// Try ... Catch [err [As Type]] ... [Finally ...] End Try
std::unique_ptr<Stmt> Parser::Try() {
    auto s = New(Stmt::Try);
    ++i_;
    EndStatement();
    ++tries_;
    s->blocks.push_back(Inner());
    while (Accept(Kw::Catch)) {
        s->catches.push_back(Catch());
        EndStatement();
        s->blocks.push_back(Inner());
    }
    if (AtFinally()) {
        ++i_;
        EndStatement();
        s->finally = true;
        s->blocks.push_back(Inner());
    }
    --tries_;
    ExpectEnd(Kw::Try);
    return s;
}

// What follows Catch (or a method's Exception): nothing, a name, or a name and its class.
CatchDecl Parser::Catch() {
    CatchDecl c;
    c.at = t_[i_ - 1].at;
    if (AtEndOfStatement()) return c;
    c.at = Peek().at;
    c.name = NameToken("the exception's variable");
    if (!Accept(Kw::As)) return c;
    c.typeAt = Peek().at;
    c.type = NameToken("an exception class");
    return c;
}

// The method's handlers: its body becomes the body of a Try whose Catches they are, so that they
// run when an exception leaves the body.
void Parser::Handler(MethodDecl &d) {
    auto t = std::make_unique<Stmt>();
    t->kind = Stmt::Try;
    t->at = d.body.empty() ? Peek().at : d.body.front()->at;
    t->blocks.push_back(std::move(d.body));
    while (AtHandler()) {
        ++i_;
        t->catches.push_back(Catch());
        EndStatement();
        t->blocks.push_back(Inner());
    }
    d.body.clear();
    d.body.push_back(std::move(t));
}

std::unique_ptr<Stmt> Parser::Raise() {
    auto s = New(Stmt::Raise);
    ++i_;
    if (AtEndOfStatement()) Fail(Peek(), "Raise takes the exception to raise: Raise New RuntimeException");
    s->value = Expression();
    EndStatement();
    return s;
}

}  // namespace zrk::script
