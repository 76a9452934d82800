// The lexer: source bytes to tokens, keywords and symbols told apart once, here.
#include "syntax/lexer.h"

#include "syntax/directives.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace zrk::script {

void ThrowErrors(std::vector<ScriptError> errors) {
    if (errors.empty()) return;
    auto before = [](const ScriptError &a, const ScriptError &b) {
        return a.at.line != b.at.line ? a.at.line < b.at.line : a.at.column < b.at.column;
    };
    std::stable_sort(errors.begin(), errors.end(), before);
    std::vector<ScriptError> kept;
    for (ScriptError &e : errors) {
        bool told = false;
        for (size_t k = kept.size(); k-- > 0 && !before(kept[k], e);)
            told = told || kept[k].message == e.message;
        if (!told) kept.push_back(std::move(e));
    }
    errors.swap(kept);
    ScriptError all{errors[0].at, errors[0].message};
    for (size_t i = 1; i < errors.size() && i < kMaxErrors; i++)
        all.more.push_back(ScriptError{errors[i].at, errors[i].message});
    all.unreported = errors.size() > kMaxErrors ? errors.size() - kMaxErrors : 0;
    throw all;
}

std::string ErrorLines(const ScriptError &e, const std::string &prefix) {
    auto line = [&](const ScriptError &x) {
        return prefix + ":" + std::to_string(x.at.line) + ":" + std::to_string(x.at.column) + ": " +
               x.message + "\n";
    };
    std::string text = line(e);
    for (const ScriptError &x : e.more) text += line(x);
    if (e.unreported) text += prefix + ": ... and " + std::to_string(e.unreported) + " more errors\n";
    return text;
}

bool SameWord(const std::string &a, const char *b) {
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if (std::tolower((unsigned char)a[i]) != std::tolower((unsigned char)b[i])) return false;
    return i == a.size() && !b[i];
}

namespace {

struct KeywordRow {
    const char *name;
    Kw keyword;
};

// The one list of reserved words. Class, Module, Try, Catch, Goto, Declare and Raise are reserved
// so that a script using them hears that this runner does not support them. Continue, DownTo,
// Extends and the words before a method (Protected, Private, Public, Global) are read by their
// place in a statement, as names, so that a name the host would not reserve stays free.
const KeywordRow kKeywords[] = {
    {"And", Kw::And},
    {"As", Kw::As},
    {"ByRef", Kw::ByRef},
    {"ByVal", Kw::ByVal},
    {"Call", Kw::Call},
    {"Case", Kw::Case},
    {"Catch", Kw::Catch},
    {"Class", Kw::Class},
    {"Const", Kw::Const},
    {"Declare", Kw::Declare},
    {"Dim", Kw::Dim},
    {"Do", Kw::Do},
    {"Each", Kw::Each},
    {"Else", Kw::Else},
    {"ElseIf", Kw::ElseIf},
    {"End", Kw::End},
    {"Exit", Kw::Exit},
    {"False", Kw::False},
    {"For", Kw::For},
    {"Function", Kw::Function},
    {"Goto", Kw::Goto},
    {"If", Kw::If},
    {"In", Kw::In},
    {"Is", Kw::Is},
    {"IsA", Kw::IsA},
    {"Loop", Kw::Loop},
    {"Mod", Kw::Mod},
    {"Module", Kw::Module},
    {"New", Kw::New},
    {"Next", Kw::Next},
    {"Nil", Kw::Nil},
    {"Not", Kw::Not},
    {"Optional", Kw::Optional},
    {"Or", Kw::Or},
    {"ParamArray", Kw::ParamArray},
    {"Print", Kw::Print},
    {"Raise", Kw::Raise},
    {"ReDim", Kw::Redim},
    {"Rem", Kw::Rem},
    {"Return", Kw::Return},
    {"Select", Kw::Select},
    {"Static", Kw::Static},
    {"Step", Kw::Step},
    {"Sub", Kw::Sub},
    {"Then", Kw::Then},
    {"To", Kw::To},
    {"True", Kw::True},
    {"Try", Kw::Try},
    {"Until", Kw::Until},
    {"Wend", Kw::Wend},
    {"While", Kw::While},
    {"Xor", Kw::Xor},
};

Kw KeywordOf(const std::string &word) {
    for (const KeywordRow &k : kKeywords)
        if (SameWord(word, k.name)) return k.keyword;
    return Kw::None;
}

struct SymbolRow {
    const char *text;
    Sym symbol;
};

// Two-character symbols first: "<=" is one symbol, not "<" then "=".
const SymbolRow kSymbols[] = {
    {"<>", Sym::NotEqual}, {"<=", Sym::LessEqual}, {">=", Sym::GreaterEqual}, {"+", Sym::Plus},
    {"-", Sym::Minus},     {"*", Sym::Star},       {"/", Sym::Slash},         {"\\", Sym::Backslash},
    {"^", Sym::Caret},     {"=", Sym::Equal},      {"<", Sym::Less},          {">", Sym::Greater},
    {"(", Sym::Open},      {")", Sym::Close},      {",", Sym::Comma},         {".", Sym::Dot},
};

class Lexer {
public:
    Lexer(const std::string &source, std::vector<ScriptError> &errors) : s_(source), errors_(errors) {}

    // A line with a character or literal that cannot be read is left out whole, its error kept,
    // and reading goes on at the next line.
    std::vector<Token> Run() {
        while (i_ < s_.size()) {
            try {
                live_ ? Next() : Skipped();
            } catch (const ScriptError &e) {
                errors_.push_back(e);
                while (!out_.empty() && out_.back().kind != Tok::EndOfLine) out_.pop_back();
                SkipToEndOfLine();
            }
        }
        if (!open_.empty()) errors_.push_back(ScriptError{open_.back().at, "#If without its #EndIf"});
        EndLine();
        Token end;
        end.kind = Tok::EndOfFile;
        end.at = Here();
        out_.push_back(end);
        return out_;
    }

private:
    Position Here() const { return {line_, int(i_ - lineStart_) + 1}; }
    char At(size_t k) const { return k < s_.size() ? s_[k] : '\0'; }
    [[noreturn]] void Fail(const std::string &what) { throw ScriptError{Here(), what}; }

    void EndLine() {
        if (!out_.empty() && out_.back().kind != Tok::EndOfLine) {
            Token t;
            t.kind = Tok::EndOfLine;
            t.at = Here();
            out_.push_back(t);
        }
    }
    void NewLine() {
        EndLine();
        ++i_;
        ++line_;
        lineStart_ = i_;
    }
    void SkipToEndOfLine() {
        while (i_ < s_.size() && s_[i_] != '\n') ++i_;
    }

    void Next() {
        char c = s_[i_];
        if (c == '\n') return NewLine();
        if (c == ' ' || c == '\t') {
            ++i_;
            return;
        }
        if (c == '\'' || (c == '/' && At(i_ + 1) == '/')) return SkipToEndOfLine();
        // A lone "_" at the end of a line continues the statement on the next one.
        if (c == '_' && !std::isalnum((unsigned char)At(i_ + 1)) && At(i_ + 1) != '_') {
            size_t k = i_ + 1;
            while (At(k) == ' ' || At(k) == '\t') ++k;
            if (k >= s_.size()) {  // the script's last line: no line follows to count
                i_ = k;
                return;
            }
            if (At(k) == '\n') {
                i_ = k + 1;
                ++line_;
                lineStart_ = i_;
                return;
            }
        }
        if (std::isalpha((unsigned char)c) || c == '_') return Name();
        if (std::isdigit((unsigned char)c) || (c == '.' && std::isdigit((unsigned char)At(i_ + 1))))
            return Number();
        if (c == '"') return String();
        if (c == '&') return Radix();
        if (c == '#' && std::isalpha((unsigned char)At(i_ + 1)) && stop_ == std::string::npos)
            return Directive();
        Symbol();
    }

    void Push(Token t) { out_.push_back(std::move(t)); }

    void Name() {
        Token t;
        t.kind = Tok::Name;
        t.at = Here();
        size_t start = i_;
        while (i_ < s_.size() && (std::isalnum((unsigned char)s_[i_]) || s_[i_] == '_')) ++i_;
        t.text = s_.substr(start, i_ - start);
        t.keyword = KeywordOf(t.text);
        if (t.keyword == Kw::Rem) return SkipToEndOfLine();
        if (t.keyword != Kw::None) t.kind = Tok::Keyword;
        Push(t);
    }

    void Number() {
        Token t;
        t.at = Here();
        size_t start = i_;
        bool real = false;
        while (std::isdigit((unsigned char)At(i_))) ++i_;
        if (At(i_) == '.' && std::isdigit((unsigned char)At(i_ + 1))) {
            real = true;
            ++i_;
            while (std::isdigit((unsigned char)At(i_))) ++i_;
        }
        if ((At(i_) == 'e' || At(i_) == 'E') &&
            (std::isdigit((unsigned char)At(i_ + 1)) ||
             ((At(i_ + 1) == '+' || At(i_ + 1) == '-') && std::isdigit((unsigned char)At(i_ + 2))))) {
            real = true;
            i_ += 2;
            while (std::isdigit((unsigned char)At(i_))) ++i_;
        }
        t.text = s_.substr(start, i_ - start);
        t.number = std::strtod(t.text.c_str(), nullptr);
        // Whole numbers beyond Integer's 32 bits are Int64s, as in the host, and beyond Int64's
        // 63 bits UInt64s; beyond 64 bits they are Doubles.
        uint64_t v = 0;
        for (size_t k = start; !real && k < i_; k++) {
            real = v > (~0ull - unsigned(s_[k] - '0')) / 10;
            v = v * 10 + unsigned(s_[k] - '0');
        }
        if (real) {
            t.kind = Tok::Double;
        } else {
            t.kind = Tok::Integer;
            t.integer = int32_t(uint32_t(v));
            t.wide = v > 2147483647u;
            t.beyond = v > 9223372036854775807ull;
            t.whole = int64_t(v);
        }
        Push(t);
    }

    void String() {
        Token t;
        t.kind = Tok::String;
        t.at = Here();
        ++i_;
        for (;;) {
            if (i_ >= s_.size() || s_[i_] == '\n') {
                line_ = t.at.line;
                throw ScriptError{t.at, "string literal without its closing quote"};
            }
            if (s_[i_] == '"') {
                if (At(i_ + 1) != '"') break;
                ++i_;
            }
            t.text += s_[i_++];
        }
        ++i_;
        Push(t);
    }

    // &h hexadecimal, &o octal, &b binary integers; &c an RRGGBB colour.
    void Radix() {
        Token t;
        t.at = Here();
        char kind = char(std::tolower((unsigned char)At(i_ + 1)));
        int base = kind == 'h' || kind == 'c' ? 16 : kind == 'o' ? 8 : kind == 'b' ? 2 : 0;
        if (!base) Fail("unexpected character '&'");
        i_ += 2;
        size_t start = i_;
        uint64_t v = 0;
        while (i_ < s_.size()) {
            int d = std::isdigit((unsigned char)s_[i_])    ? s_[i_] - '0'
                    : std::isxdigit((unsigned char)s_[i_]) ? std::tolower((unsigned char)s_[i_]) - 'a' + 10
                                                           : 99;
            if (d >= base) break;
            if (v > (~0ull >> (base == 16 ? 4 : base == 8 ? 3 : 1))) Fail("number too large for 64 bits");
            v = v * unsigned(base) + unsigned(d);
            ++i_;
        }
        if (i_ == start || std::isalnum((unsigned char)At(i_)))
            Fail("malformed &" + std::string(1, kind) + " literal");
        t.text = s_.substr(start - 2, i_ - start + 2);
        if (kind == 'c') {
            if (v > 0xFFFFFFFFull) Fail("number too large for 32 bits");
            t.kind = Tok::Color;
            t.color = uint32_t(v);
        } else {
            // Up to 32 bits they are an Integer's bits (&hFFFFFFFF is -1), beyond them an Int64's.
            t.kind = Tok::Integer;
            t.integer = int32_t(uint32_t(v));
            t.wide = v > 0xFFFFFFFFull;
            t.whole = int64_t(v);
        }
        Push(t);
    }

    // A line in a branch of an #If that is not taken: counted, not read, unless it is one of the
    // lines that steer the #If.
    void Skipped() {
        char c = s_[i_];
        if (c == '\n') return NewLine();
        if (c == ' ' || c == '\t') {
            ++i_;
            return;
        }
        if (c == '#' && std::isalpha((unsigned char)At(i_ + 1))) return Directive();
        SkipToEndOfLine();
    }

    // The tokens of the rest of the line, for an #If's condition.
    std::vector<Token> RestOfLine() {
        size_t end = std::min(s_.find('\n', i_), s_.size());
        Lexer rest(s_, errors_);
        rest.i_ = i_;
        rest.lineStart_ = lineStart_;
        rest.line_ = line_;
        rest.stop_ = end;
        while (rest.i_ < end) rest.Next();
        i_ = end;
        return rest.out_;
    }

    // After #Else or #EndIf only a comment may follow.
    void NothingMore(const std::string &word) {
        std::vector<Token> rest = RestOfLine();
        if (!rest.empty()) throw ScriptError{rest[0].at, "#" + word + " takes nothing after it"};
    }

    // #pragma (every one accepted and ignored: the host's compiler only warned of one it did not
    // know) and #If / #ElseIf / #Else / #EndIf (or #End If), each on a line of its own.
    void Directive() {
        Position at = Here();
        size_t end = i_ + 1;
        while (std::isalnum((unsigned char)At(end))) ++end;
        std::string word = s_.substr(i_ + 1, end - i_ - 1);
        bool steers = SameWord(word, "If") || SameWord(word, "ElseIf") || SameWord(word, "Else") ||
                      SameWord(word, "EndIf") || SameWord(word, "End");
        if (!live_ && !steers) return SkipToEndOfLine();
        if (live_ && !out_.empty() && out_.back().kind != Tok::EndOfLine)
            throw ScriptError{at, "#" + word + " starts a line of its own"};
        i_ = end;
        if (SameWord(word, "pragma")) return SkipToEndOfLine();
        if (SameWord(word, "If")) {
            // Opened before its condition is read: a condition in error still has its #EndIf.
            bool outer = live_;
            open_.push_back(Open{at, outer, false, false});
            live_ = false;
            bool taken = outer && DirectiveCondition(RestOfLine());
            if (!outer) SkipToEndOfLine();
            open_.back().taken = taken;
            live_ = taken;
            return;
        }
        if (!steers) throw ScriptError{at, "'#" + word + "' is not supported by this runner"};
        if (open_.empty()) throw ScriptError{at, "#" + word + " without #If"};
        Open &o = open_.back();
        if (SameWord(word, "ElseIf")) {
            if (o.otherwise) throw ScriptError{at, "#ElseIf after #Else"};
            bool now = o.outer && !o.taken && DirectiveCondition(RestOfLine());
            SkipToEndOfLine();
            o.taken = o.taken || now;
            live_ = now;
        } else if (SameWord(word, "Else")) {
            if (o.otherwise) throw ScriptError{at, "a second #Else"};
            NothingMore(word);
            live_ = o.outer && !o.taken;
            o.taken = o.otherwise = true;
        } else {
            if (SameWord(word, "End")) {
                while (At(i_) == ' ' || At(i_) == '\t') ++i_;
                size_t k = i_;
                while (std::isalnum((unsigned char)At(k))) ++k;
                if (!SameWord(s_.substr(i_, k - i_), "If"))
                    throw ScriptError{at, "expected '#End If' or '#EndIf'"};
                i_ = k;
            }
            NothingMore("EndIf");
            live_ = o.outer;
            open_.pop_back();
        }
    }

    void Symbol() {
        Token t;
        t.kind = Tok::Symbol;
        t.at = Here();
        for (const SymbolRow &row : kSymbols) {
            size_t n = std::strlen(row.text);
            if (s_.compare(i_, n, row.text) != 0) continue;
            t.text = row.text;
            t.symbol = row.symbol;
            i_ += n;
            return Push(t);
        }
        Fail(std::string("unexpected character '") + s_[i_] + "'");
    }

    // An #If being read: where it is, whether the lines around it are read, whether one of its
    // branches was taken, and whether its #Else was met.
    struct Open {
        Position at;
        bool outer, taken, otherwise;
    };

    const std::string &s_;
    std::vector<ScriptError> &errors_;
    size_t i_ = 0, lineStart_ = 0;
    size_t stop_ = std::string::npos;  // a condition's lexer: where its line ends
    int line_ = 1;
    bool live_ = true;  // the lines here are read
    std::vector<Open> open_;
    std::vector<Token> out_;
};

}  // namespace

// Lines may end in LF, CRLF or a CR alone (files saved by old editors): each end becomes one LF
// before the lexer reads the text, so that every line counts once whatever ends it.
std::vector<Token> Tokenize(const std::string &source, std::vector<ScriptError> &errors) {
    if (source.find('\r') == std::string::npos) return Lexer(source, errors).Run();
    std::string lines;
    lines.reserve(source.size());
    for (size_t i = 0; i < source.size(); i++)
        if (source[i] != '\r')
            lines += source[i];
        else if (i + 1 == source.size() || source[i + 1] != '\n')
            lines += '\n';
    return Lexer(lines, errors).Run();
}

const char *KeywordName(Kw k) {
    for (const KeywordRow &row : kKeywords)
        if (row.keyword == k) return row.name;
    return "";
}

}  // namespace zrk::script
