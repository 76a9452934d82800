// Classes of the host's that the emulated host leaves out, made by the runner itself: Dictionary,
// Date and TextEncoding. An instance is an ordinary object record of the emulator, counted as
// every other reference is, whose data holds a pointer to its state here; the record's
// destructor frees the state, and with it the references the state holds.
#pragma once

#include "library/builtins.h"

#include <memory>
#include <string>
#include <vector>

namespace zrk::script {

// What one instance holds; each class derives its own.
struct OwnState {
    virtual ~OwnState() = default;
};

// The class of that name ("Dictionary", "Date", "TextEncoding", in any case); null for others.
const ClassInfo *OwnClass(const std::string &name);
// A new instance of `cls` holding `state`; an error at `at` when no record can be made.
Value NewOwn(const HostCall &c, const ClassInfo *cls, std::unique_ptr<OwnState> state);
// The state of an instance of one of these classes; null for any other object.
OwnState *StateOf(const void *object);
template <class T> T &State(const HostCall &c) { return *static_cast<T *>(StateOf(c.self)); }

// The members of each class, for the host classes' table, and the functions New calls.
std::vector<HostMember> DictionaryMembers();
std::vector<HostMember> DateMembers();
std::vector<HostMember> EncodingMembers();  // TextEncoding's, and the Encodings module's
extern const Builtin kNewDictionary, kNewDate;
// s.Encoding: the String's TextEncoding, Nil for bytes of no encoding.
extern const Builtin kStringEncoding;
// The functions of these classes' area that scripts call by name: DefineEncoding, ConvertEncoding.
const std::vector<Builtin> &OwnBuiltins();

// The type of a member's result where it is known before the run (Dictionary.Keys is an array
// of Variant); false where it is decided as it runs.
bool OwnMemberType(const ClassInfo *cls, const std::string &member, TypeTag &out);

// Two TextEncoding objects are = when they name the same encoding, as the host's shared ones
// are; other objects when they are the same object.
bool SameObject(const Value &a, const Value &b);
// Whether the host's Encodings module has an encoding of that name that this runner lacks.
bool LackedEncoding(const std::string &name);
// The encoding a TextEncoding object names; false for anything else.
bool EncodingOf(const Value &v, uint32_t &code);

}  // namespace zrk::script
