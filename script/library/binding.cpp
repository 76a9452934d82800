// The script's glue to the emulated host: what plug-ins registered, indexed once by name number
// and class, and the calls: the chosen declaration's words laid out, its result taken back.
#include "library/binding.h"

#include "values/array.h"
#include "library/builtins.h"
#include "library/exceptions.h"
#include "library/hostnames.h"
#include "library/ownclasses.h"
#include "call.h"
#include "declaration.h"
#include "fault.h"
#include "host.h"

#include <cstring>

namespace zrk::script {

// Builds the tables by which scripts find plug-in functions, classes and members, and answers
// lookups from them. The constructor reads the registrations, numbers names without regard to
// case, and gives each class one entry that already holds its inherited, host and extension
// members, so a member lookup needs no walk up the chain. Declarations are parsed once by Read and
// shared as Signature pointers. Indexing must follow the collection of extensions, which every
// entry draws on. Lookups hand out pointers into these tables, so they must not outlive the
// Binding.
struct Binding::ClassEntry {
    const ClassInfo *cls = nullptr;
    std::string title;                    // as declared
    const ClassInfo *hostRoot = nullptr;  // the host class at the root of its chain, if any
    // Keyed by the numbers Intern gives, with the class's own members entered before inherited
    // ones.
    std::unordered_map<int, MemberSet> members;
    // May repeat a name, since overloads and hidden inherited members are each added.
    std::vector<std::string> names;  // every member name, for the suggestions of an unknown one
    std::vector<const Signature *> constructors;
};

Binding::Binding(Host &host) : host_(host) {
    // Runs first, so an exception class replaces a registered class of the same name in classes_.
    IndexRegistrations();
    AddExceptionClasses();
}

// The host's exception classes, which no plug-in registers: the runner's own.
void Binding::AddExceptionClasses() {
    // exceptions_ owns these classes, while the tables keep bare pointers to them, so none may be
    // removed while the Binding lives.
    exceptions_ = MakeExceptionClasses(host_.FindClass("object"));
    for (auto &c : exceptions_) classes_[Intern(c->name)] = c.get();
    for (auto &c : exceptions_) IndexClass(c.get());
}
// Defined here because ClassEntry is complete only in this file, and destroying the owned entries
// needs the full type.
Binding::~Binding() = default;

int Binding::Intern(const std::string &name) {
    // The size is taken before the insertion, so a new name gets the next free number and a known
    // one keeps its own: "Beep" and then "beep" both give 0 in an empty table.
    auto it = names_.emplace(LowerCase(name), int(names_.size())).first;
    return it->second;
}

int Binding::NameId(const std::string &name) const {
    auto it = names_.find(LowerCase(name));
    // Intern never gives -1, so a lookup with it simply finds nothing. Unlike Intern, this adds no
    // name.
    return it == names_.end() ? -1 : it->second;
}

void Binding::IndexRegistrations() {
    std::vector<const ClassInfo *> classes;
    for (auto &plugin : host_.Plugins())
        for (const Registration &reg : plugin->registrations) {
            if (reg.kind == Registration::Global) {
                const Signature *s = Read(&reg.global);
                // Overloads share a name, so each name keeps a list.
                globals_[Intern(s->name)].push_back(s);
            } else if (reg.kind == Registration::Extension) {
                extensions_.push_back(reg.cls);
            } else {
                classes.push_back(reg.cls);
            }
        }
    for (const std::string &name : HostClassNames())
        if (const ClassInfo *c = host_.FindClass(name))
            classes.push_back(c);
        else if (const ClassInfo *own = OwnClass(name))
            classes.push_back(own);
    // For classes of the same name the later one wins, which puts host classes ahead of plug-in
    // ones.
    for (const ClassInfo *c : classes) classes_[Intern(c->name)] = c;
    for (const ClassInfo *c : classes) IndexClass(c);
}

// A plug-in's declaration passes words of the host's types: an integer type of another width than
// Integer's is no type a call lays out, and reads as an unknown class, as before scripts had them.
TypeTag Binding::Tag(const std::string &lowerType) const {
    TypeTag t;
    if (lowerType.empty()) return t;
    if (ScalarTypeNamed(lowerType, t) && (t.base == Base::Integer || !IsIntegerType(t.base))) return t;
    // The scalar lookup may have filled the tag with a type refused above, so it starts afresh.
    t = TypeTag{};
    t.base = Base::Object;
    // A null cls with unknown false means any object; the lookup below would make it one
    // particular class.
    if (lowerType == "object") return t;
    t.cls = host_.FindClass(lowerType);
    t.unknown = t.cls == nullptr;
    return t;
}

const Signature *Binding::Read(const MethodInfo *m) {
    // A base class's method is met again for every class derived from it; the cache makes them all
    // share one Signature.
    auto done = read_.find(m);
    if (done != read_.end()) return done->second;
    Declaration d = ParseDeclaration(m->declaration);
    auto s = std::make_unique<Signature>();
    s->method = m;
    s->name = d.name;
    for (const zrk::Parameter &p : d.parameters) {
        // Records the words counted so far as this parameter's place, so it must come before the
        // count grows.
        s->params.push_back(Param{Tag(p.type), p.byref, s->words});
        // A Double by value takes two words, everything else one, as a ByRef parameter passes only
        // an address. For Double, ByRef Double, Integer the places are 0, 2 and 3, and the total
        // is 4.
        s->words += !p.byref && s->params.back().type.base == Base::Double ? 2 : 1;
        s->byref = s->byref || p.byref;
    }
    s->result = Tag(d.result);
    signatures_.push_back(std::move(s));
    // The Signature lives on the heap, so its address holds when signatures_ grows.
    return read_[m] = signatures_.back().get();
}

// The properties and methods of one class of the chain, after those of the classes below it.
void Binding::AddMembers(ClassEntry &e, const ClassInfo *c) {
    for (const PropertyInfo &p : c->properties) {
        MemberSet &m = e.members[Intern(p.name)];
        // IndexClass calls this from the class upward, so the first property found is the most
        // derived and hides those above it.
        if (!m.property) {
            m.property = &p;
            m.propertyType = Tag(LowerCase(p.type));
        }
        e.names.push_back(p.name);
    }
    for (const MethodInfo &method : c->methods) {
        const Signature *s = Read(&method);
        // Methods add up instead of hiding: inherited overloads follow the class's own.
        e.members[Intern(s->name)].methods.push_back(s);
        e.names.push_back(s->name);
        // Constructors are not inherited: only methods declared by the class itself count, named
        // after it or "constructor".
        if (c == e.cls && (SameWord(s->name, c->name.c_str()) || SameWord(s->name, "constructor")))
            e.constructors.push_back(s);
    }
}

void Binding::IndexClass(const ClassInfo *cls) {
    auto e = std::make_unique<ClassEntry>();
    e->cls = cls;
    const HostClassRow *row = FindHostClass(cls->name);
    e->title = cls->hostClass && row ? row->name : cls->name;
    const ClassInfo *root = cls;
    for (const ClassInfo *c = cls; c; c = c->super) {
        AddMembers(*e, c);
        root = c;
    }
    // The root is left to the block below, which also records it as hostRoot.
    for (const ClassInfo *c = cls; c != root; c = c->super)  // the runner's classes below Object
        if (c->hostClass)
            for (const std::string &name : HostMemberNames(c->name)) {
                e->members[Intern(name)].host = FindHostMember(c->name, name);
                e->names.push_back(name);
            }
    // A chain that ends in a plug-in class leaves hostRoot null.
    if (root->hostClass) {
        e->hostRoot = root;
        for (const std::string &name : HostMemberNames(root->name)) {
            e->members[Intern(name)].host = FindHostMember(root->name, name);
            e->names.push_back(name);
        }
    }
    // What plug-ins add to every object, then to the host class this one derives from.
    for (bool everyObject : {true, false})
        for (const ClassInfo *x : extensions_) {
            // The first pass takes extensions of Object, the second those of the root host class.
            // Leaving Object out of the second keeps a class rooted there from getting the same
            // methods twice.
            bool applies = everyObject ? SameWord(x->name, "object")
                                       : e->hostRoot && !SameWord(root->name, "object") &&
                                             SameWord(x->name, root->name.c_str());
            if (!applies) continue;
            for (const MethodInfo &method : x->methods) {
                const Signature *s = Read(&method);
                e->members[Intern(s->name)].methods.push_back(s);
                e->names.push_back(s->name);
            }
        }
    entries_[cls] = std::move(e);
}

// ---- Names ----

const std::vector<const Signature *> *Binding::Globals(const std::string &name) const {
    auto it = globals_.find(NameId(name));
    return it == globals_.end() ? nullptr : &it->second;
}

const ClassInfo *Binding::ClassNamed(const std::string &name) const {
    auto it = classes_.find(NameId(name));
    return it == classes_.end() ? nullptr : it->second;
}

bool Binding::TypeNamed(const std::string &name, TypeTag &out) const {
    // Scripts may use every scalar type here, including the integer widths that Tag refuses in
    // declarations.
    if (ScalarTypeNamed(name, out)) return true;
    out = TypeTag{Base::Object, nullptr, false};
    if (SameWord(name, "object")) return true;
    out.cls = ClassNamed(name);
    // On false, out is still an Object tag without a class, which reads as any object, so callers
    // must test the result.
    return out.cls != nullptr;
}

std::vector<std::string> Binding::GlobalNames() const {
    std::vector<std::string> names;
    for (auto &g : globals_)
        for (const Signature *s : g.second) names.push_back(s->name);
    return names;
}

std::vector<std::string> Binding::ClassNames() const {
    std::vector<std::string> names;
    for (auto &c : classes_)
        if (!c.second->hostClass) names.push_back(c.second->name);
    return names;
}

namespace {}  // namespace

std::string Binding::Unknown(const std::string &what, const std::string &name,
                             const std::vector<std::string> &names) const {
    if (what == "type" || what == "class") {
        // When there is such a message for the name, it replaces the usual text and its
        // suggestions.
        std::string loop = NeedsEventLoop(name);
        if (!loop.empty()) return loop;
    }
    // The qualifier is needed: inside the class, plain Unknown means this method.
    std::string text = script::Unknown(what, name, names);
    if (!host_.Plugins().empty()) return text;
    return text +
           "; no plug-in is loaded: name the DLLs or their folder after the script, or keep them "
           "in a Plugins folder beside zrkhost.exe";
}

std::vector<std::string> Binding::TypeNames() const {
    std::vector<std::string> names = ScalarTypeNames();
    for (const std::string &n : HostClassNames()) names.push_back(n);
    for (const std::string &n : ClassNames()) names.push_back(n);
    return names;
}

// ---- Classes ----

const Binding::ClassEntry *Binding::EntryOf(const ClassInfo *cls) const {
    auto it = entries_.find(cls);
    return it == entries_.end() ? nullptr : it->second.get();
}

const MemberSet *Binding::Member(const ClassInfo *cls, int nameId) const {
    const ClassEntry *e = EntryOf(cls);
    if (!e) return nullptr;
    auto it = e->members.find(nameId);
    // A set can exist with nothing in it, because IndexClass creates it before filling it; that
    // counts as no member.
    return it == e->members.end() || it->second.empty() ? nullptr : &it->second;
}

std::vector<std::string> Binding::MemberNames(const ClassInfo *cls) const {
    const ClassEntry *e = EntryOf(cls);
    return e ? e->names : std::vector<std::string>();
}

std::string Binding::ClassTitle(const ClassInfo *cls) const {
    const ClassEntry *e = EntryOf(cls);
    // A class without an entry goes by its declared name, and a null class by "Object".
    return e ? e->title : cls ? cls->name : std::string("Object");
}

std::string Binding::ClassName(const Value &v) const {
    if (v.kind == Kind::Array) return TypeName(v.Items().element) + "()";
    return v.kind == Kind::Object ? ClassTitle(v.cls) : std::string(KindName(v.kind));
}

std::string Binding::TypeName(const TypeTag &t) const {
    // Arrays come first, as the tag's element names the type: an array of a class Foo reads
    // "Foo()".
    if (t.array) return TypeName(t.Element()) + "()";
    if (t.base != Base::Object) return ScalarTitle(t.base);
    return t.cls ? ClassTitle(t.cls) : std::string("Object");
}

const std::vector<const Signature *> &Binding::Constructors(const ClassInfo *cls) const {
    // Static, so that the reference returned for a class without an entry stays valid.
    static const std::vector<const Signature *> none;
    const ClassEntry *e = EntryOf(cls);
    return e ? e->constructors : none;
}

}  // namespace zrk::script
