// The script's view of the emulated host: plug-in classes, methods and properties found by name,
// overloads chosen by the arguments, values converted by each declaration, and the host's own
// classes (FolderItem, MemoryBlock, Picture, Graphics) as far as scripts use them.
#pragma once

#include "declaration.h"
#include "value.h"

#include <map>
#include <string>
#include <vector>

namespace zrk {
class Host;
struct ClassInfo;
struct MethodInfo;
struct PropertyInfo;
}  // namespace zrk

namespace zrk::script {

// Arguments of one call; `changed` marks the byref arguments the call gave a new value.
struct Args {
    std::vector<Value> values;
    std::vector<bool> changed;
};

// A call's outcome: `has` is false for a method that returns nothing.
struct Result {
    Value value;
    bool has = false;
};

// The members scripts may use on a host class ("memoryblock", "folderitem", ...).
std::vector<std::string> HostMemberNames(const std::string &hostClass);

class Binding {
public:
    explicit Binding(Host &host);  // indexes what the loaded plug-ins registered
    ~Binding();
    Binding(const Binding &) = delete;
    Binding &operator=(const Binding &) = delete;

    std::string selectPath;  // what SelectFolder and the other dialogs answer ("" the current folder)

    // Each returns false when nothing of that name exists; errors (argument count or type, a
    // read-only property) throw ScriptError without a position.
    bool CallGlobal(const std::string &name, Args &args, Result &out);
    bool CallBuiltin(const std::string &name, Args &args, Result &out);  // host built-ins
    bool GetMember(const Value &self, const std::string &name, Args &args, Result &out);
    bool SetMember(const Value &self, const std::string &name, Args &args, const Value &v);
    bool SpecialFolder(const std::string &name, Result &out);
    Value New(const std::string &className, Args &args);  // throws when there is no such class

    bool IsClass(const std::string &name) const;
    // Whether an object may be stored in a variable of that type (a class, "object", a host class).
    bool IsA(const Value &v, const std::string &type) const;
    std::string ClassName(const Value &v) const;
    std::vector<std::string> GlobalNames() const;
    std::vector<std::string> ClassNames() const;
    std::vector<std::string> MemberNames(const Value &self) const;

    // The call in progress, for the fault message ("FILE:3:5: d.Switch").
    std::string callSite;

private:
    struct Method;
    void Index();
    const Declaration &Decl(const MethodInfo *m);
    const ClassInfo *HostRoot(const Value &v) const;
    std::vector<const ClassInfo *> ClassChain(const Value &v) const;
    std::vector<Method> MembersNamed(const Value &self, const std::string &name);
    const Method *Choose(const std::vector<Method> &found, const std::string &what, const Args &args,
                         const Value *assigned);
    bool Invoke(const std::vector<Method> &found, const std::string &what, const Value *self, Args &args,
                Result &out, const Value *assigned = nullptr);
    bool HostMember(const Value &self, const std::string &name, Args &args, Result &out);
    bool SetHostMember(const Value &self, const std::string &name, Args &args, const Value &v);
    bool GetProperty(const Value &self, const PropertyInfo &p, Result &out);
    void SetProperty(const Value &self, const PropertyInfo &p, const Value &v);
    Value FolderItem(const std::string &path);

    Host &host_;
    std::map<std::string, std::vector<const MethodInfo *>> globals_;    // lower-case name
    std::map<std::string, const ClassInfo *> classes_;                  // lower-case name
    std::map<std::string, std::vector<const ClassInfo *>> extensions_;  // lower-case host class
    std::map<const MethodInfo *, Declaration> decls_;
};

}  // namespace zrk::script
