// `zrkhost run --trace`: a line for each call the script makes into a plug-in's code: where in
// the script, the member as declared, the arguments and the result as a script writes them, the
// references the call took and released, and the time it took.
#pragma once

#include "syntax/lexer.h"
#include "values/value.h"

#include <chrono>
#include <cstdio>
#include <map>
#include <string>

namespace zrk {
class Host;
}

namespace zrk::script {

class Binding;

class CallTrace {
public:
    // Lines go to `out` (kept open by the caller), each naming the script as `file`.
    CallTrace(Host &host, std::FILE *out, std::string file);
    ~CallTrace();
    CallTrace(const CallTrace &) = delete;
    CallTrace &operator=(const CallTrace &) = delete;

    // Around the plug-in's code of one call: the references made, locked and released between
    // the two are the call's. `arguments` is what the script handed, already written out.
    void Begin();
    void End(Position at, const std::string &member, const std::string &arguments, const std::string &result,
             const void *resultRef);

private:
    struct Change {
        std::string what;  // "string "abc"", "object RamStreamZRK"
        int delta = 0;
    };
    void Changed(const void *ref, int delta);
    std::string Changes(int sign) const;

    Host &host_;
    std::FILE *out_;
    std::string file_;
    bool watching_ = false;
    std::map<const void *, Change> changes_;
    std::chrono::steady_clock::time_point start_;
};

// A value as a script would write it: 12, 2.5, "a ""b""", True, &c00FF00, Nil; an object or an
// array by its class in angle brackets (<RamStreamZRK>, <Integer()>).
std::string ScriptText(const Binding &b, const Value &v);

}  // namespace zrk::script
