// Calls into the plug-ins as the host makes them: the overload chosen by its parameters, the
// arguments laid out as words by the declaration (a String as the very record the value holds),
// the result and the byref slots taken back, properties read and set, instances made.
#include "library/binding.h"
#include "library/trace.h"

#include "call.h"
#include "fault.h"
#include "host.h"
#include "library/itempaths.h"

#include <cstring>

namespace zrk::script {

namespace {

[[noreturn]] void Fail(Position at, const std::string &what) { throw ScriptError{at, what}; }

std::string Given(ArgList args) {
    std::string s = "(";
    for (size_t i = 0; i < args.n; i++) s += (i ? ", " : "") + std::string(KindName(args.v[i]->kind));
    return s + ")";
}

uint32_t FloatBits(double d) {
    float f = float(d);
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    return bits;
}

// The value as the one word a non-Double parameter of that type takes.
uint32_t WordOf(const Value &v, Base type, Position at) {
    switch (type) {
        case Base::Integer: return uint32_t(v.kind == Kind::Integer ? v.i : ToScalar(v, Base::Integer, at).i);
        case Base::Single: return FloatBits(v.Number());
        case Base::Boolean: return v.i != 0 ? 1u : 0u;
        case Base::Color: return uint32_t(v.i);
        default: return uint32_t(uintptr_t(v.Ptr()));  // String, Object: the reference, borrowed
    }
}

// The argument's words at `w`: two for a Double, one for the rest; a byref argument travels as
// the address of a slot of two words (a Double fills both), which holds a reference of its own
// when the argument is one.
void Put(Host &host, uint32_t *w, const Value &v, Base type, uint32_t *slot, Position at) {
    if (!slot && type == Base::Double) {
        double d = v.Number();
        std::memcpy(w, &d, 8);
    } else if (!slot) {
        w[0] = WordOf(v, type, at);
        if (type == Base::String && w[0]) host.Expose(reinterpret_cast<void *>(uintptr_t(w[0])));
    } else if (type == Base::Double) {
        double d = v.Number();
        std::memcpy(slot, &d, 8);
        w[0] = uint32_t(uintptr_t(slot));
    } else {
        slot[0] = WordOf(v, type, at);
        if ((type == Base::String || type == Base::Object) && slot[0]) {
            host.Lock(reinterpret_cast<void *>(uintptr_t(slot[0])));
            host.Expose(reinterpret_cast<void *>(uintptr_t(slot[0])));
        }
        w[0] = uint32_t(uintptr_t(slot));
    }
}

bool IsReference(Base b) { return b == Base::String || b == Base::Object; }

}  // namespace

// ---- Choosing ----

const Signature *Binding::Best(const std::vector<const Signature *> &found, ArgList args,
                               const Value *assigned) const {
    const Signature *best = nullptr;
    int bestCost = 1 << 30;
    for (const Signature *s : found) {
        if (!(assigned ? s->method->setter : s->method->function) || s->params.size() != args.n) continue;
        int cost = 0;
        for (size_t i = 0; i < args.n && cost >= 0; i++) {
            int c = Fit(*args.v[i], s->params[i].type);
            cost = c < 0 ? -1 : cost + c;
        }
        int c = assigned && cost >= 0 ? Fit(*assigned, s->result) : 0;
        cost = c < 0 ? -1 : cost + c;
        if (cost >= 0 && cost < bestCost) {
            best = s;
            bestCost = cost;
        }
    }
    return best;
}

void Binding::NoneFits(const std::vector<const Signature *> &found, const std::string &what, ArgList args,
                       const Value *assigned, Position at) const {
    bool settable = false;
    std::string declared;
    for (const Signature *s : found) {
        declared += "\n    " + s->method->declaration;
        settable = settable || s->method->setter;
    }
    if (assigned && !settable) Fail(at, what + " cannot be assigned; declared:" + declared);
    Fail(at, "wrong arguments for " + what + ": given " + Given(args) +
                 (assigned ? " = " + std::string(KindName(assigned->kind)) : std::string()) +
                 "; declared:" + declared);
}

const Signature *Binding::Choose(const std::vector<const Signature *> &found, const std::string &what,
                                 ArgList args, const Value *assigned, Position at) const {
    if (const Signature *best = Best(found, args, assigned)) return best;
    NoneFits(found, what, args, assigned, at);
}

// ---- Results ----

Value Binding::Adopt(void *ref, Base base) const {
    if (base == Base::String) {
        if (host_.IsString(ref)) return Value::String(ref);  // kept as returned, with its encoding
        if (host_.IsLive(ref)) host_.Release(ref);           // an object where a string was declared
        return Value::String(nullptr);
    }
    if (const ClassInfo *cls = host_.ClassOf(static_cast<REALobject>(ref))) return Value::Object(ref, cls);
    // A string where an object was declared is still a reference that must be dropped.
    return host_.IsLive(ref) ? Value::Object(ref, nullptr) : Value();
}

namespace {

// `member` names the declaration when what it handed over is not what it declared.
Value Returned(const Binding &b, const void *fn, const uint32_t *w, const TypeTag &result,
               const std::string &member) {
    if (result.base == Base::Double || result.base == Base::Single)
        return Value::Double(CallWordsDouble(fn, w));
    uint32_t r = uint32_t(CallWords(fn, w));
    switch (result.base) {
        case Base::None: return Value();
        case Base::Boolean: return Value::Boolean((r & 0xFF) != 0);
        case Base::Integer: return Value::Integer(int32_t(r));
        case Base::Color: return Value::Color(r);
        default: {
            void *ref = reinterpret_cast<void *>(uintptr_t(r));
            return b.Adopt(b.host().Handed(ref, result.base == Base::String, member, "the result"),
                           result.base);
        }
    }
}

// What the plug-in left in a byref slot, as a value of the parameter's type: the slot's
// reference (the original or the plug-in's replacement) is the caller's.
Value FromSlot(const Binding &b, const uint32_t *slot, Base type, const std::string &member) {
    switch (type) {
        case Base::Double: {
            double d;
            std::memcpy(&d, slot, 8);
            return Value::Double(d);
        }
        case Base::Single: {
            float f;
            std::memcpy(&f, slot, 4);
            return Value::Double(f);
        }
        case Base::Boolean: return Value::Boolean((slot[0] & 0xFF) != 0);
        case Base::Integer: return Value::Integer(int32_t(slot[0]));
        case Base::Color: return Value::Color(slot[0]);
        default: {
            void *ref = reinterpret_cast<void *>(uintptr_t(slot[0]));
            return b.Adopt(b.host().Handed(ref, type == Base::String, member, "a byref argument"), type);
        }
    }
}

// The arguments of a call as a script writes them, the assigned value last: "7, "ab"".
std::string TracedArguments(const Binding &b, ArgList args, const Value *assigned) {
    std::string text;
    for (size_t i = 0; i < args.n; i++) text += (i ? ", " : "") + ScriptText(b, *args.v[i]);
    if (assigned) text += (args.n ? ", " : "") + ScriptText(b, *assigned);
    return text;
}

}  // namespace

// ---- Calls ----

Value Binding::Call(const Signature &s, const Value *self, ArgList args, const Value *assigned,
                    ByrefResults *back, const KeptText &running, Position at) {
    // Where each argument's words go was read with the declaration.
    uint32_t w[kMaxWords] = {};
    size_t first = self ? 1 : 0, value = assigned ? s.result.base == Base::Double ? 2 : 1 : 0;
    if (first + s.words + value > kMaxWords) Fail(at, "too many argument words for one call");
    if (self) w[0] = uint32_t(uintptr_t(self->Ptr()));
    uint32_t slots[kMaxArgs][2];
    size_t pushed = 0;
    try {
        for (; pushed < args.n; pushed++) {
            const Param &p = s.params[pushed];
            uint32_t *slot = p.byref ? slots[pushed] : nullptr;
            if (slot) slot[0] = slot[1] = 0;
            Put(host_, w + first + p.word, *args.v[pushed], p.type.base, slot, at);
        }
        if (assigned) Put(host_, w + first + s.words, *assigned, s.result.base, nullptr, at);
    } catch (...) {
        // An argument that cannot be passed ends the call before it is made: the references the
        // slots took so far are dropped (the failing one's slot is still zero).
        for (size_t i = 0; i < args.n && i <= pushed; i++)
            if (s.params[i].byref && IsReference(s.params[i].type.base) && slots[i][0])
                host_.Release(reinterpret_cast<void *>(uintptr_t(slots[i][0])));
        throw;
    }
    if (trace) return Traced(s, self, args, assigned, back, running, at, w, slots);
    Value result;
    {
        NowRunning inCall(running);
        result = Returned(*this, assigned ? s.method->setter : s.method->function, w,
                          assigned ? TypeTag() : s.result, s.method->declaration);
    }
    if (s.byref) TakeBack(s, args, back, slots);
    CheckRecords(at);
    return result;
}

Value Binding::CallLaidOut(const Signature &s, const uint32_t *w, const KeptText &running, Position at) {
    Value result;
    {
        NowRunning inCall(running);
        result = Returned(*this, s.method->function, w, s.result, s.method->declaration);
    }
    CheckRecords(at);
    return result;
}

// The call as Call makes it, told to the trace: the arguments as written before, the result after.
Value Binding::Traced(const Signature &s, const Value *self, ArgList args, const Value *assigned,
                      ByrefResults *back, const KeptText &running, Position at, const uint32_t *w,
                      uint32_t (*slots)[2]) {
    Value result;
    std::string traced = TracedArguments(*this, args, assigned);
    trace->Begin();
    {
        NowRunning inCall(running);
        result = Returned(*this, assigned ? s.method->setter : s.method->function, w,
                          assigned ? TypeTag() : s.result, s.method->declaration);
    }
    trace->End(at, (self ? ClassName(*self) + "." : "") + s.method->declaration + (assigned ? " =" : ""),
               traced, assigned || s.result.base == Base::None ? "nothing" : ScriptText(*this, result),
               result.Ptr());
    if (s.byref) TakeBack(s, args, back, slots);
    CheckRecords(at);
    return result;
}

// What the byref slots hold after the call, each the caller's: into `back` when given, else dropped.
void Binding::TakeBack(const Signature &s, ArgList args, ByrefResults *back, uint32_t (*slots)[2]) const {
    for (size_t i = 0; i < args.n; i++)
        if (s.params[i].byref) {
            Value v = FromSlot(*this, slots[i], s.params[i].type.base, s.method->declaration);
            if (back) back->values[i] = std::move(v);
            if (back) back->changed |= 1u << i;
        }
}

void Binding::CheckRecords(Position at) {
    if (host_.brokenRecords.empty()) return;
    Host::BrokenRecord first = host_.brokenRecords.front();
    host_.brokenRecords.clear();  // reported here, not again at the end
    Fail(at, first.call + " overwrote a host record: " + first.what + " (the host put them back)");
}

// ---- Properties ----

namespace {

Value ReadProperty(Binding &b, REALobject o, const PropertyInfo &p, Base base) {
    Host &host = b.host();
    switch (base) {
        case Base::Integer: return Value::Integer(host.GetInt(o, p));
        case Base::Color: return Value::Color(uint32_t(host.GetInt(o, p)));
        case Base::Boolean: return Value::Boolean(host.GetBool(o, p));
        case Base::Double:
        case Base::Single: return Value::Double(host.GetDouble(o, p));
        case Base::String: return b.Adopt(host.GetString(o, p), Base::String);
        default: return b.Adopt(host.GetObject(o, p), Base::Object);
    }
}

}  // namespace

Value Binding::GetProperty(const Value &self, const PropertyInfo &p, const TypeTag &t,
                           const KeptText &running, Position at) {
    Value v;
    {
        NowRunning reading(running);
        v = ReadProperty(*this, static_cast<REALobject>(self.Ptr()), p, t.base);
    }
    CheckRecords(at);
    return v;
}

namespace {

void WriteProperty(Host &host, REALobject o, const PropertyInfo &p, Base base, const Value &v, Position at) {
    switch (base) {
        case Base::Integer:
        case Base::Color: return host.SetInt(o, p, ToScalar(v, base, at).i);
        case Base::Boolean: return host.SetBool(o, p, v.i != 0);
        case Base::Double:
        case Base::Single: return host.SetDouble(o, p, v.Number());
        case Base::String: return host.SetString(o, p, static_cast<REALstring>(v.Ptr()));
        default: return host.SetObject(o, p, static_cast<REALobject>(v.Ptr()));
    }
}

}  // namespace

void Binding::SetProperty(const Value &self, const PropertyInfo &p, const TypeTag &t, const Value &v,
                          const KeptText &running, Position at) {
    REALobject o = static_cast<REALobject>(self.Ptr());
    if (Fit(v, t) < 0)
        Fail(at, "type mismatch: " + ClassName(self) + "." + p.name + " is " + p.type + ", the value is " +
                     (t.IsScalar() ? std::string(KindName(v.kind)) : ClassName(v)));
    {
        NowRunning setting(running);
        WriteProperty(host_, o, p, t.base, v, at);
    }
    CheckRecords(at);
}

// ---- Instances ----

Value Binding::New(const ClassInfo *cls, ArgList args, const std::string &callSite, Position at) {
    Value v;
    if (trace) trace->Begin();
    {
        NowRunning running("the constructor of " + cls->name + " at " + callSite);
        v = Adopt(host_.NewInstance(cls), Base::Object);
    }
    if (trace) trace->End(at, "New " + cls->name, "", ScriptText(*this, v), v.Ptr());
    CheckRecords(at);
    if (v.kind == Kind::Nil) Fail(at, "the host could not make a " + cls->name);
    const std::vector<const Signature *> &constructors = Constructors(cls);
    if (constructors.empty() && args.n) Fail(at, cls->name + " takes no constructor arguments");
    // Without arguments the constructor without parameters runs, if the class declares one.
    bool run = args.n > 0;
    for (const Signature *c : constructors) run = run || c->params.empty();
    if (!run) return v;
    const Signature *chosen = Choose(constructors, "New " + cls->name, args, nullptr, at);
    Call(*chosen, &v, args, nullptr, nullptr,
         "the call of " + chosen->method->declaration + " at " + callSite, at);
    return v;
}

namespace {

// The system's full form of a path; "" where there is none.
std::wstring FullForm(const std::wstring &path) {
    wchar_t full[MAX_PATH * 2];
    DWORD n = GetFullPathNameW(path.c_str(), MAX_PATH * 2, full, nullptr);
    return n && n < MAX_PATH * 2 ? std::wstring(full, n) : std::wstring();
}
// Its short form, which names a file by ASCII alone where the system keeps one; "" where there is none.
std::wstring ShortForm(const std::wstring &path) {
    wchar_t brief[MAX_PATH * 2];
    DWORD n = GetShortPathNameW(path.c_str(), brief, MAX_PATH * 2);
    return n && n < MAX_PATH * 2 ? std::wstring(brief, n) : std::wstring();
}

}  // namespace

// The full form where the path encoding holds it, else its short form (a folder of a name the
// encoding cannot hold); the path as given where it names no file: a path that holds a NUL keeps
// every byte, so that a plug-in receives it whole and refuses it by its own rule.
Value Binding::FolderItem(const std::string &path) const {
    std::string p = path;
    std::wstring wide;
    if (WidePath(host_, path, wide)) {
        std::wstring full = FullForm(wide);
        std::wstring brief = full.empty() || HostPath(host_, full, p) ? std::wstring() : ShortForm(full);
        if (!brief.empty()) HostPath(host_, brief, p);
        while (p.size() > 3 && (p.back() == '\\' || p.back() == '/')) p.pop_back();
    }
    return Adopt(host_.NewFolderItem(p), Base::Object);
}

Value Binding::FolderItem(const std::string &text, uint32_t encoding, const std::string &what,
                          Position at) const {
    std::string path;
    if (!PathFromText(host_, text, encoding, path)) Fail(at, Unwritable(what, text));
    return FolderItem(path);
}

}  // namespace zrk::script
