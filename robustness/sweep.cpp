// The declaration-driven sweep over one plug-in.
#include "sweep.h"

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

std::string Lower(std::string s) {
    for (char &c : s) c = char(tolower((unsigned char)c));
    return s;
}

bool IsReference(const std::string &type) {
    return !type.empty() && type != "integer" && type != "boolean" && type != "double" && type != "color" &&
           type != "single";
}

std::vector<uint32_t> DoubleWords(double d) {
    uint32_t w[2];
    std::memcpy(w, &d, 8);
    return {w[0], w[1]};
}

std::string Num(double d) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g", d);
    return buf;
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

// ---- Values ----

std::vector<Sweep::Maker> Sweep::Hostile(const std::string &type) {
    std::vector<Maker> out;
    auto word = [&](const std::string &label, uint32_t w) { out.push_back([=] { return Arg{label, {w}}; }); };
    if (type == "integer" || type == "single" || type.empty()) {
        for (int64_t v : {0LL, 1LL, -1LL, 3LL, 255LL, 65536LL, 0x7FFFFFFFLL, -2147483648LL, -65536LL})
            word(std::to_string(v), uint32_t(v));
    } else if (type == "color") {
        for (uint32_t v : {0u, 0xFFFFFFu, 0xFFFFFFFFu, 0x80000000u}) word("&h" + std::to_string(v), v);
    } else if (type == "boolean") {
        word("false", 0);
        word("true", 1);
    } else if (type == "double") {
        for (double d : {0.0, 1.0, -1.0, 0.5, std::numeric_limits<double>::quiet_NaN(),
                         std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(), 1e300,
                         -1e300, 5e9, 2147483648.0, 9.3e18})
            out.push_back([=] { return Arg{Num(d), DoubleWords(d)}; });
    } else if (type == "string") {
        word("nil string", 0);
        for (std::string s : {std::string(), std::string("a"), std::string("abcd"), std::string(300, 'x'),
                              std::string("\xff\x80z\0q", 5), std::string("C:\\")}) {
            out.push_back([=] { return Ref("string of " + std::to_string(s.size()), host_.NewString(s)); });
        }
        out.push_back([=] { return Ref("raw string", host_.NewString("raw\x90", kEncodingRaw)); });
    } else if (type == "memoryblock") {
        word("nil block", 0);
        for (int n : {0, 1, 3, 4, 16, 262, 3071, 3072, 4096})
            out.push_back([=] { return Ref("block of " + std::to_string(n), host_.NewMemoryBlock(n)); });
        out.push_back([=] { return Ref("block of unknown size", host_.BlockOver(outside_.data())); });
    } else if (type == "folderitem") {
        word("nil folderitem", 0);
        out.push_back([=] { return Ref("folderitem without path", host_.NewFolderItemWithoutPath()); });
        for (const char *name : {"\\file.txt", "\\folder", "\\missing\\nothing.txt", "\\locked.txt", ""})
            out.push_back([=] { return Ref(std::string("folderitem ") + name, host_.NewFolderItem(folder_ + name)); });
    } else if (type == "picture") {
        word("nil picture", 0);
        out.push_back([=] { return Ref("picture 1x1", host_.NewPicture(1, 1)); });
        out.push_back([=] { return Ref("picture 64x64", host_.NewPicture(64, 64)); });
    } else if (type == "graphics") {
        word("nil graphics", 0);
        out.push_back([=] {
            REALpicture p = host_.NewPicture(48, 48);
            Hold(p);
            return Ref("graphics 48x48", host_.GraphicsOf(p));
        });
    } else {
        word("nil " + type, 0);
        const ClassInfo *cls = host_.FindClass(type);
        if (cls && !cls->extension) {
            out.push_back([=] { return Ref("script-made " + type, host_.NewInstance(cls->name)); });
            auto f = factories_.find(Lower(cls->name));
            if (f != factories_.end()) out.push_back([=] { return Benign(type)(); });
        }
        out.push_back([=] { return Ref("plain object", host_.NewInstance("object")); });
    }
    return out;
}

Sweep::Maker Sweep::Benign(const std::string &type, bool zeroIntegers) {
    if (type == "integer" || type == "single" || type.empty()) {
        if (zeroIntegers) return [] { return Arg{"0", {0}}; };
        return [] { return Arg{"1", {1}}; };
    }
    if (type == "color") return [] { return Arg{"&h336699", {0x336699}}; };
    if (type == "boolean") return [] { return Arg{"false", {0}}; };
    if (type == "double") return [] { return Arg{"1.0", DoubleWords(1.0)}; };
    if (type == "string") return [=] { return Ref("\"abc\"", host_.NewString("abc")); };
    if (type == "memoryblock") return [=] { return Ref("block of 16", host_.NewMemoryBlock(16)); };
    if (type == "folderitem") return [=] { return Ref("folderitem file", host_.NewFolderItem(folder_ + "\\file.txt")); };
    if (type == "picture") return [=] { return Ref("picture 32x32", host_.NewPicture(32, 32)); };
    if (type == "graphics")
        return [=] {
            REALpicture p = host_.NewPicture(32, 32);
            Hold(p);
            return Ref("graphics 32x32", host_.GraphicsOf(p));
        };
    auto f = factories_.find(type);
    if (f != factories_.end()) {
        Factory factory = f->second;
        return [=] {
            // Made by the library itself through the function that first answered one.
            std::vector<uint32_t> w;
            if (factory.receiver)
                for (uint32_t x : factory.receiver().words) w.push_back(x);
            for (const Parameter &p : factory.call.parameters)
                for (uint32_t x : Benign(p.type, factory.zeros)().words) w.push_back(x);
            w.resize(24, 0);
            REALobject o = reinterpret_cast<REALobject>(uintptr_t(uint32_t(CallWords(factory.call.fn, w.data()))));
            return Ref("library-made " + type, o);
        };
    }
    const ClassInfo *cls = host_.FindClass(type);
    std::string name = cls ? cls->name : std::string("object");
    return [=] { return Ref("script-made " + name, host_.NewInstance(name)); };
}

std::vector<Sweep::Maker> Sweep::Receivers(const Callable &c) {
    std::vector<Maker> out;
    if (c.receiver == Callable::Instance) {
        std::string cls = c.receiverClass;
        out.push_back([=] { return Ref("script-made " + cls, host_.NewInstance(cls)); });
        if (factories_.count(Lower(cls))) out.push_back(Benign(Lower(cls)));
    } else if (c.receiver == Callable::Extension) {
        if (Lower(c.receiverClass) == "folderitem") {
            for (Maker &m : Hostile("folderitem"))
                out.push_back(m);
            out.erase(out.begin());  // the host never calls a method on nil
        } else {
            std::string cls = c.receiverClass;
            out.push_back([=] { return Ref(cls, host_.NewInstance(cls)); });
        }
    } else {
        out.push_back([] { return Arg{"", {}}; });
    }
    return out;
}

// Receivers to try a factory on: a library-made instance where there is one; for folder items an
// existing file, then a folder.
std::vector<Sweep::Maker> Sweep::FactoryReceivers(const Callable &c) {
    if (c.receiver == Callable::None) return {Maker()};
    if (c.receiver == Callable::Extension && Lower(c.receiverClass) == "folderitem")
        return {Benign("folderitem"), [=] { return Ref("folderitem folder", host_.NewFolderItem(folder_ + "\\folder")); }};
    return {Receivers(c).back()};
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

long Sweep::FuzzSequences(const std::string &cls, uint32_t seed, int sequences, int length) {
    host_.SetGuarded(true);
    Discover();
    std::vector<Callable> methods;
    for (const Callable &c : Callables()) {
        bool byref = false;
        for (const Parameter &p : c.parameters) byref = byref || p.byref;
        if (c.receiver == Callable::Instance && Lower(c.receiverClass) == Lower(cls) && !byref) methods.push_back(c);
    }
    long calls = 0;
    if (methods.empty() || !factories_.count(Lower(cls))) {
        Problem("nothing to fuzz for " + cls);
        return 0;
    }
    for (int s = 0; s < sequences; s++) {
        uint32_t state = seed + uint32_t(s) * 0x9E3779B9u + 1;
        auto next = [&] {  // xorshift32
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            return state;
        };
        uint64_t mark = host_.Mark();
        SetCurrentCall(cls + " sequence seed " + std::to_string(seed) + "+" + std::to_string(s));
        Arg self = Benign(Lower(cls))();
        // The instance stays for the sequence; what it was made from goes now.
        for (const void *ref : owned_)
            if (ref != reinterpret_cast<const void *>(uintptr_t(self.words[0]))) host_.Release(ref);
        owned_.clear();
        if (!self.words[0]) continue;
        for (int k = 0; k < length; k++) {
            const Callable &c = methods[next() % methods.size()];
            std::vector<uint32_t> w = self.words;
            if (c.propertySetter) w.push_back(0);
            std::string description = cls + " seed " + std::to_string(seed) + "+" + std::to_string(s) + " step " +
                                      std::to_string(k) + ": " + c.label + " (";
            for (const Parameter &p : c.parameters) {
                std::vector<Maker> values = Hostile(p.type);
                values.push_back(Benign(p.type));
                Arg a = values[next() % values.size()]();
                description += a.label + ", ";
                w.insert(w.end(), a.words.begin(), a.words.end());
            }
            description += ")";
            w.resize(24, 0);
            SetCurrentCall(description);
            size_t violations = host_.violations.size();
            const void *result = nullptr;
            if (c.result == "double")
                CallWordsDouble(c.fn, w.data());
            else
                result = reinterpret_cast<const void *>(uintptr_t(uint32_t(CallWords(c.fn, w.data()))));
            calls++;
            if (IsReference(c.result) && result) {
                if (!host_.IsLive(result))
                    Problem("returned a reference that is not alive");
                else
                    host_.Release(result);
            }
            for (const void *ref : owned_) host_.Release(ref);
            owned_.clear();
            for (size_t i = violations; i < host_.violations.size(); i++) Problem("host violation: " + host_.violations[i]);
            host_.violations.resize(violations);
        }
        host_.Release(reinterpret_cast<const void *>(uintptr_t(self.words[0])));
        std::string left = host_.LiveSince(mark);
        if (!left.empty()) Problem("references left alive after the sequence: " + left);
    }
    host_.SetGuarded(false);
    return calls;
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
