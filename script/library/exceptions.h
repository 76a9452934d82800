// The host's exception classes, which the runner itself defines: RuntimeException, with its
// Message and ErrorNumber, and the classes below it that the runner raises for the errors it
// finds as a script runs (NilObjectException, OutOfBoundsException, ...).
#pragma once

#include "library/builtins.h"

#include <memory>
#include <string>
#include <vector>

namespace zrk::script {

// The classes, RuntimeException first and each after its superclass; `object` is the host's
// Object class, at the root of their chain. Their instances are host objects, counted as any.
std::vector<std::unique_ptr<ClassInfo>> MakeExceptionClasses(const ClassInfo *object);
// Whether objects of `cls` are exceptions: it is RuntimeException or a class below it.
bool IsException(const ClassInfo *cls);

// A new exception of `cls`, its Message and ErrorNumber given; an error at `at` when the host
// cannot make it.
Value NewException(Binding &b, const ClassInfo *cls, const std::string &message, int32_t number, Position at);
std::string ExceptionMessage(const Value &e);

// The class the runner raises for an error it found as the script ran, by what the error says:
// "Nil object access" a NilObjectException, an index out of bounds an OutOfBoundsException, ...
// RuntimeException for any other.
const char *ExceptionClassFor(const std::string &message);

// RuntimeException.Message and .ErrorNumber.
Value ExceptionMessageGet(HostCall &c);
void ExceptionMessageSet(HostCall &c, const Value &v);
Value ExceptionNumberGet(HostCall &c);
void ExceptionNumberSet(HostCall &c, const Value &v);

}  // namespace zrk::script
