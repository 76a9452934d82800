// The host's exception classes as the runner makes them: each a class below the host's Object,
// whose instances hold their Message (a host string reference, dropped with the object) and their
// ErrorNumber in a data block of their own.
#include "library/exceptions.h"

#include "host.h"

#include <cstring>

namespace zrk::script {

namespace {

struct ExceptionRow {
    const char *name, *super;  // super null: RuntimeException, below Object
};

// As the host of this runner's era names them.
const ExceptionRow kExceptions[] = {
    {"RuntimeException", nullptr},
    {"NilObjectException", "RuntimeException"},
    {"OutOfBoundsException", "RuntimeException"},
    {"TypeMismatchException", "RuntimeException"},
    {"IllegalCastException", "TypeMismatchException"},
    {"UnsupportedFormatException", "RuntimeException"},
    {"OutOfMemoryException", "RuntimeException"},
    {"StackOverflowException", "RuntimeException"},
    {"KeyNotFoundException", "RuntimeException"},
    {"InvalidParentException", "RuntimeException"},
};

// The data block: the Message's reference, then the ErrorNumber.
struct ExceptionData {
    REALstring message;
    int32_t number;
};
uint32_t gDataOffset = 0;  // where the block starts in every instance: the same for all of them

ExceptionData *DataOf(void *o) {
    return reinterpret_cast<ExceptionData *>(static_cast<char *>(o) + gDataOffset);
}

// The destructor the host calls as an exception object goes: its Message goes with it.
void DropException(REALobject o) {
    if (REALstring s = DataOf(o)->message) Host::Current().Release(s);
}

void StoreMessage(void *o, const Value &text) {
    REALstring s = static_cast<REALstring>(text.Ptr());
    if (s) Host::Current().Lock(s);
    REALstring old = DataOf(o)->message;
    DataOf(o)->message = s;
    if (old) Host::Current().Release(old);
}

}  // namespace

std::vector<std::unique_ptr<ClassInfo>> MakeExceptionClasses(const ClassInfo *object) {
    std::vector<std::unique_ptr<ClassInfo>> classes;
    if (!object) return classes;
    gDataOffset = object->dataOffset + object->dataSize;
    for (const ExceptionRow &row : kExceptions) {
        auto c = std::make_unique<ClassInfo>();
        c->name = row.name;
        c->hostClass = true;  // the host's own, as scripts see it
        c->dataOffset = gDataOffset;
        c->super = object;
        for (auto &above : classes)
            if (row.super && above->name == row.super) c->super = above.get();
        if (!row.super) {
            c->dataSize = sizeof(ExceptionData);
            c->destructor = reinterpret_cast<const void *>(&DropException);
        }
        classes.push_back(std::move(c));
    }
    return classes;
}

bool IsException(const ClassInfo *cls) {
    for (; cls; cls = cls->super)
        if (cls->destructor == reinterpret_cast<const void *>(&DropException)) return true;
    return false;
}

Value NewException(Binding &b, const ClassInfo *cls, const std::string &message, int32_t number,
                   Position at) {
    REALobject o = b.host().NewInstance(cls);
    if (!o) throw ScriptError{at, "out of memory: the host could not make a " + cls->name};
    Value e = Value::Object(o, cls);
    StoreMessage(o, NewString(b.host(), message, kEncodingUTF8, at));
    DataOf(o)->number = number;
    return e;
}

std::string ExceptionMessage(const Value &e) {
    if (e.kind != Kind::Object || !IsException(e.cls)) return "";
    REALstring s = DataOf(e.ref)->message;
    return s ? std::string(reinterpret_cast<const char *>(StringText(s)), size_t(StringLength(s))) : "";
}

const char *ExceptionClassFor(const std::string &message) {
    struct Kind {
        const char *starts, *has, *cls;
    };
    static const Kind kinds[] = {
        {"Nil object access", nullptr, "NilObjectException"},
        {nullptr, " is out of bounds", "OutOfBoundsException"},
        {nullptr, " are outside the ", "OutOfBoundsException"},
        {"cannot cast ", nullptr, "IllegalCastException"},
        {"type mismatch", nullptr, "TypeMismatchException"},
        {"out of memory", nullptr, "OutOfMemoryException"},
        {"stack overflow", nullptr, "StackOverflowException"},
        {"nested too deeply", nullptr, "StackOverflowException"},
    };
    for (const Kind &k : kinds) {
        if (k.starts && message.compare(0, std::strlen(k.starts), k.starts) == 0) return k.cls;
        if (k.has && message.find(k.has) != std::string::npos) return k.cls;
    }
    return "RuntimeException";
}

Value ExceptionMessageGet(HostCall &c) {
    REALstring s = DataOf(c.self)->message;
    if (s) Host::Current().Lock(s);
    return Value::String(s);
}

void ExceptionMessageSet(HostCall &c, const Value &v) {
    StoreMessage(c.self, ToScalar(v, Base::String, c.at));
}

Value ExceptionNumberGet(HostCall &c) { return Value::Integer(DataOf(c.self)->number); }

void ExceptionNumberSet(HostCall &c, const Value &v) {
    DataOf(c.self)->number = ToScalar(v, Base::Integer, c.at).i;
}

}  // namespace zrk::script
