// The script's view of the emulated host, indexed once when the runner starts: every registered
// declaration read into type tags, every class with the members its scripts can reach by name
// (its own, its superclasses', the host's and the extensions'), and the calls themselves: words
// laid out by the chosen declaration, results taken back as the host takes them.
#pragma once

#include "values/types.h"
#include "fault.h"

#include <iosfwd>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace zrk {
class Host;
struct ClassInfo;
struct MethodInfo;
struct PropertyInfo;
}  // namespace zrk

namespace zrk::script {

struct HostMember;

struct Param {
    TypeTag type;
    bool byref = false;
    size_t word = 0;  // where its words start, counted from the first after the receiver
};

// One registered method or computed property, its declaration read once.
struct Signature {
    const MethodInfo *method = nullptr;
    std::string name;  // as declared
    std::vector<Param> params;
    TypeTag result;      // Base::None when it returns nothing
    bool byref = false;  // a parameter is byref
    size_t words = 0;    // the words of all the parameters
};

// What one name means on one class: a member of the host's own class (for a class that derives
// from one), the first property of that name, and the methods and computed properties (the
// class's, its superclasses', then those that plug-ins add to its host class and to every
// object), in that order.
struct MemberSet {
    const HostMember *host = nullptr;
    const PropertyInfo *property = nullptr;
    TypeTag propertyType;
    std::vector<const Signature *> methods;
    bool empty() const { return !host && !property && methods.empty(); }
};

// The most arguments one call can pass.
constexpr size_t kMaxArgs = 24;

// The byref arguments a call gave new values: bit i set when values[i] holds one.
struct ByrefResults {
    Value values[kMaxArgs];
    uint32_t changed = 0;
};

// The arguments of one call, each borrowed for the time of the call.
struct ArgList {
    const Value *const *v = nullptr;
    size_t n = 0;
};

class CallTrace;

class Binding {
public:
    explicit Binding(Host &host);  // indexes what the loaded plug-ins registered
    ~Binding();
    Binding(const Binding &) = delete;
    Binding &operator=(const Binding &) = delete;

    Host &host() const { return host_; }
    std::string
        selectPath;  // what SelectFolder and the other dialogs answer, in UTF-8 ("" the current folder)
    bool selectCancel = false;      // the dialogs answer Nil instead, as Cancel does
    CallTrace *trace = nullptr;     // zrkhost run --trace: told of every call into a plug-in's code
    std::istream *input = nullptr;  // what Input reads lines from; null: standard input

    // ---- Names, read while a script is resolved ----
    // The number of a lower-cased name; -1 for a name nothing registered.
    int NameId(const std::string &name) const;
    const std::vector<const Signature *> *Globals(const std::string &name) const;
    // A type of Dim: a scalar type, Variant, Object, a host class or a plug-in class.
    bool TypeNamed(const std::string &name, TypeTag &out) const;
    const ClassInfo *ClassNamed(const std::string &name) const;  // plug-in and host classes
    std::vector<std::string> GlobalNames() const;
    std::vector<std::string> ClassNames() const;  // plug-in classes, as declared
    std::vector<std::string> TypeNames() const;   // every type of Dim, as declared
    // "unknown WHAT NAME (nearest: ...)", and, in a host with no plug-in loaded, that none was.
    std::string Unknown(const std::string &what, const std::string &name,
                        const std::vector<std::string> &names) const;

    // ---- Classes, read while a script runs ----
    const MemberSet *Member(const ClassInfo *cls, int nameId) const;  // null when there is none
    std::vector<std::string> MemberNames(const ClassInfo *cls) const;
    // The class as declared ("FolderItem", "IntegerRectZRK"), an array's type ("Integer()"); the
    // kind for other values.
    std::string ClassName(const Value &v) const;
    std::string ClassTitle(const ClassInfo *cls) const;
    std::string TypeName(const TypeTag &t) const;

    // ---- Calls ----
    // The declaration whose parameters fit the arguments best (and, for an assignment, whose
    // type fits the value); the first declared on a tie. Throws at `at` when none fits.
    const Signature *Choose(const std::vector<const Signature *> &found, const std::string &what,
                            ArgList args, const Value *assigned, Position at) const;
    // The same without the error: null when none fits; and the error itself.
    const Signature *Best(const std::vector<const Signature *> &found, ArgList args,
                          const Value *assigned) const;
    [[noreturn]] void NoneFits(const std::vector<const Signature *> &found, const std::string &what,
                               ArgList args, const Value *assigned, Position at) const;
    // Calls the method (the setter when `assigned` is given); `running` names it in a fault. What
    // the byref parameters hold after the call goes to `back`, which a method with byref
    // parameters needs.
    Value Call(const Signature &s, const Value *self, ArgList args, const Value *assigned, ByrefResults *back,
               const KeptText &running, Position at);
    // The call itself, its words laid out already (the receiver's first), for a call that has no
    // byref parameter and no assigned value and is not traced.
    Value CallLaidOut(const Signature &s, const uint32_t *w, const KeptText &running, Position at);
    Value GetProperty(const Value &self, const PropertyInfo &p, const TypeTag &t, const KeptText &running,
                      Position at);
    void SetProperty(const Value &self, const PropertyInfo &p, const TypeTag &t, const Value &v,
                     const KeptText &running, Position at);
    // A class's own methods named like it (or "Constructor").
    const std::vector<const Signature *> &Constructors(const ClassInfo *cls) const;
    // A new instance of a plug-in class, its constructor run with the arguments.
    Value New(const ClassInfo *cls, ArgList args, const std::string &callSite, Position at);
    // A reference the host handed over, as a value: Nil for what is not alive.
    Value Adopt(void *ref, Base base) const;
    // A folder item for a path in the host's path encoding, in its full form; see invoke.cpp.
    Value FolderItem(const std::string &path) const;
    // A folder item for a path a script gave, converted from its string's encoding to the host's
    // path encoding; an error at `at`, in the words of `what`, where it does not convert.
    Value FolderItem(const std::string &text, uint32_t encoding, const std::string &what, Position at) const;
    // A host record that a plug-in call overwrote (the host put it back) ends the script at `at`,
    // naming the call.
    void CheckRecords(Position at);

private:
    struct ClassEntry;
    Value Traced(const Signature &s, const Value *self, ArgList args, const Value *assigned,
                 ByrefResults *back, const KeptText &running, Position at, const uint32_t *w,
                 uint32_t (*slots)[2]);
    void TakeBack(const Signature &s, ArgList args, ByrefResults *back, uint32_t (*slots)[2]) const;
    void IndexRegistrations();
    void AddExceptionClasses();
    void IndexClass(const ClassInfo *cls);
    void AddMembers(ClassEntry &e, const ClassInfo *c);
    const Signature *Read(const MethodInfo *m);
    TypeTag Tag(const std::string &lowerType) const;
    int Intern(const std::string &name);
    const ClassEntry *EntryOf(const ClassInfo *cls) const;

    Host &host_;
    std::unordered_map<std::string, int> names_;  // lower-case name -> its number
    std::vector<std::unique_ptr<Signature>> signatures_;
    std::unordered_map<const MethodInfo *, const Signature *> read_;
    std::unordered_map<int, std::vector<const Signature *>> globals_;
    std::unordered_map<int, const ClassInfo *> classes_;  // plug-in and host classes
    std::unordered_map<const ClassInfo *, std::unique_ptr<ClassEntry>> entries_;
    std::vector<const ClassInfo *> extensions_;           // class extensions, in registration order
    std::vector<std::unique_ptr<ClassInfo>> exceptions_;  // the runner's own classes
};

}  // namespace zrk::script
