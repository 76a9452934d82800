// The declaration-driven sweep over one plug-in: what is callable, the calls and their checks.
#include "sweep.h"
#include "words.h"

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

std::string TempFolder(const std::string &name) {
    char dir[MAX_PATH];
    GetTempPathA(MAX_PATH, dir);
    return std::string(dir) + "zrk-" + name + "-" + std::to_string(GetCurrentProcessId());
}

void RemoveTree(const std::string &path) {
    WIN32_FIND_DATAA e;
    HANDLE h = FindFirstFileA((path + "\\*").c_str(), &e);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            std::string name = e.cFileName;
            if (name == "." || name == "..") continue;
            std::string full = path + "\\" + name;
            SetFileAttributesA(full.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (e.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(full);
            else
                DeleteFileA(full.c_str());
        } while (FindNextFileA(h, &e));
        FindClose(h);
    }
    RemoveDirectoryA(path.c_str());
}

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
    : host_(host), plugin_(plugin), folder_(folder), outside_(65536, 0x5A) {
    InstallFaultReporter();
    CreateDirectoryA(folder_.c_str(), nullptr);
    CreateDirectoryA((folder_ + "\\folder").c_str(), nullptr);
    for (const char *name : {"\\file.txt", "\\folder\\inner.txt", "\\locked.txt"}) {
        HANDLE h = CreateFileA((folder_ + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD n;
        WriteFile(h, "0123456789abcdef0123456789abcdef", 32, &n, nullptr);
        CloseHandle(h);
    }
    locked_ = CreateFileA((folder_ + "\\locked.txt").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                          0, nullptr);
}

Sweep::~Sweep() {
    if (locked_ != INVALID_HANDLE_VALUE) CloseHandle(locked_);
}

void Sweep::Problem(const std::string &what) {
    if (stats_.problems.size() < 50) stats_.problems.push_back(what + "  [during " + gCurrentCall + "]");
}

Arg Sweep::Ref(const std::string &label, const void *ref) {
    Hold(ref);
    return Arg{label, {uint32_t(uintptr_t(ref))}};
}

// ---- What is callable ----

std::vector<Callable> Sweep::Callables() const {
    std::vector<Callable> out;
    for (const Registration &r : plugin_->registrations) {
        if (r.kind == Registration::Global) {
            Declaration d = ParseDeclaration(r.global.declaration);
            Callable c;
            c.label = r.global.declaration;
            c.fn = r.global.function;
            c.parameters = d.parameters;
            c.result = d.result;
            out.push_back(c);
            continue;
        }
        const ClassInfo *cls = r.cls;
        Callable::Receiver kind = r.kind == Registration::Class ? Callable::Instance : Callable::Extension;
        for (const MethodInfo &m : cls->methods) {
            Declaration d = ParseDeclaration(m.declaration);
            Callable c;
            c.receiver = kind;
            c.receiverClass = cls->name;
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
                c.parameters.push_back(Parameter{"value", d.result, false});
                c.result = "";
                out.push_back(c);
            }
        }
        for (const PropertyInfo &p : cls->properties) {
            Callable c;
            c.receiver = kind;
            c.receiverClass = cls->name;
            std::string type = Lower(p.type);
            if (p.getter && p.getter != kStandardAccessor) {
                c.label = cls->name + "." + p.name + " (get)";
                c.fn = p.getter;
                c.result = type;
                out.push_back(c);
            }
            if (p.setter && p.setter != kStandardAccessor) {
                c.label = cls->name + "." + p.name + " (set)";
                c.fn = p.setter;
                c.propertySetter = true;
                c.parameters = {Parameter{"value", type, false}};
                c.result = "";
                out.push_back(c);
            }
        }
    }
    return out;
}

// Finds, for each class of the library, a function that hands out an instance.
void Sweep::Discover() {
    for (int pass = 0; pass < 4; pass++) {
        // Passes 0 and 1: globals and extension methods, benign integers 1 then 0; passes 2 and 3
        // add class methods, on library-made receivers where there are some.
        bool zeros = pass % 2 == 1;
        for (const Callable &c : Callables()) {
            if (exclusions.count(c.label) || !IsReference(c.result) || c.result == "string") continue;
            const ClassInfo *cls = host_.FindClass(c.result);
            if (!cls || cls->hostClass || factories_.count(Lower(c.result))) continue;
            if (c.receiver == Callable::Instance && pass < 2) continue;
            for (const Maker &receiver : FactoryReceivers(c)) {
                if (factories_.count(Lower(c.result))) break;
                SetCurrentCall("discovering " + c.label);
                uint64_t mark = host_.Mark();
                std::vector<uint32_t> w;
                if (receiver)
                    for (uint32_t x : receiver().words) w.push_back(x);
                for (const Parameter &p : c.parameters)
                    for (uint32_t x : Benign(p.type, zeros)().words) w.push_back(x);
                w.resize(24, 0);
                void *o = reinterpret_cast<void *>(uintptr_t(uint32_t(CallWords(c.fn, w.data()))));
                if (o && host_.IsLive(o) && host_.ClassOf(static_cast<REALobject>(o)) == cls)
                    factories_[Lower(c.result)] = Factory{c, receiver, zeros};
                host_.Release(o);
                for (const void *ref : owned_) host_.Release(ref);
                owned_.clear();
                std::string left = host_.LiveSince(mark);
                if (!left.empty()) Problem("references left by " + c.label + ": " + left);
            }
        }
    }
}

void Sweep::CallOnce(const Callable &c, const Maker &receiver, const std::vector<Maker> &args, const char *fault,
                     int nth) {
    uint64_t mark = host_.Mark();
    size_t violations = host_.violations.size();
    std::vector<uint32_t> w;
    std::string description = c.label + " on ";
    Arg self = receiver();
    if (c.receiver != Callable::None && !self.words[0]) {
        // A factory that did not answer this time: the host never calls a method on nil.
        for (const void *ref : owned_) host_.Release(ref);
        owned_.clear();
        return;
    }
    description += self.label.empty() ? "-" : self.label;
    w.insert(w.end(), self.words.begin(), self.words.end());
    if (c.propertySetter) w.push_back(0);
    std::vector<REALstring *> slots;
    for (size_t i = 0; i < args.size(); i++) {
        Arg a = args[i]();
        description += (i ? ", " : " (") + a.label;
        if (c.parameters[i].byref) {
            REALstring *slot = new REALstring(reinterpret_cast<REALstring>(uintptr_t(a.words[0])));
            slots.push_back(slot);
            w.push_back(uint32_t(uintptr_t(slot)));
        } else {
            w.insert(w.end(), a.words.begin(), a.words.end());
        }
    }
    if (!args.empty()) description += ")";
    if (fault) description += std::string(" with ") + fault + " failing at call " + std::to_string(nth);
    w.resize(24, 0);
    SetCurrentCall(description);
    if (fault) host_.FailCall(fault, nth);
    const void *result = nullptr;
    if (c.result == "double")
        CallWordsDouble(c.fn, w.data());
    else
        result = reinterpret_cast<const void *>(uintptr_t(uint32_t(CallWords(c.fn, w.data()))));
    host_.ClearFaults();
    stats_.calls++;
    if (IsReference(c.result) && result) {
        if (!host_.IsLive(result))
            Problem("returned a reference that is not alive");
        else
            host_.Release(result);
    }
    for (size_t i = 0; i < slots.size(); i++) {
        // A byref argument the library replaced hands the new value to the caller.
        if (*slots[i] && !host_.IsLive(*slots[i])) Problem("byref argument left dead");
        bool replaced = true;
        for (const void *ref : owned_) replaced = replaced && ref != *slots[i];
        if (replaced && *slots[i]) host_.Release(*slots[i]);
        delete slots[i];
    }
    for (const void *ref : owned_) host_.Release(ref);
    owned_.clear();
    std::string left = host_.LiveSince(mark);
    if (!left.empty()) Problem("references left alive: " + left);
    for (size_t i = violations; i < host_.violations.size(); i++) Problem("host violation: " + host_.violations[i]);
    host_.violations.resize(violations);
}

void Sweep::SweepCallable(const Callable &c) {
    stats_.functions++;
    std::vector<Maker> benign;
    for (const Parameter &p : c.parameters) benign.push_back(Benign(p.type));
    std::vector<std::vector<Maker>> combos = {benign};
    const std::set<size_t> &fixed = benignOnly.count(c.label) ? benignOnly.at(c.label) : std::set<size_t>();
    for (size_t i = 0; i < c.parameters.size(); i++) {
        if (fixed.count(i)) continue;
        for (const Maker &m : Hostile(c.parameters[i].type)) {
            std::vector<Maker> one = benign;
            one[i] = m;
            combos.push_back(one);
        }
    }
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
    for (const Callable &c : Callables())
        if (c.receiver == Callable::Instance && c.receiverClass == cls->name && !exclusions.count(c.label) &&
            !c.propertySetter && c.label.find(" (set)") == std::string::npos)
            methods.push_back(c);
    for (const PropertyInfo &p : cls->properties) {
        std::string type = Lower(p.type);
        if (!p.setter || (type != "integer" && type != "double" && type != "boolean")) continue;
        if (exclusions.count(cls->name + "." + p.name + " (set)")) continue;
        for (const Maker &value : Hostile(type)) {
            Arg v = value();
            for (const Maker &receiver : Receivers(Callable{"", nullptr, Callable::Instance, cls->name, {}, "", false})) {
                for (const Callable &m : methods) {
                    std::vector<Maker> args;
                    for (const Parameter &prm : m.parameters) args.push_back(Benign(prm.type));
                    std::string name = p.name;
                    Maker withField = [=] {
                        Arg self = receiver();
                        REALobject o = reinterpret_cast<REALobject>(uintptr_t(self.words[0]));
                        if (!o) return self;
                        SetCurrentCall(cls->name + "." + name + " = " + v.label);
                        if (type == "double")
                            host_.SetDouble(o, name, [&] { double d; std::memcpy(&d, v.words.data(), 8); return d; }());
                        else if (type == "boolean")
                            host_.SetBool(o, name, v.words[0] != 0);
                        else
                            host_.SetInt(o, name, int32_t(v.words[0]));
                        self.label += " with " + name + " = " + v.label;
                        return self;
                    };
                    stats_.combinations++;
                    CallOnce(m, withField, args, nullptr, 0);
                }
            }
        }
    }
}

void Sweep::Run() {
    // Relative names a function is handed land in the sweep's own folder.
    char previous[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, previous);
    SetCurrentDirectoryA(folder_.c_str());
    host_.SetGuarded(true);
    Discover();
    for (const Callable &c : Callables())
        if (!exclusions.count(c.label)) SweepCallable(c);
    for (const Registration &r : plugin_->registrations)
        if (r.kind == Registration::Class) SweepPropertiesThenMethods(r.cls);
    host_.SetGuarded(false);
    SetCurrentDirectoryA(previous);
}

}  // namespace zrk
