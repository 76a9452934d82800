// The script's glue to the emulated host: finding what plug-ins registered by name, choosing the
// overload, turning values into call words and results back into values, and the host's own
// classes as far as scripts use them.
#include "binding.h"

#include "call.h"
#include "convert.h"
#include "declaration.h"
#include "fault.h"
#include "host.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace zrk::script {

namespace {

[[noreturn]] void Fail(const std::string &what) { throw ScriptError{{0, 0}, what}; }

// One word per 32-bit value, two for a Double; what the call made for itself is released after.
class Words {
public:
    explicit Words(Host &host) : host_(host) {}
    ~Words() {
        for (void *s : temps_) host_.Release(s);
    }
    void Word(uint32_t w) {
        if (n_ >= kMaxWords) Fail("too many argument words for one call");
        w_[n_++] = w;
    }
    void Double(double d) {
        uint32_t p[2];
        std::memcpy(p, &d, 8);
        Word(p[0]);
        Word(p[1]);
    }
    void Temp(void *ref) { temps_.push_back(ref); }
    const uint32_t *data() const { return w_; }

private:
    Host &host_;
    uint32_t w_[kMaxWords] = {};
    size_t n_ = 0;
    std::vector<void *> temps_;
};

std::string Given(const Args &args) {
    std::string s = "(";
    for (size_t i = 0; i < args.values.size(); i++)
        s += (i ? ", " : "") + std::string(KindName(args.values[i].kind));
    return s + ")";
}

}  // namespace

struct Binding::Method {
    const MethodInfo *method = nullptr;
    const PropertyInfo *property = nullptr;
};

Binding::Binding(Host &host) : host_(host) { Index(); }
Binding::~Binding() = default;

void Binding::Index() {
    for (auto &plugin : host_.Plugins())
        for (const Registration &reg : plugin->registrations) {
            if (reg.kind == Registration::Global)
                globals_[LowerCase(Decl(&reg.global).name)].push_back(&reg.global);
            else if (reg.kind == Registration::Extension)
                extensions_[LowerCase(reg.cls->name)].push_back(reg.cls);
            else
                classes_[LowerCase(reg.cls->name)] = reg.cls;
        }
}

const Declaration &Binding::Decl(const MethodInfo *m) {
    auto it = decls_.find(m);
    if (it == decls_.end()) it = decls_.emplace(m, ParseDeclaration(m->declaration)).first;
    return it->second;
}

// ---- Classes ----

std::vector<const ClassInfo *> Binding::ClassChain(const Value &v) const {
    std::vector<const ClassInfo *> chain;
    if (v.kind != Kind::Object) return chain;
    for (const ClassInfo *c = host_.ClassOf(static_cast<REALobject>(v.Ptr())); c; c = c->super)
        chain.push_back(c);
    return chain;
}

const ClassInfo *Binding::HostRoot(const Value &v) const {
    auto chain = ClassChain(v);
    return !chain.empty() && chain.back()->hostClass ? chain.back() : nullptr;
}

bool Binding::IsClass(const std::string &name) const {
    return classes_.count(LowerCase(name)) || host_.FindClass(name) != nullptr;
}

bool Binding::IsA(const Value &v, const std::string &type) const {
    if (v.kind == Kind::Nil) return true;
    if (v.kind != Kind::Object) return false;
    if (SameWord(type, "object")) return true;
    for (const ClassInfo *c : ClassChain(v))
        if (SameWord(c->name, type.c_str())) return true;
    return false;
}

std::string Binding::ClassName(const Value &v) const {
    auto chain = ClassChain(v);
    if (chain.empty()) return KindName(v.kind);
    std::string n = chain.front()->name;
    static const char *const titles[] = {"FolderItem", "MemoryBlock", "Picture",
                                         "Graphics",   "Window",      "Object"};
    for (const char *t : titles)
        if (SameWord(n, t)) return t;
    return n;
}

std::vector<std::string> Binding::GlobalNames() const {
    std::vector<std::string> names;
    for (auto &g : globals_)
        for (const MethodInfo *m : g.second) names.push_back(ParseDeclaration(m->declaration).name);
    return names;
}

std::vector<std::string> Binding::ClassNames() const {
    std::vector<std::string> names;
    for (auto &c : classes_) names.push_back(c.second->name);
    return names;
}

std::vector<std::string> Binding::MemberNames(const Value &self) const {
    std::vector<std::string> names;
    auto chain = ClassChain(self);
    for (const ClassInfo *c : chain) {
        for (auto &p : c->properties) names.push_back(p.name);
        for (auto &m : c->methods) names.push_back(ParseDeclaration(m.declaration).name);
    }
    if (!chain.empty() && chain.back()->hostClass)
        for (const std::string &n : HostMemberNames(chain.back()->name)) names.push_back(n);
    if (!chain.empty()) {
        for (const char *ext : {"object", chain.back()->hostClass ? chain.back()->name.c_str() : ""}) {
            auto it = extensions_.find(LowerCase(ext));
            if (it == extensions_.end()) continue;
            for (const ClassInfo *c : it->second)
                for (auto &m : c->methods) names.push_back(ParseDeclaration(m.declaration).name);
        }
    }
    return names;
}

std::vector<Binding::Method> Binding::MembersNamed(const Value &self, const std::string &name) {
    std::vector<Method> found;
    auto chain = ClassChain(self);
    for (const ClassInfo *c : chain) {
        for (auto &p : c->properties)
            if (SameWord(p.name, name.c_str())) found.push_back({nullptr, &p});
        for (auto &m : c->methods)
            if (SameWord(Decl(&m).name, name.c_str())) found.push_back({&m, nullptr});
    }
    if (chain.empty()) return found;
    std::vector<std::string> hosts = {"object"};
    if (chain.back()->hostClass && !SameWord(chain.back()->name, "object"))
        hosts.push_back(LowerCase(chain.back()->name));
    for (const std::string &h : hosts) {
        auto it = extensions_.find(h);
        if (it == extensions_.end()) continue;
        for (const ClassInfo *c : it->second)
            for (auto &m : c->methods)
                if (SameWord(Decl(&m).name, name.c_str())) found.push_back({&m, nullptr});
    }
    return found;
}

// ---- Calls ----

namespace {

// What a value costs as an argument of that declared type; -1 when it does not fit.
int Fit(const Binding &b, const Value &v, const std::string &type) {
    if (IsScalarType(type)) return ScalarFit(v, type);
    if (v.kind == Kind::Nil) return 0;
    if (v.kind != Kind::Object) return -1;
    if (type == "object") return 1;
    return b.IsA(v, type) ? 0 : -1;
}

// A byref argument travels as the address of a slot of two words (a Double fills both).
using Slot = std::unique_ptr<uint32_t[]>;

// The words of one argument of the declared type; a slot for a byref parameter.
void Push(Host &host, Words &w, const Value &v, const std::string &type, uint32_t *slot) {
    if (type == "double" || type == "single") {
        double d = v.Number();
        if (type == "single") {
            float f = float(d);
            uint32_t bits;
            std::memcpy(&bits, &f, 4);
            return w.Word(bits);
        }
        if (!slot) return w.Double(d);
        std::memcpy(slot, &d, 8);
        return w.Word(uint32_t(uintptr_t(slot)));
    }
    uint32_t word = 0;
    if (type == "string") {
        REALstring s = host.NewString(v.s);
        if (!s) Fail("the host could not make a string");
        word = uint32_t(uintptr_t(s));
        if (!slot) w.Temp(s);  // a byref slot's string is taken back after the call
    } else if (IsScalarType(type)) {
        word = uint32_t(ToScalar(v, type).i);
    } else {
        word = uint32_t(uintptr_t(v.Ptr()));
        if (slot && v.Ptr()) host.Lock(v.Ptr());  // the slot holds a reference of its own
    }
    if (!slot) return w.Word(word);
    slot[0] = word;
    w.Word(uint32_t(uintptr_t(slot)));
}

// A reference result is the caller's: strings are read and dropped, objects kept.
Value TakeReference(Host &host, uint32_t word, const std::string &type) {
    void *ref = reinterpret_cast<void *>(uintptr_t(word));
    bool live = ref && host.IsLive(ref);
    if (type != "string") return Value::Object(live ? ref : nullptr);
    Value v = Value::String(live ? Host::Text(static_cast<REALstring>(ref)) : std::string());
    if (live) host.Release(ref);
    return v;
}

Value CallFunction(Host &host, const void *fn, const Words &w, const std::string &result) {
    if (result == "double" || result == "single") return Value::Double(CallWordsDouble(fn, w.data()));
    uint32_t r = uint32_t(CallWords(fn, w.data()));
    if (result.empty()) return Value();
    if (result == "boolean") return Value::Boolean((r & 0xFF) != 0);
    if (result == "integer") return Value::Integer(int32_t(r));
    if (result == "color") return Value::Color(r);
    return TakeReference(host, r, result);
}

// What the plug-in left in a byref slot, as a value of the parameter's type.
Value FromSlot(Host &host, const uint32_t *slot, const std::string &type) {
    if (type == "double" || type == "single") {
        double d;
        std::memcpy(&d, slot, 8);
        return Value::Double(d);
    }
    if (type == "boolean") return Value::Boolean((slot[0] & 0xFF) != 0);
    if (IsScalarType(type) && type != "string") return ToScalar(Value::Integer(int32_t(slot[0])), type);
    return TakeReference(host, slot[0], type);
}

}  // namespace

// The declaration whose parameters fit the arguments best (and, for an assignment, whose type
// fits the value); throws when none does.
const Binding::Method *Binding::Choose(const std::vector<Method> &found, const std::string &what,
                                       const Args &args, const Value *assigned) {
    const Method *best = nullptr;
    int bestCost = 1 << 30;
    bool settable = false;
    std::string declared;
    for (const Method &m : found) {
        if (!m.method) continue;
        declared += "\n    " + m.method->declaration;
        settable = settable || m.method->setter;
        if (!(assigned ? m.method->setter : m.method->function)) continue;
        const Declaration &d = Decl(m.method);
        if (d.parameters.size() != args.values.size()) continue;
        int cost = 0;
        for (size_t i = 0; i < args.values.size() && cost >= 0; i++) {
            int c = Fit(*this, args.values[i], d.parameters[i].type);
            cost = c < 0 ? -1 : cost + c;
        }
        if (assigned && cost >= 0) {
            int c = Fit(*this, *assigned, d.result);
            cost = c < 0 ? -1 : cost + c;
        }
        if (cost >= 0 && cost < bestCost) {
            best = &m;
            bestCost = cost;
        }
    }
    if (best) return best;
    if (assigned && !settable) Fail(what + " cannot be assigned; declared:" + declared);
    Fail("wrong arguments for " + what + ": given " + Given(args) +
         (assigned ? " = " + std::string(KindName(assigned->kind)) : std::string()) +
         "; declared:" + declared);
}

bool Binding::Invoke(const std::vector<Method> &found, const std::string &what, const Value *self, Args &args,
                     Result &out, const Value *assigned) {
    if (found.empty()) return false;
    // Properties take no arguments: a read or an assignment.
    for (const Method &m : found)
        if (m.property && args.values.empty()) {
            if (!assigned) return GetProperty(*self, *m.property, out);
            if (!m.property->setter) Fail(what + " is read-only");
            SetProperty(*self, *m.property, *assigned);
            return true;
        }
    const MethodInfo *m = Choose(found, what, args, assigned)->method;
    const Declaration &d = Decl(m);
    Words w(host_);
    if (self) w.Word(uint32_t(uintptr_t(self->Ptr())));
    std::vector<Slot> slots(args.values.size());
    try {
        for (size_t i = 0; i < args.values.size(); i++) {
            if (d.parameters[i].byref) slots[i].reset(new uint32_t[2]());
            Push(host_, w, args.values[i], d.parameters[i].type, slots[i].get());
        }
        if (assigned) Push(host_, w, *assigned, d.result, nullptr);
    } catch (...) {
        // An argument that cannot be passed ends the call before it is made: the references the
        // slots filled so far took are dropped (unfilled slots are zero).
        for (size_t i = 0; i < slots.size(); i++) {
            const std::string &type = d.parameters[i].type;
            bool reference = type == "string" || !IsScalarType(type);
            if (slots[i] && reference && slots[i][0])
                host_.Release(reinterpret_cast<void *>(uintptr_t(slots[i][0])));
        }
        throw;
    }
    {
        FaultPhase phase("the call of " + m->declaration + (callSite.empty() ? "" : " at " + callSite));
        out.value = CallFunction(host_, assigned ? m->setter : m->function, w, assigned ? "" : d.result);
    }
    out.has = !assigned && !d.result.empty();
    // Byref arguments: the slot's reference (the original or the library's replacement) is ours.
    args.changed.assign(args.values.size(), false);
    for (size_t i = 0; i < slots.size(); i++) {
        if (!slots[i]) continue;
        args.values[i] = FromSlot(host_, slots[i].get(), d.parameters[i].type);
        args.changed[i] = true;
    }
    return true;
}

bool Binding::CallGlobal(const std::string &name, Args &args, Result &out) {
    auto it = globals_.find(LowerCase(name));
    if (it == globals_.end()) return false;
    std::vector<Method> found;
    for (const MethodInfo *m : it->second) found.push_back({m, nullptr});
    return Invoke(found, name, nullptr, args, out);
}

bool Binding::GetMember(const Value &self, const std::string &name, Args &args, Result &out) {
    if (HostRoot(self) && HostMember(self, name, args, out)) return true;
    return Invoke(MembersNamed(self, name), ClassName(self) + "." + name, &self, args, out);
}

bool Binding::SetMember(const Value &self, const std::string &name, Args &args, const Value &v) {
    if (HostRoot(self) && SetHostMember(self, name, args, v)) return true;
    Result ignored;
    return Invoke(MembersNamed(self, name), ClassName(self) + "." + name, &self, args, ignored, &v);
}

bool Binding::GetProperty(const Value &self, const PropertyInfo &p, Result &out) {
    REALobject o = static_cast<REALobject>(self.Ptr());
    std::string t = LowerCase(p.type);
    FaultPhase phase("reading " + p.name + (callSite.empty() ? "" : " at " + callSite));
    out.has = true;
    if (t == "integer")
        out.value = Value::Integer(host_.GetInt(o, p.name));
    else if (t == "color")
        out.value = Value::Color(uint32_t(host_.GetInt(o, p.name)));
    else if (t == "boolean")
        out.value = Value::Boolean(host_.GetBool(o, p.name));
    else if (t == "double" || t == "single")
        out.value = Value::Double(host_.GetDouble(o, p.name));
    else if (t == "string") {
        REALstring s = host_.GetString(o, p.name);
        out.value = Value::String(Host::Text(s));
        host_.Release(s);
    } else {
        out.value = Value::Object(host_.GetObject(o, p.name));
    }
    return true;
}

void Binding::SetProperty(const Value &self, const PropertyInfo &p, const Value &v) {
    REALobject o = static_cast<REALobject>(self.Ptr());
    std::string t = LowerCase(p.type);
    std::string what = ClassName(self) + "." + p.name;
    if (IsScalarType(t) && ScalarFit(v, t) < 0)
        Fail("type mismatch: " + what + " is " + p.type + ", the value is " + KindName(v.kind));
    if (!IsScalarType(t) && !IsA(v, t))
        Fail("type mismatch: " + what + " is " + p.type + ", the value is " + ClassName(v));
    FaultPhase phase("setting " + p.name + (callSite.empty() ? "" : " at " + callSite));
    if (t == "integer" || t == "color")
        host_.SetInt(o, p.name, ToScalar(v, t).i);
    else if (t == "boolean")
        host_.SetBool(o, p.name, v.i != 0);
    else if (t == "double" || t == "single")
        host_.SetDouble(o, p.name, v.Number());
    else if (t == "string") {
        REALstring s = host_.NewString(v.s);
        host_.SetString(o, p.name, s);
        host_.Release(s);
    } else {
        host_.SetObject(o, p.name, static_cast<REALobject>(v.Ptr()));
    }
}

Value Binding::New(const std::string &className, Args &args) {
    std::string lower = LowerCase(className);
    if (lower == "memoryblock" || lower == "picture" || lower == "folderitem") {
        Result r;
        std::string builtin = lower == "memoryblock" ? "NewMemoryBlock"
                              : lower == "picture"   ? "NewPicture"
                                                     : "GetFolderItem";
        CallBuiltin(builtin, args, r);
        return std::move(r.value);
    }
    auto it = classes_.find(lower);
    if (it == classes_.end()) Fail("unknown class " + className);
    const ClassInfo *cls = it->second;
    Value v;
    {
        FaultPhase phase("the constructor of " + cls->name + (callSite.empty() ? "" : " at " + callSite));
        v = Value::Object(host_.NewInstance(cls->name));
    }
    if (v.kind == Kind::Nil) Fail("the host could not make a " + cls->name);
    std::vector<Method> constructors;
    for (auto &m : cls->methods) {
        const std::string &n = Decl(&m).name;
        if (SameWord(n, cls->name.c_str()) || SameWord(n, "constructor"))
            constructors.push_back({&m, nullptr});
    }
    if (constructors.empty() && !args.values.empty()) Fail(cls->name + " takes no constructor arguments");
    // Without arguments the constructor without parameters runs, if the class declares one.
    bool run = !args.values.empty();
    for (const Method &c : constructors) run = run || Decl(c.method).parameters.empty();
    if (run) {
        Result ignored;
        Invoke(constructors, "New " + cls->name, &v, args, ignored);
    }
    return v;
}

}  // namespace zrk::script
