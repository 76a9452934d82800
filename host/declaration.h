// Reading a registered declaration: its name, parameters (type, byref) and result type. The sweep,
// zrkhost and the script runner share it.
#pragma once

#include <string>
#include <vector>

namespace zrk {

struct Parameter {
    std::string name, type;  // type in lower case
    bool byref = false;
};

struct Declaration {
    std::string name;
    std::vector<Parameter> parameters;
    std::string result;  // lower case; "" when the method returns nothing
    bool valid = false;
};

Declaration ParseDeclaration(const std::string &text);

}  // namespace zrk
