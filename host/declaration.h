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

// The name `text` declares ("Text" of "Text(index as Integer) as String"); text itself when it
// cannot be read.
std::string DeclaredName(const std::string &text);

// ASCII letters in lower case: scripts do not tell names apart by case.
std::string LowerCase(std::string s);

}  // namespace zrk
