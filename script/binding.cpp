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

std::string Lower(const std::string &s) { return LowerWord(s); }

// One word per 32-bit value, two for a Double; what the call made for itself is released after.
class Words {
public:
    explicit Words(Host &host) : host_(host) {}
    ~Words() {
        for (void *s : temps_) host_.Release(s);
    }
    void Word(uint32_t w) {
        if (n_ >= 24) Fail("too many argument words for one call");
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
    uint32_t w_[24] = {};
    size_t n_ = 0;
    std::vector<void *> temps_;
};

std::string Given(const Args &args) {
    std::string s = "(";
    for (size_t i = 0; i < args.values.size(); i++) s += (i ? ", " : "") + std::string(KindName(args.values[i].kind));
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
                globals_[Lower(Decl(&reg.global).name)].push_back(&reg.global);
            else if (reg.kind == Registration::Extension)
                extensions_[Lower(reg.cls->name)].push_back(reg.cls);
            else
                classes_[Lower(reg.cls->name)] = reg.cls;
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
    for (const ClassInfo *c = host_.ClassOf(static_cast<REALobject>(v.Ptr())); c; c = c->super) chain.push_back(c);
    return chain;
}

const ClassInfo *Binding::HostRoot(const Value &v) const {
    auto chain = ClassChain(v);
    return !chain.empty() && chain.back()->hostClass ? chain.back() : nullptr;
}

bool Binding::IsClass(const std::string &name) const {
    return classes_.count(Lower(name)) || host_.FindClass(name) != nullptr;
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
    static const char *const titles[] = {"FolderItem", "MemoryBlock", "Picture", "Graphics", "Window", "Object"};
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
    if (!chain.empty()) {
        for (const char *ext : {"object", chain.back()->hostClass ? chain.back()->name.c_str() : ""}) {
            auto it = extensions_.find(Lower(ext));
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
    if (chain.back()->hostClass && !SameWord(chain.back()->name, "object")) hosts.push_back(Lower(chain.back()->name));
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
const Binding::Method *Binding::Choose(const std::vector<Method> &found, const std::string &what, const Args &args,
                                       const Value *assigned) {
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
         (assigned ? " = " + std::string(KindName(assigned->kind)) : std::string()) + "; declared:" + declared);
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
    for (size_t i = 0; i < args.values.size(); i++) {
        if (d.parameters[i].byref) slots[i].reset(new uint32_t[2]());
        Push(host_, w, args.values[i], d.parameters[i].type, slots[i].get());
    }
    if (assigned) Push(host_, w, *assigned, d.result, nullptr);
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
    auto it = globals_.find(Lower(name));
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
    std::string t = Lower(p.type);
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
    std::string t = Lower(p.type);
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
    std::string lower = Lower(className);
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
        if (SameWord(n, cls->name.c_str()) || SameWord(n, "constructor")) constructors.push_back({&m, nullptr});
    }
    if (constructors.empty() && !args.values.empty()) Fail(cls->name + " takes no constructor arguments");
    if (!constructors.empty() && !args.values.empty()) {
        Result ignored;
        Invoke(constructors, "New " + cls->name, &v, args, ignored);
    }
    return v;
}

// ---- The host's own classes ----

Value Binding::FolderItem(const std::string &path) {
    char full[MAX_PATH * 2];
    DWORD n = GetFullPathNameA(path.c_str(), sizeof full, full, nullptr);
    std::string p = n && n < sizeof full ? std::string(full, n) : path;
    while (p.size() > 3 && (p.back() == '\\' || p.back() == '/')) p.pop_back();
    return Value::Object(host_.NewFolderItem(p));
}

bool Binding::SpecialFolder(const std::string &name, Result &out) {
    if (!SameWord(name, "temporary")) return false;
    char temp[MAX_PATH + 1];
    DWORD n = GetTempPathA(sizeof temp, temp);
    out.value = FolderItem(n ? std::string(temp, n) : std::string("."));
    out.has = true;
    return true;
}

bool Binding::CallBuiltin(const std::string &name, Args &args, Result &out) {
    auto &a = args.values;
    auto need = [&](size_t lo, size_t hi) {
        if (a.size() < lo || a.size() > hi)
            Fail(name + " takes " + std::to_string(lo) + (hi > lo ? " to " + std::to_string(hi) : "") +
                 " argument(s), given " + std::to_string(a.size()));
    };
    auto integer = [&](size_t i) { return ToScalar(a[i], "integer").i; };
    out.has = true;
    if (SameWord(name, "getfolderitem")) {
        need(1, 2);
        out.value = FolderItem(ToScalar(a[0], "string").s);
    } else if (SameWord(name, "selectfolder") || SameWord(name, "getopenfolderitem") ||
               SameWord(name, "getsavefolderitem")) {
        need(0, 2);
        // Dialogs never block here: they answer the folder the runner was given.
        out.value = FolderItem(selectPath.empty() ? std::string(".") : selectPath);
    } else if (SameWord(name, "newmemoryblock")) {
        need(1, 1);
        int n = integer(0);
        out.value = n < 0 ? Value() : Value::Object(host_.NewMemoryBlock(n));
    } else if (SameWord(name, "newpicture")) {
        need(3, 3);
        int w = integer(0), h = integer(1);
        if (w <= 0 || h <= 0 || w > 16384 || h > 16384)
            Fail("NewPicture: a picture is 1 to 16384 pixels wide and high");
        out.value = Value::Object(host_.NewPicture(w, h));
    } else {
        out.has = false;
        return false;
    }
    return true;
}

bool Binding::HostMember(const Value &self, const std::string &name, Args &args, Result &out) {
    std::string root = Lower(HostRoot(self)->name);
    void *o = self.Ptr();
    auto &a = args.values;
    auto integer = [&](size_t i) { return ToScalar(a[i], "integer").i; };
    auto need = [&](size_t n) {
        if (a.size() != n) Fail(ClassName(self) + "." + name + " takes " + std::to_string(n) + " argument(s)");
    };
    out.has = true;
    if (root == "memoryblock") {
        int size = host_.BlockSize(static_cast<REALmemoryBlock>(o));
        char *data = static_cast<char *>(host_.BlockData(static_cast<REALmemoryBlock>(o)));
        auto span = [&](int offset, int length) {
            if (offset < 0 || length < 0 || !data || (size >= 0 && (offset > size || length > size - offset)))
                Fail("MemoryBlock." + name + ": bytes " + std::to_string(offset) + " to " +
                     std::to_string(offset + length) + " are outside the block of " + std::to_string(size));
            return data + offset;
        };
        if (SameWord(name, "size")) {
            need(0);
            out.value = Value::Integer(size);
        } else if (SameWord(name, "byte")) {
            need(1);
            out.value = Value::Integer((unsigned char)*span(integer(0), 1));
        } else if (SameWord(name, "short") || SameWord(name, "long")) {
            need(1);
            int bytes = SameWord(name, "long") ? 4 : 2;
            int32_t v = 0;
            std::memcpy(&v, span(integer(0), bytes), size_t(bytes));
            out.value = Value::Integer(bytes == 2 ? int16_t(v) : v);
        } else if (SameWord(name, "stringvalue")) {
            need(2);
            int length = integer(1);
            out.value = Value::String(std::string(span(integer(0), length), size_t(length)));
        } else if (SameWord(name, "littleendian")) {
            need(0);
            out.value = Value::Boolean(true);
        } else {
            out.has = false;
            return false;
        }
        return true;
    }
    if (root == "folderitem") {
        std::string path = host_.PathOf(static_cast<REALfolderItem>(o));
        DWORD attributes = GetFileAttributesA(path.c_str());
        if (SameWord(name, "absolutepath") || SameWord(name, "shellpath") || SameWord(name, "nativepath")) {
            out.value = Value::String(path);
        } else if (SameWord(name, "name")) {
            out.value = Value::String(path.substr(path.find_last_of("\\/") + 1));
        } else if (SameWord(name, "exists")) {
            out.value = Value::Boolean(attributes != INVALID_FILE_ATTRIBUTES);
        } else if (SameWord(name, "directory")) {
            out.value =
                Value::Boolean(attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY));
        } else if (SameWord(name, "child")) {
            need(1);
            out.value = FolderItem(path + "\\" + ToScalar(a[0], "string").s);
        } else if (SameWord(name, "parent")) {
            size_t slash = path.find_last_of("\\/");
            out.value =
                slash == std::string::npos || path.size() <= 3 ? Value() : FolderItem(path.substr(0, slash + 1));
        } else if (SameWord(name, "delete")) {
            need(0);
            bool gone = (attributes & FILE_ATTRIBUTE_DIRECTORY) && attributes != INVALID_FILE_ATTRIBUTES
                            ? RemoveDirectoryA(path.c_str())
                            : DeleteFileA(path.c_str());
            (void)gone;
            out.has = false;
        } else if (SameWord(name, "createasfolder")) {
            need(0);
            CreateDirectoryA(path.c_str(), nullptr);
            out.has = false;
        } else {
            out.has = false;
            return false;
        }
        return true;
    }
    if (root == "picture") {
        int w = 0, h = 0;
        host_.PixelBits(static_cast<REALpicture>(o), &w, &h);
        if (SameWord(name, "graphics"))
            out.value = Value::Object(host_.GraphicsOf(static_cast<REALpicture>(o)));
        else if (SameWord(name, "width"))
            out.value = Value::Integer(w);
        else if (SameWord(name, "height"))
            out.value = Value::Integer(h);
        else {
            out.has = false;
            return false;
        }
        return true;
    }
    if (root == "graphics") {
        HDC dc = host_.DCOf(static_cast<REALgraphics>(o));
        if (SameWord(name, "pixel")) {
            need(2);
            COLORREF c = GetPixel(dc, integer(0), integer(1));
            out.value = Value::Color(c == CLR_INVALID ? 0 : (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c));
        } else if (SameWord(name, "drawpicture")) {
            need(3);
            if (a[0].kind == Kind::Nil) Fail("Graphics.DrawPicture: the picture is Nil");
            if (!IsA(a[0], "picture")) Fail("Graphics.DrawPicture: expected a Picture");
            int w = 0, h = 0;
            host_.PixelBits(static_cast<REALpicture>(a[0].Ptr()), &w, &h);
            REALgraphics source = host_.GraphicsOf(static_cast<REALpicture>(a[0].Ptr()));
            BitBlt(dc, integer(1), integer(2), w, h, host_.DCOf(source), 0, 0, SRCCOPY);
            host_.Release(source);
            out.has = false;
        } else {
            out.has = false;
            return false;
        }
        return true;
    }
    out.has = false;
    return false;
}

bool Binding::SetHostMember(const Value &self, const std::string &name, Args &args, const Value &v) {
    if (!SameWord(HostRoot(self)->name, "memoryblock")) return false;
    int bytes = SameWord(name, "byte") ? 1 : SameWord(name, "short") ? 2 : SameWord(name, "long") ? 4 : 0;
    bool text = SameWord(name, "stringvalue");
    if (!bytes && !text) return false;
    REALmemoryBlock b = static_cast<REALmemoryBlock>(self.Ptr());
    int size = host_.BlockSize(b);
    char *data = static_cast<char *>(host_.BlockData(b));
    if (args.values.size() != (text ? 2u : 1u))
        Fail("MemoryBlock." + name + " takes " + (text ? "2" : "1") + " argument(s)");
    int offset = ToScalar(args.values[0], "integer").i;
    std::string s = text ? ToScalar(v, "string").s : std::string();
    int length = text ? ToScalar(args.values[1], "integer").i : bytes;
    if (text && size_t(length) != s.size()) length = int(std::min<size_t>(size_t(std::max(length, 0)), s.size()));
    if (offset < 0 || length < 0 || !data || (size >= 0 && (offset > size || length > size - offset)))
        Fail("MemoryBlock." + name + ": bytes " + std::to_string(offset) + " to " + std::to_string(offset + length) +
             " are outside the block of " + std::to_string(size));
    if (text) {
        std::memcpy(data + offset, s.data(), size_t(length));
    } else {
        int32_t n = ToScalar(v, "integer").i;
        std::memcpy(data + offset, &n, size_t(bytes));
    }
    return true;
}

}  // namespace zrk::script
