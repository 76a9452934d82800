// The parser: tokens to a syntax tree, by recursive descent for statements and by the operator
// table's levels for expressions. This part reads the script's top level, its methods and the
// statements that hold no block.
#include "syntax/parser.h"

#include <algorithm>

namespace zrk::script {

std::string Parser::Shown(const Token &t) {
    return t.kind == Tok::EndOfLine   ? "the end of the line"
           : t.kind == Tok::EndOfFile ? "the end of the script"
                                      : "'" + t.text + "'";
}

bool Parser::AtEndOfStatement() const {
    return Peek().kind == Tok::EndOfLine || Peek().kind == Tok::EndOfFile || (oneLineIf_ && Is(Kw::Else));
}

// Inside a one-line If the line's end belongs to the If.
void Parser::EndStatement() {
    if (oneLineIf_ && AtEndOfStatement()) return;
    if (Peek().kind == Tok::EndOfLine) {
        ++i_;
        return;
    }
    if (Peek().kind != Tok::EndOfFile)
        Fail(Peek(), "expected the end of the statement, found " + Shown(Peek()));
}

std::string Parser::NameToken(const char *what) {
    if (Peek().kind != Tok::Name) Fail(Peek(), std::string("expected ") + what + ", found " + Shown(Peek()));
    return Take().text;
}

// After a '.', a reserved word names a member too.
std::string Parser::MemberToken() {
    if (Peek().kind != Tok::Name && Peek().kind != Tok::Keyword)
        Fail(Peek(), "expected a member name after '.', found " + Shown(Peek()));
    return Take().text;
}

void Parser::Unsupported(const Token &t) { Fail(t, "'" + t.text + "' is not supported by this runner"); }

bool Parser::AtCloser() const {
    if (i_ > 0 && t_[i_ - 1].kind != Tok::EndOfLine) return false;
    for (Kw closer : {Kw::End, Kw::Next, Kw::Wend, Kw::Loop, Kw::Else, Kw::ElseIf, Kw::Case, Kw::Catch})
        if (Is(closer)) return true;
    return AtFinally() || AtHandler();
}

// Whether the line from token `at` opens a block: a loop, a Select, an If whose line ends at its
// Then, a method, a class or a module, a Try.
bool Parser::Opens(size_t at) const {
    const Token &t = t_[at];
    // Protected, Private, Public or Global before a Sub or Function: the method opens the block.
    if (t.kind == Tok::Name && at + 1 < t_.size() && t_[at + 1].kind == Tok::Keyword) {
        bool modifier = false;
        for (const char *w : {"Protected", "Private", "Public", "Global"})
            modifier = modifier || SameWord(t.text, w);
        if (modifier) return Opens(at + 1);
    }
    if (t.kind != Tok::Keyword) return false;
    switch (t.keyword) {
        case Kw::For:
        case Kw::While:
        case Kw::Do:
        case Kw::Select:
        case Kw::Sub:
        case Kw::Function:
        case Kw::Class:
        case Kw::Module:
        case Kw::Try: return true;
        case Kw::If: {
            size_t end = at;
            while (end + 1 < t_.size() && t_[end + 1].kind != Tok::EndOfLine &&
                   t_[end + 1].kind != Tok::EndOfFile)
                end++;
            return t_[end].kind == Tok::Keyword && t_[end].keyword == Kw::Then;
        }
        default: return false;
    }
}

// The word that closes what `opener` opens, as the first word of a line.
static Kw CloserOf(Kw opener) {
    switch (opener) {
        case Kw::For: return Kw::Next;
        case Kw::While: return Kw::Wend;
        case Kw::Do: return Kw::Loop;
        default: return Kw::End;
    }
}

// After an error in a statement that opens a block: past the whole block, its nested blocks
// counted, so that its closing line is not read as one without an opening. A closer that belongs
// to no block opened here (the End Sub of the method around it) is left to its own.
void Parser::SkipBlock(size_t start) {
    std::vector<Kw> open;
    i_ = start;
    while (Peek().kind != Tok::EndOfFile) {
        const Token &t = Peek();
        if (Opens(i_)) {
            open.push_back(t.kind == Tok::Keyword ? t.keyword : Peek(1).keyword);  // past a modifier
        } else if (t.kind == Tok::Keyword && i_ != start) {
            Kw after = Peek(1).kind == Tok::Keyword ? Peek(1).keyword : Kw::None;
            bool closer = t.keyword == Kw::End || t.keyword == Kw::Next || t.keyword == Kw::Wend ||
                          t.keyword == Kw::Loop;
            size_t k = open.size();
            while (closer && k-- > 0) {
                Kw want = CloserOf(open[k]);
                if (t.keyword == want && (want != Kw::End || after == open[k] || after == Kw::None)) break;
            }
            if (closer && k == size_t(-1)) return;  // it closes a block around the one skipped
            if (closer) open.resize(k);
        }
        while (Peek().kind != Tok::EndOfLine && Peek().kind != Tok::EndOfFile) ++i_;
        while (Peek().kind == Tok::EndOfLine) ++i_;
        if (open.empty()) return;
    }
}

void Parser::Recover(const ScriptError &e) {
    errors_.push_back(e);
    if (AtCloser()) return;
    while (Peek().kind != Tok::EndOfLine && Peek().kind != Tok::EndOfFile) ++i_;
    if (Peek().kind == Tok::EndOfLine) ++i_;
}

// The main body is every statement outside the methods, in the order written; a method may
// come before or after the code that calls it. Every syntax error is found before any is
// reported: after one, reading goes on at the next line.
ScriptTree Parser::Script() {
    ScriptTree tree;
    for (;;) {
        for (auto &s : Statements()) tree.main.push_back(std::move(s));
        Modifier();
        if (Is(Kw::Sub) || Is(Kw::Function)) {
            tree.methods.push_back(Method());
            continue;
        }
        if (Peek().kind == Tok::EndOfFile) break;
        bool told = !errors_.empty() && errors_.back().at.line == Peek().at.line;
        if (!told)
            errors_.push_back(
                ScriptError{Peek().at, "'" + Peek().text + "' without a matching opening statement"});
        size_t line = i_;
        while (Peek().kind != Tok::EndOfLine && Peek().kind != Tok::EndOfFile) ++i_;
        if (i_ == line) ++i_;
    }
    ThrowErrors(std::move(errors_));
    return tree;
}

// Statements up to the word that closes their block (not consumed); at the top level, up to a
// method too.
Block Parser::Statements() {
    Block b;
    for (;;) {
        while (Peek().kind == Tok::EndOfLine) ++i_;
        if (Peek().kind == Tok::EndOfFile) return b;
        if (blocks_ == 0 && Modifier(false) && (Is(Kw::Sub, 1) || Is(Kw::Function, 1))) return b;
        for (Kw closer : {Kw::End, Kw::Next, Kw::Wend, Kw::Loop, Kw::Else, Kw::ElseIf, Kw::Case, Kw::Catch})
            if (Is(closer)) return b;
        if (blocks_ == 0 && (Is(Kw::Sub) || Is(Kw::Function))) return b;
        if (AtFinally() || AtHandler()) return b;
        bool oneLineIf = oneLineIf_;
        int blocks = blocks_, tries = tries_;  // as they were before the statement that failed
        size_t start = i_;
        try {
            b.push_back(Statement());
        } catch (const ScriptError &e) {
            oneLineIf_ = oneLineIf;
            blocks_ = blocks;
            tries_ = tries;
            if (method_ && (Is(Kw::Sub) || Is(Kw::Function))) {
                errors_.push_back(e);  // a method without its End: the next one starts here
                return b;
            }
            if (Opens(start)) {
                errors_.push_back(e);
                SkipBlock(start);
            } else {
                Recover(e);
            }
        }
    }
}

Block Parser::Inner() {
    ++blocks_;
    Block b = Statements();
    --blocks_;
    return b;
}

std::unique_ptr<Stmt> Parser::New(Stmt::Kind k) {
    auto s = std::make_unique<Stmt>();
    s->kind = k;
    s->at = Peek().at;
    return s;
}

std::unique_ptr<Stmt> Parser::Statement() {
    Depth d(*this);
    Modifier();
    if (Peek().kind == Tok::Name && SameWord(Peek().text, "Continue") && ContinueFollows()) return Continue();
    switch (Peek().kind == Tok::Keyword ? Peek().keyword : Kw::None) {
        case Kw::Dim: return Dim();
        case Kw::Const: return Const();
        case Kw::If: return If();
        case Kw::For: return For();
        case Kw::While: return While();
        case Kw::Do: return Do();
        case Kw::Select: return Select();
        case Kw::Exit: return Exit();
        case Kw::Print: return Print();
        case Kw::Return: return Return();
        case Kw::Redim: return Redim();
        case Kw::Call: return CallStatement();
        case Kw::Try: return Try();
        case Kw::Raise: return Raise();
        case Kw::Sub:
        case Kw::Function: MethodInside();
        case Kw::Class:
        case Kw::Module:
        case Kw::Goto:
        case Kw::Declare: Unsupported(Peek());
        case Kw::Static: return Dim();
        default: return Simple();
    }
}

// A Sub or Function met inside a block or another method.
void Parser::MethodInside() {
    if (method_)
        Fail(Peek(), std::string("expected 'End ") + (method_->function ? "Function" : "Sub") + "' before '" +
                         Peek().text + "'");
    Fail(Peek(), "'" + Peek().text + "' inside a block: methods are declared at the top level of the script");
}

std::unique_ptr<Stmt> Parser::Dim() {
    auto s = New(Stmt::Dim);
    s->isStatic = Take().keyword == Kw::Static;
    do s->dims.push_back(DimNames());
    while (Accept(Sym::Comma));
    EndStatement();
    return s;
}

// "a, b(3), c() As [New] Type[(args)] [= value]"
DimGroup Parser::DimNames() {
    DimGroup g;
    do g.names.push_back(DimOne());
    while (Accept(Sym::Comma));
    Expect(Kw::As, "as");
    const Token &newToken = Peek();
    g.isNew = Accept(Kw::New);
    g.type = NameToken("a type name");
    bool array = false, bounded = false;
    for (const DimName &n : g.names) {
        array = array || n.array;
        bounded = bounded || n.bound;
    }
    if (g.isNew && array) Fail(newToken, "New makes one object, not an array");
    if (g.isNew && Accept(Sym::Open)) g.newArgs = Arguments();
    if (Accept(Sym::Equal)) {
        if (g.isNew) Fail(t_[i_ - 1], "a Dim with New takes no initial value");
        if (bounded) Fail(t_[i_ - 1], "an array Dim with an upper bound takes no initial value");
        g.init = Expression();
    }
    return g;
}

// "name", "name(upper bound)" or "name()".
DimName Parser::DimOne() {
    DimName n;
    n.at = Peek().at;
    n.name = NameToken("a variable name");
    if (!Accept(Sym::Open)) return n;
    n.array = true;
    if (Accept(Sym::Close)) return n;
    n.bound = Expression();
    if (Is(Sym::Comma)) Fail(Peek(), "arrays of more than one dimension are not supported by this runner");
    Expect(Sym::Close, ")");
    return n;
}

// Const name [As Type] = value
std::unique_ptr<Stmt> Parser::Const() {
    auto s = New(Stmt::Const);
    ++i_;
    DimGroup g;
    g.names.push_back(DimName{});
    g.names[0].at = Peek().at;
    g.names[0].name = NameToken("the constant's name");
    if (Accept(Kw::As)) g.type = NameToken("a type name");
    Expect(Sym::Equal, "=");
    g.init = Expression();
    s->dims.push_back(std::move(g));
    EndStatement();
    return s;
}

std::unique_ptr<Stmt> Parser::Exit() {
    auto s = New(Stmt::Exit);
    ++i_;
    for (Kw w : {Kw::For, Kw::Do, Kw::While, Kw::Sub, Kw::Function})
        if (Accept(w)) s->exitWhat = w;
    EndStatement();
    return s;
}

// Protected, Private, Public or Global before a Sub, a Function or a Const: how a module's code is
// written. A script runs as one module, so they change nothing; `take` consumes the word.
bool Parser::Modifier(bool take) {
    const Token &t = Peek();
    if (t.kind != Tok::Name) return false;
    bool is = false;
    for (const char *w : {"Protected", "Private", "Public", "Global"}) is = is || SameWord(t.text, w);
    if (!is || Peek(1).kind != Tok::Keyword) return false;
    Kw next = Peek(1).keyword;
    if (next != Kw::Sub && next != Kw::Function && next != Kw::Const) return false;
    if (take) ++i_;
    return true;
}

// "Continue" alone or before For, Do or While: not a call of something named Continue.
bool Parser::ContinueFollows() const {
    const Token &next = Peek(1);
    if (next.kind == Tok::EndOfLine || next.kind == Tok::EndOfFile) return true;
    if (oneLineIf_ && next.kind == Tok::Keyword && next.keyword == Kw::Else) return true;
    return next.kind == Tok::Keyword &&
           (next.keyword == Kw::For || next.keyword == Kw::Do || next.keyword == Kw::While);
}

// "Extends" before a parameter's name; a parameter may itself be named Extends.
bool Parser::ExtendsFollows() const {
    const Token &next = Peek(1);
    return Peek().kind == Tok::Name && SameWord(Peek().text, "Extends") &&
           (next.kind == Tok::Name ||
            (next.kind == Tok::Keyword && (next.keyword == Kw::ByRef || next.keyword == Kw::ByVal)));
}

std::unique_ptr<Stmt> Parser::Continue() {
    auto s = New(Stmt::Continue);
    ++i_;
    for (Kw w : {Kw::For, Kw::Do, Kw::While})
        if (Accept(w)) s->exitWhat = w;
    EndStatement();
    return s;
}

std::unique_ptr<Stmt> Parser::Print() {
    auto s = New(Stmt::Print);
    ++i_;
    if (!AtEndOfStatement()) s->value = Expression();
    EndStatement();
    return s;
}

std::unique_ptr<Stmt> Parser::Return() {
    auto s = New(Stmt::Return);
    ++i_;
    if (!AtEndOfStatement()) s->value = Expression();
    EndStatement();
    return s;
}

// Redim name(upper bound)
std::unique_ptr<Stmt> Parser::Redim() {
    auto s = New(Stmt::Redim);
    ++i_;
    Position at = Peek().at;
    s->target = Node(Expr::Name, at, NameToken("the array's name"));
    Expect(Sym::Open, "(");
    s->value = Expression();
    if (Is(Sym::Comma)) Fail(Peek(), "arrays of more than one dimension are not supported by this runner");
    Expect(Sym::Close, ")");
    EndStatement();
    return s;
}

// Call method[(args)]: the call, its result dropped.
std::unique_ptr<Stmt> Parser::CallStatement() {
    const Token &call = Take();
    std::unique_ptr<Stmt> s = Simple();
    if (s->kind != Stmt::Call) Fail(call, "Call takes a method call, not an assignment");
    return s;
}

// An assignment, or a call with or without parentheses.
std::unique_ptr<Stmt> Parser::Simple() {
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

// ---- Methods ----

// Sub Name[(params)] ... End Sub, Function Name[(params)] As Type[()] ... End Function
MethodDecl Parser::Method() {
    MethodDecl d;
    d.at = Peek().at;
    d.function = Take().keyword == Kw::Function;
    try {
        MethodHeader(d);
    } catch (const ScriptError &e) {
        Recover(e);  // its body is still read as its own
    }
    method_ = &d;
    d.body = Inner();
    if (AtHandler()) Handler(d);
    if (Is(Kw::Sub) || Is(Kw::Function)) {  // its End is missing, and that is already told
        method_ = nullptr;
        return d;
    }
    method_ = nullptr;
    try {
        ExpectEnd(d.function ? Kw::Function : Kw::Sub);
    } catch (const ScriptError &e) {
        Recover(e);
    }
    return d;
}

// The name, the parameters and the result type, up to the end of the line.
void Parser::MethodHeader(MethodDecl &d) {
    d.name = NameToken(d.function ? "the Function's name" : "the Sub's name");
    if (Accept(Sym::Open)) d.params = Params();
    if (d.function) {
        Expect(Kw::As, "as");
        d.resultAt = Peek().at;
        d.result = TypeName(d.resultArray);
    } else if (Is(Kw::As)) {
        Fail(Peek(), "a Sub returns no value: declare a Function to return one");
    }
    EndStatement();
}

std::vector<ParamDecl> Parser::Params() {
    std::vector<ParamDecl> params;
    if (Accept(Sym::Close)) return params;
    do {
        if (!params.empty() && params.back().paramArray)
            Fail(Peek(), "the ParamArray parameter " + params.back().name + " is the last parameter");
        if (!params.empty() && ExtendsFollows()) Fail(Peek(), "Extends belongs to the first parameter only");
        params.push_back(Param());
    } while (Accept(Sym::Comma));
    Expect(Sym::Close, ")");
    return params;
}

// [Extends | Optional | ParamArray] [ByVal | ByRef] name[()] As Type [= default]
ParamDecl Parser::Param() {
    ParamDecl p;
    p.extends = ExtendsFollows();
    if (p.extends) ++i_;
    p.optional = Accept(Kw::Optional);
    p.paramArray = Accept(Kw::ParamArray);
    p.byref = Accept(Kw::ByRef);
    if (!p.byref) Accept(Kw::ByVal);
    p.at = Peek().at;
    p.name = NameToken("a parameter name");
    if (Accept(Sym::Open)) {
        Expect(Sym::Close, ")");
        p.array = true;
    }
    Expect(Kw::As, "as");
    bool array = false;
    p.type = TypeName(array);
    if (array) Fail(t_[i_ - 1], "an array parameter is written " + p.name + "() As " + p.type);
    if (Accept(Sym::Equal)) {
        if (p.paramArray) Fail(t_[i_ - 1], "a ParamArray parameter takes no default value");
        if (p.array) Fail(t_[i_ - 1], "an array parameter takes no default value");
        if (p.byref) Fail(t_[i_ - 1], "a ByRef parameter takes no default value");
        p.value = Expression();
    }
    if (p.paramArray && (p.array || p.byref))
        Fail(Peek(), "a ParamArray parameter is written ParamArray " + p.name + " As " + p.type);
    return p;
}

// A type's name, and "()" after it for an array.
std::string Parser::TypeName(bool &array) {
    std::string name = NameToken("a type name");
    array = Accept(Sym::Open);
    if (array) Expect(Sym::Close, ")");
    return name;
}

ScriptTree Parse(const std::vector<Token> &tokens, std::vector<ScriptError> found) {
    return Parser(tokens, std::move(found)).Script();
}

}  // namespace zrk::script
