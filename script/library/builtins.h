// What the host itself offers scripts, each in one table: its functions (Str, Len, GetFolderItem,
// ...), the members of its own classes (MemoryBlock.Byte, FolderItem.Child, SpecialFolder...) and
// the classes themselves, spelt as declared.
#pragma once

#include "library/binding.h"

#include <ostream>
#include <string>
#include <vector>

namespace zrk::script {

// One call of a built-in function or of a member of a host class.
struct HostCall {
    Binding &binding;
    std::ostream &out;
    void *self;        // the receiver of a member; null for a function but Array (see MakeArray)
    const char *name;  // as the table writes it
    ArgList args;
    Position at;  // where the call is written: every error of the call is raised there

    const Value &Arg(size_t i) const { return *args.v[i]; }
    int32_t Int(size_t i) const {
        return Arg(i).kind == Kind::Integer ? Arg(i).i : ToScalar(Arg(i), Base::Integer, at).i;
    }
    double Num(size_t i) const { return ToScalar(Arg(i), Base::Double, at).d; }
    const Value &Text(size_t i) const;  // the argument, which must be a String
    [[noreturn]] void Fail(const std::string &what) const { throw ScriptError{at, what}; }
    // A new String of these bytes, tagged `encoding`; an error at the call when memory runs out.
    Value NewString(const char *bytes, size_t n, uint32_t encoding) const;
};

// The values a function may be called on as a method, that value its first argument: s.Len is
// Len(s). kSelfSecond: the value is the second argument when the call gives every argument
// (s.InStr(3, "x") is InStr(3, s, "x")).
enum : uint8_t { kOnString = 1, kOnNumber = 2, kOnArray = 4, kSelfSecond = 8 };

// What a row says beyond its result type. kBuiltinArray: it gives an array whose elements are of
// the row's result type (Variant: of the arguments' common type, decided before the run).
enum : uint8_t { kBuiltinArray = 1 };

// A function of the host's own. A module's function is spelt with its module ("Bitwise.BitAnd").
struct Builtin {
    const char *name;
    size_t minArgs, maxArgs;
    Value (*run)(HostCall &);
    Base result;        // None: it gives no value; Variant: it depends on the arguments
    uint8_t on = 0;     // kOnString, kOnNumber, kOnArray: the values it is a method of
    uint8_t flags = 0;  // kBuiltinArray
};
const Builtin *FindBuiltin(const std::string &name);
std::vector<std::string> BuiltinNames();  // the global functions, not those of a module
// Whether the host has a module of functions by this name (Bitwise), and the names of its
// functions, as declared without the module.
bool IsBuiltinModule(const std::string &name);
std::vector<std::string> BuiltinModuleNames(const std::string &module);

// A member of a class of the host's own (or of its SpecialFolder module).
struct HostMember {
    const char *cls, *name;
    size_t args;
    Value (*get)(HostCall &);
    void (*set)(HostCall &, const Value &);
    bool result;
};
const HostMember *FindHostMember(const std::string &cls, const std::string &name);
std::vector<std::string> HostMemberNames(const std::string &cls);

// A class of the host's own, spelt as declared, and the function New calls for it (null: it
// cannot be made): a built-in by its name, or one that only New calls.
struct HostClassRow {
    const char *name;
    const char *maker;
    const Builtin *made = nullptr;
};
const HostClassRow *FindHostClass(const std::string &name);
std::vector<std::string> HostClassNames();

std::string TextOf(const Value &v);  // Str of a number or a Boolean, the bytes of a String
std::string FormatPattern(double v, const std::string &pattern);
// The declared names closest to `name`, best first (at most three).
std::vector<std::string> Nearest(const std::string &name, const std::vector<std::string> &names);

// "unknown WHAT NAME (nearest: ...)", the nearest of `names` named.
std::string Unknown(const std::string &what, const std::string &name, const std::vector<std::string> &names);

// A string made for a result: the bytes as a new host string, or an error at `at`.
Value NewString(Host &host, const char *bytes, size_t n, uint32_t encoding, Position at);
Value NewString(Host &host, const std::string &bytes, uint32_t encoding, Position at);

}  // namespace zrk::script
