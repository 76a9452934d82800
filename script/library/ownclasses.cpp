// The runner's own classes as the emulator sees them: one class record each, made once for the
// process (records may outlive a run's binding), with no constructor and a destructor that frees
// the instance's state.
#include "library/ownclasses.h"

#include "host.h"
#include "recordstore.h"

#include <cstring>

namespace zrk::script {

namespace {

OwnState *&Slot(const void *object) {
    return *reinterpret_cast<OwnState **>(static_cast<char *>(const_cast<void *>(object)) + kHeaderSize);
}

// Called by the emulator when the last reference goes.
void Destroyed(REALobject o) {
    delete Slot(o);
    Slot(o) = nullptr;
}

ClassInfo *Made(const char *name) {
    ClassInfo *c = new ClassInfo;  // kept for the process
    c->name = name;
    c->hostClass = true;
    c->dataOffset = uint32_t(kHeaderSize);
    c->dataSize = sizeof(OwnState *);
    c->destructor = reinterpret_cast<const void *>(&Destroyed);
    return c;
}

const std::vector<const ClassInfo *> &Classes() {
    static const std::vector<const ClassInfo *> classes = {Made("Dictionary"), Made("Date"),
                                                           Made("TextEncoding")};
    return classes;
}

}  // namespace

const ClassInfo *OwnClass(const std::string &name) {
    for (const ClassInfo *c : Classes())
        if (SameWord(name, c->name.c_str())) return c;
    return nullptr;
}

OwnState *StateOf(const void *object) {
    const ClassInfo *cls =
        object ? Host::Current().ClassOf(static_cast<REALobject>(const_cast<void *>(object))) : nullptr;
    for (const ClassInfo *c : Classes())
        if (cls == c) return Slot(object);
    return nullptr;
}

Value NewOwn(const HostCall &c, const ClassInfo *cls, std::unique_ptr<OwnState> state) {
    REALobject o = c.binding.host().NewInstance(cls);
    if (!o) c.Fail("out of memory: no room for a new " + cls->name);
    Slot(o) = state.release();
    return Value::Object(o, cls);
}

bool OwnMemberType(const ClassInfo *cls, const std::string &member, TypeTag &out) {
    if (cls != OwnClass("Dictionary") || !(SameWord(member, "Keys") || SameWord(member, "Values")))
        return false;
    out = TypeTag{};
    out.base = Base::Variant;
    out.array = true;
    return true;
}

}  // namespace zrk::script
