// `zrkhost run --trace`: a line for each call the script makes into a plug-in's code.
#include "library/trace.h"

#include "host.h"
#include "library/binding.h"

#include <cstdio>

namespace zrk::script {

CallTrace::CallTrace(Host &host, std::FILE *out, std::string file)
    : host_(host), out_(out), file_(std::move(file)) {
    host_.onReference = [this](const void *ref, int delta) { Changed(ref, delta); };
}

CallTrace::~CallTrace() { host_.onReference = nullptr; }

void CallTrace::Begin() {
    changes_.clear();
    watching_ = true;
    start_ = std::chrono::steady_clock::now();
}

// Described when first seen: a record released to nothing is gone by the end of the call.
void CallTrace::Changed(const void *ref, int delta) {
    if (!watching_) return;
    Change &c = changes_[ref];
    if (c.what.empty()) c.what = host_.Describe(ref);
    c.delta += delta;
}

// "string "abc" +1, object RamStreamZRK +2" for the records whose count went the way of `sign`.
std::string CallTrace::Changes(int sign) const {
    std::string text;
    for (const auto &entry : changes_) {
        int d = entry.second.delta;
        if (d * sign <= 0) continue;
        text += (text.empty() ? "" : ", ") + entry.second.what + " " + (d > 0 ? "+" : "") + std::to_string(d);
    }
    return text.empty() ? "none" : text;
}

void CallTrace::End(Position at, const std::string &member, const std::string &arguments,
                    const std::string &result, const void *resultRef) {
    auto took = std::chrono::steady_clock::now() - start_;
    watching_ = false;
    // The result the plug-in made is the script's now: the result says it, not the references.
    auto made = changes_.find(resultRef);
    if (resultRef && made != changes_.end() && --made->second.delta == 0) changes_.erase(made);
    long long us = (long long)std::chrono::duration_cast<std::chrono::microseconds>(took).count();
    std::fprintf(out_, "%s:%d:%d: %s (%s) -> %s; took %s; released %s; %lld us\n", file_.c_str(), at.line,
                 at.column, member.c_str(), arguments.c_str(), result.c_str(), Changes(+1).c_str(),
                 Changes(-1).c_str(), us);
    std::fflush(out_);
}

namespace {

std::string Quoted(const std::string &text) {
    std::string out = "\"";
    for (char c : text) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

}  // namespace

std::string ScriptText(const Binding &b, const Value &v) {
    char hex[16];
    switch (v.kind) {
        case Kind::Nil: return "Nil";
        case Kind::Integer: return std::to_string(v.i);
        case Kind::Double: return FormatNumber(v.d);
        case Kind::Boolean: return v.i ? "True" : "False";
        case Kind::Color: std::snprintf(hex, sizeof hex, "&c%06X", unsigned(v.i) & 0xFFFFFFu); return hex;
        case Kind::String: return Quoted(v.Text());
        default: return "<" + b.ClassName(v) + ">";
    }
}

}  // namespace zrk::script
