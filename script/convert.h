// Conversions between script values and the scalar types of declarations ("integer", "string"...).
#pragma once

#include "lexer.h"
#include "value.h"

#include <string>

namespace zrk::script {

bool IsScalarType(const std::string &lowerType);
// -1 when the value cannot become that type, else the cost (0 for the same type).
int ScalarFit(const Value &v, const std::string &lowerType);
// The value as that type; throws ScriptError (without a position) when it cannot be.
Value ToScalar(const Value &v, const std::string &lowerType);
Value DefaultOf(const std::string &lowerType);  // 0, 0.0, False, &c000000, "" or Nil
std::string TypeTitle(const std::string &lowerType);
std::string FormatNumber(double d);

}  // namespace zrk::script
