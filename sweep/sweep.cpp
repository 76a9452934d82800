// The declaration-driven sweep over one plug-in: what is callable, the calls and their checks.
#include "sweep.h"
#include "words.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <limits>

namespace zrk {
namespace {

std::string gCurrentCall;

LONG CALLBACK ReportFault(EXCEPTION_POINTERS *info) {
    DWORD code = info->ExceptionRecord->ExceptionCode;
    if (code == EXCEPTION_ACCESS_VIOLATION || code == EXCEPTION_STACK_OVERFLOW ||
        code == EXCEPTION_INT_DIVIDE_BY_ZERO || code == EXCEPTION_ILLEGAL_INSTRUCTION ||
        code == EXCEPTION_ARRAY_BOUNDS_EXCEEDED || code == EXCEPTION_PRIV_INSTRUCTION) {
        std::fprintf(stderr, "\nFAULT 0x%08lx at %p during: %s\n", (unsigned long)code,
                     info->ExceptionRecord->ExceptionAddress, gCurrentCall.c_str());
        std::fflush(stderr);
    }
    return EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

// ---- What is callable ----

namespace {

Callable GlobalCallable(const MethodInfo &m) {
    Declaration d = ParseDeclaration(m.declaration);
    Callable c;
    c.label = m.declaration;
    c.declaration = m.declaration;
    c.name = DeclaredName(m.declaration);
    c.fn = m.function;
    c.parameters = d.parameters;
    c.result = d.result;
    return c;
}

void AddMethods(const ClassInfo *cls, Callable::Receiver kind, std::vector<Callable> &out) {
    for (const MethodInfo &m : cls->methods) {
        Declaration d = ParseDeclaration(m.declaration);
        Callable c;
        c.receiver = kind;
        c.receiverClass = cls->name;
        c.declaration = m.declaration;
        c.name = DeclaredName(m.declaration);
        c.parameters = d.parameters;
        if (m.function) {
            c.label = cls->name + "." + m.declaration;
            c.fn = m.function;
            c.result = d.result;
            out.push_back(c);
        }
        if (m.setter) {  // computed property setter: the declared parameters, then the value
            c.label = cls->name + "." + m.declaration + " (set)";
            c.fn = m.setter;
            c.form = Callable::Assign;
            c.parameters.push_back(Parameter{"value", d.result, false});
            c.result = "";
            out.push_back(c);
        }
    }
}

// Properties with accessor functions of their own (the standard accessor is the host's).
void AddProperties(const ClassInfo *cls, Callable::Receiver kind, std::vector<Callable> &out) {
    for (const PropertyInfo &p : cls->properties) {
        Callable c;
        c.receiver = kind;
        c.receiverClass = cls->name;
        c.declaration = p.name + " as " + p.type;
        c.name = p.name;
        std::string type = LowerCase(p.type);
        if (p.getter && p.getter != kStandardAccessor) {
            c.label = cls->name + "." + p.name + " (get)";
            c.fn = p.getter;
            c.form = Callable::Read;
            c.result = type;
            out.push_back(c);
        }
        if (p.setter && p.setter != kStandardAccessor) {
            c.label = cls->name + "." + p.name + " (set)";
            c.fn = p.setter;
            c.form = Callable::Assign;
            c.propertySetter = true;
            c.parameters = {Parameter{"value", type, false}};
            c.result = "";
            out.push_back(c);
        }
    }
}

std::vector<Callable> CallablesOf(const Plugin &plugin) {
    std::vector<Callable> out;
    for (const Registration &r : plugin.registrations) {
        if (r.kind == Registration::Global) {
            out.push_back(GlobalCallable(r.global));
            continue;
        }
        Callable::Receiver kind = r.kind == Registration::Class ? Callable::Instance : Callable::Extension;
        AddMethods(r.cls, kind, out);
        AddProperties(r.cls, kind, out);
    }
    return out;
}

const void *AsReference(uint64_t result) {
    return reinterpret_cast<const void *>(uintptr_t(uint32_t(result)));
}

// While a call is made ready, the entry to fail counts its calls down from here: what is left
// tells how many the receiver and the arguments made.
constexpr int kCounting = 1 << 30;

}  // namespace

void InstallFaultReporter() {
    static bool installed = false;
    if (!installed) AddVectoredExceptionHandler(1, ReportFault);
    installed = true;
}
void SetCurrentCall(const std::string &description) {
    gCurrentCall = description;
    static const bool trace = getenv("ZRK_SWEEP_TRACE") != nullptr;
    if (trace) std::fprintf(stderr, "%s\n", description.c_str());
}

Sweep::Sweep(Host &host, Plugin *plugin, const std::string &folder)
    : host_(host), plugin_(plugin), folder_(folder), callables_(CallablesOf(*plugin)), outside_(65536, 0x5A) {
    InstallFaultReporter();
    for (Callable &c : callables_)
        for (const Parameter &p : c.parameters) c.typeNames.push_back(TypeName(p.type));
    NoteOverloads();
    CreateDirectoryA(folder_.c_str(), nullptr);
    CreateDirectoryA((folder_ + "\\folder").c_str(), nullptr);
    for (const char *name : {"\\file.txt", "\\folder\\inner.txt", "\\locked.txt"}) {
        HANDLE h =
            CreateFileA((folder_ + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD n;
        WriteFile(h, "0123456789abcdef0123456789abcdef", 32, &n, nullptr);
        CloseHandle(h);
    }
    locked_ = CreateFileA((folder_ + "\\locked.txt").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                          OPEN_EXISTING, 0, nullptr);
}

// The host's own types in their usual spelling, a plug-in's class as registered.
std::string Sweep::TypeName(const std::string &type) const {
    static const char *const kNames[] = {"Integer",    "Double",  "Single",   "Boolean",
                                         "Color",      "String",  "Object",   "MemoryBlock",
                                         "FolderItem", "Picture", "Graphics", "Variant"};
    for (const char *name : kNames)
        if (LowerCase(name) == type) return name;
    if (type.empty()) return "Integer";
    const ClassInfo *cls = host_.FindClass(type);
    return cls ? cls->name : type;
}

// Overloads share their receiver, form, name (in any case) and parameter count; at each parameter,
// the reference types (String aside) that earlier overloads declared there: the first, and
// whether another came after it. One pass, each member looked up once.
void Sweep::NoteOverloads() {
    struct Seen {
        std::string first;
        bool several = false;
    };
    std::map<std::string, std::vector<Seen>> earlier;
    for (Callable &c : callables_) {
        c.nilGoesElsewhere.assign(c.parameters.size(), false);
        std::string key = std::to_string(int(c.receiver)) + "|" + std::to_string(int(c.form)) + "|" +
                          std::to_string(c.parameters.size()) + "|" + c.receiverClass + "|" +
                          LowerCase(c.name);
        std::vector<Seen> &seen = earlier[key];
        seen.resize(c.parameters.size());
        for (size_t i = 0; i < c.parameters.size(); i++) {
            const std::string &a = c.parameters[i].type;
            if (!IsReference(a) || a == "string") continue;
            Seen &at = seen[i];
            c.nilGoesElsewhere[i] = at.several || (!at.first.empty() && at.first != a);
            if (at.first.empty())
                at.first = a;
            else if (at.first != a)
                at.several = true;
        }
    }
}

Sweep::~Sweep() {
    ReleaseOwned();
    if (locked_ != INVALID_HANDLE_VALUE) CloseHandle(locked_);
}

std::vector<Arg> Sweep::HostileValues(const std::string &type) {
    ReleaseOwned();
    std::vector<Arg> made;
    for (const Maker &m : Hostile(type)) made.push_back(m());
    return made;
}

void Sweep::Problem(const std::string &kind, const std::string &what) {
    found_.push_back(Finding{kind, what});
    if (stats_.problems.size() < 50) stats_.problems.push_back(what + "  [during " + gCurrentCall + "]");
}

Arg Sweep::Ref(const std::string &label, const void *ref, const std::string &script,
               const std::string &inexact) {
    Hold(ref);
    return Arg{label, {uint32_t(uintptr_t(ref))}, script, "", inexact};
}

// ---- Factories ----

// Finds, for each class of the library, a function that hands out an instance.
void Sweep::Discover() {
    for (int pass = 0; pass < 4; pass++) {
        // Passes 0 and 1: globals and extension methods, benign integers 1 then 0; passes 2 and 3
        // add class methods, on library-made receivers where there are some.
        bool zeros = pass % 2 == 1;
        for (const Callable &c : callables_)
            if (MayMake(c, pass)) TryFactory(c, zeros);
    }
}

// Whether `c` hands out an instance of a library class that has no factory yet.
bool Sweep::MayMake(const Callable &c, int pass) const {
    if (exclusions.count(c.label) || noFactory.count(c.label) || !IsReference(c.result) ||
        c.result == "string")
        return false;
    const ClassInfo *cls = host_.FindClass(c.result);
    if (!cls || cls->hostClass || factories_.count(LowerCase(c.result))) return false;
    return c.receiver != Callable::Instance || pass >= 2;
}

void Sweep::TryFactory(const Callable &c, bool zeros) {
    const ClassInfo *cls = host_.FindClass(c.result);
    for (const Maker &receiver : FactoryReceivers(c)) {
        if (factories_.count(LowerCase(c.result))) break;
        case_ = Case();
        case_.steps = {Step{&c, {}}};
        case_.description = "discovering " + c.label;
        SetCurrentCall(case_.description);
        if (observer) observer->Started(case_);
        uint64_t mark = host_.Mark();
        const void *o = AsReference(CallWords(c.fn, FactoryWords(c, receiver, zeros)));
        if (o && host_.IsLive(o) && host_.ClassOf(static_cast<REALobject>(const_cast<void *>(o))) == cls)
            factories_[LowerCase(c.result)] = Factory{c, receiver, zeros};
        host_.Release(o);
        ReleaseOwned();
        CheckLeaks(mark, "references left by " + c.label + ": ");
        CheckRecords();
        EndCase();
    }
}

// ---- One call: built, invoked, audited ----

// Numbers the case and asks the observer for it; true when it is to be made.
bool Sweep::BeginCase(const Callable &c, const char *fault) {
    long index = nextCase_++;
    long combination = fault ? case_.combination : index;
    case_ = Case();
    case_.index = index;
    case_.combination = combination;
    return !observer || observer->Wanted(index, combination, &c);
}

void Sweep::CallOnce(const Callable &c, const Maker &receiver, const std::vector<Maker> &args,
                     const char *fault, int nth, const FieldValue *field) {
    if (!BeginCase(c, fault)) return;
    CallFrame f;
    f.mark = host_.Mark();
    f.violations = host_.violations.size();
    if (fault) host_.FailCall(fault, kCounting);
    Arg self = receiver();
    if (c.receiver != Callable::None && !self.words[0]) {
        // A factory that did not answer this time: the host never calls a method on nil.
        host_.ClearFaults();
        ReleaseOwned();
        return;
    }
    if (field) SetField(self, *field);
    BuildCall(c, self, args, f);
    const void *result = InvokeCall(c, f, fault, nth);
    AuditCall(c, f, result);
}

void Sweep::BuildCall(const Callable &c, const Arg &self, const std::vector<Maker> &args, CallFrame &f) {
    case_.self = self;
    case_.steps = {Step{&c, {}}};
    std::string &d = case_.description;
    d = c.label + " on " + (self.label.empty() ? "-" : self.label);
    f.words = self.words;
    if (c.propertySetter) f.words.push_back(0);
    f.slots.reserve(args.size());
    for (size_t i = 0; i < args.size(); i++) {
        Arg a = args[i]();
        d += (i ? ", " : " (") + a.label;
        if (c.parameters[i].byref) {
            f.slots.push_back(reinterpret_cast<REALstring>(uintptr_t(a.words[0])));
            f.words.push_back(uint32_t(uintptr_t(&f.slots.back())));
        } else {
            f.words.insert(f.words.end(), a.words.begin(), a.words.end());
        }
        case_.steps[0].args.push_back(std::move(a));
    }
    if (!args.empty()) d += ")";
}

const void *Sweep::Invoke(const Callable &c, const std::vector<uint32_t> &words) {
    if (c.result == "double") {
        CallWordsDouble(c.fn, words);
        return nullptr;
    }
    return AsReference(CallWords(c.fn, words));
}

const void *Sweep::InvokeCall(const Callable &c, CallFrame &f, const char *fault, int nth) {
    if (fault) {
        case_.fault = fault;
        case_.nth = nth;
        case_.scriptNth = kCounting - host_.CallsBeforeFault(fault) + nth;
        case_.description += std::string(" with ") + fault + " failing at call " + std::to_string(nth);
    }
    SetCurrentCall(case_.description);
    if (observer) observer->Started(case_);
    host_.ClearFaults();
    if (fault) host_.FailCall(fault, nth);
    const void *result = Invoke(c, f.words);
    host_.ClearFaults();
    stats_.calls++;
    return result;
}

void Sweep::AuditCall(const Callable &c, const CallFrame &f, const void *result) {
    CheckResult(c, result);
    CheckSlots(f.slots);
    ReleaseOwned();
    CheckLeaks(f.mark, "references left alive: ");
    CheckViolations(f.violations);
    EndCase();
}

void Sweep::EndCase() {
    if (observer) observer->Ended(case_, found_);
    found_.clear();
}

// A reference result is the caller's: alive, and released here.
void Sweep::CheckResult(const Callable &c, const void *result) {
    if (!IsReference(c.result) || !result) return;
    if (!host_.IsLive(result))
        Problem("result", "returned a reference that is not alive");
    else
        host_.Release(result);
}

void Sweep::CheckSlots(const std::vector<REALstring> &slots) {
    for (REALstring s : slots) {
        // A byref argument the library replaced hands the new value to the caller.
        if (s && !host_.IsLive(s)) Problem("byref", "byref argument left dead");
        bool replaced = std::find(owned_.begin(), owned_.end(), s) == owned_.end();
        if (replaced && s) host_.Release(s);
    }
}

void Sweep::CheckLeaks(uint64_t mark, const std::string &what) {
    std::string left = host_.LiveSince(mark);
    if (!left.empty()) left.pop_back();  // the last line's break
    if (!left.empty()) Problem("leak", what + left);
}

void Sweep::CheckViolations(size_t before) {
    for (size_t i = before; i < host_.violations.size(); i++)
        Problem("host rule", "host violation: " + host_.violations[i]);
    host_.violations.resize(before);
    CheckRecords();
}

// The host put back what a call overwrote; the call is the case's.
void Sweep::CheckRecords() {
    for (const Host::BrokenRecord &b : host_.brokenRecords)
        Problem("broken record", "overwrote a host record: " + b.what);
    host_.brokenRecords.clear();
}

void Sweep::ReleaseOwned() {
    for (const void *ref : owned_) host_.Release(ref);
    owned_.clear();
}

// ---- Sweeps ----

// The benign arguments, then each parameter in turn given each of its hostile values.
std::vector<std::vector<Sweep::Maker>> Sweep::Combinations(const Callable &c) {
    std::vector<Maker> benign;
    for (const Parameter &p : c.parameters) benign.push_back(Benign(p.type));
    std::vector<std::vector<Maker>> combos = {benign};
    auto fixed = benignOnly.find(c.label);
    for (size_t i = 0; i < c.parameters.size(); i++) {
        if (fixed != benignOnly.end() && fixed->second.count(i)) continue;
        for (const Maker &m : Hostile(c.parameters[i].type)) {
            combos.push_back(benign);
            combos.back()[i] = m;
        }
    }
    return combos;
}

void Sweep::SweepCallable(const Callable &c) {
    stats_.functions++;
    std::vector<std::vector<Maker>> combos = Combinations(c);
    for (const Maker &receiver : Receivers(c)) {
        for (const std::vector<Maker> &args : combos) {
            stats_.combinations++;
            CallOnce(c, receiver, args, nullptr, 0);
            if (!withFaults) continue;
            for (const std::string &entry : faultEntries) {
                CallOnce(c, receiver, args, entry.c_str(), 1);
                if (&args == &combos.front()) CallOnce(c, receiver, args, entry.c_str(), 2);
            }
        }
    }
}

// Fields a script can set (the standard setters included), then every method on that state.
void Sweep::SweepPropertiesThenMethods(const ClassInfo *cls) {
    std::vector<Callable> methods;
    for (const Callable &c : callables_)
        if (c.receiver == Callable::Instance && c.receiverClass == cls->name && !exclusions.count(c.label) &&
            c.form != Callable::Assign)
            methods.push_back(c);
    for (const PropertyInfo &p : cls->properties) {
        std::string type = LowerCase(p.type);
        if (!p.setter || (type != "integer" && type != "double" && type != "boolean")) continue;
        if (!exclusions.count(cls->name + "." + p.name + " (set)")) SweepField(cls, p, methods);
    }
}

void Sweep::SweepField(const ClassInfo *cls, const PropertyInfo &p, const std::vector<Callable> &methods) {
    std::string type = LowerCase(p.type);
    for (const Maker &value : Hostile(type)) {
        FieldValue field{&p, type, value()};
        for (const Maker &receiver : InstanceReceivers(cls->name)) {
            for (const Callable &m : methods) {
                std::vector<Maker> args;
                for (const Parameter &prm : m.parameters) args.push_back(Benign(prm.type));
                stats_.combinations++;
                CallOnce(m, receiver, args, nullptr, 0, &field);
            }
        }
    }
}

void Sweep::SetField(Arg &self, const FieldValue &field) {
    REALobject o = reinterpret_cast<REALobject>(uintptr_t(self.words[0]));
    const std::string &name = field.property->name;
    SetCurrentCall(field.property->owner->name + "." + name + " = " + field.value.label);
    if (field.type == "double")
        host_.SetDouble(o, name, DoubleOf(field.value.words));
    else if (field.type == "boolean")
        host_.SetBool(o, name, field.value.words[0] != 0);
    else
        host_.SetInt(o, name, int32_t(field.value.words[0]));
    self.label += " with " + name + " = " + field.value.label;
    case_.field = name;
    case_.fieldValue = field.value;
}

void Sweep::Run() {
    // Relative names a function is handed land in the sweep's own folder.
    char previous[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, previous);
    SetCurrentDirectoryA(folder_.c_str());
    host_.SetGuarded(true);
    Discover();
    for (const Callable &c : callables_)
        if (!exclusions.count(c.label)) SweepCallable(c);
    for (const Registration &r : plugin_->registrations)
        if (r.kind == Registration::Class) SweepPropertiesThenMethods(r.cls);
    if (sequences > 0) RunSequences();
    host_.SetGuarded(false);
    SetCurrentDirectoryA(previous);
}

}  // namespace zrk
