// Dictionary: Variant keys to Variant values, found by a hash of the key. Keys compare as the
// host's = compares them: Strings without regard to letter case, numbers by value (1 and 1.0 are
// one key), Booleans and Colors by value, objects by identity; a String is never a number's key.
// The keys keep the order they were first set in, which Key(i) and Keys follow.
#include "library/ownclasses.h"

#include "eval/nodes.h"
#include "values/array.h"

#include <cctype>
#include <cmath>
#include <functional>
#include <unordered_map>

namespace zrk::script {

namespace {

struct KeyHash {
    size_t operator()(const Value &v) const {
        if (v.IsNumber()) {
            double d = v.Number();
            return std::isnan(d) ? 1 : std::hash<double>()(d == 0 ? 0.0 : d);
        }
        if (v.kind == Kind::String) {
            size_t h = 14695981039346656037ull & SIZE_MAX;
            const char *p = v.Bytes();
            for (size_t i = 0; i < v.Length(); i++)
                h = (h ^ size_t(std::tolower((unsigned char)p[i]))) * 16777619u;
            return h;
        }
        uint32_t code;
        if (EncodingOf(v, code)) return code;
        if (v.kind == Kind::Object) return std::hash<void *>()(v.ref);
        return size_t(v.kind) * 31u + (v.kind == Kind::Nil ? 0u : size_t(uint32_t(v.i)));
    }
};
// Equal, but that NaN is one key: a key must equal itself.
struct KeyEqual {
    bool operator()(const Value &a, const Value &b) const {
        if (a.IsNumber() && b.IsNumber() && std::isnan(a.Number())) return std::isnan(b.Number());
        return Equal(a, b);
    }
};

struct DictionaryState : OwnState {
    std::vector<std::pair<Value, Value>> entries;  // in the order the keys were first set
    std::unordered_map<Value, size_t, KeyHash, KeyEqual> index;
};

DictionaryState &Dict(HostCall &c) { return State<DictionaryState>(c); }

// A key or value as a Variant holds it: no Variant holds an array.
const Value &Held(HostCall &c, size_t i, const char *what) {
    if (c.Arg(i).kind == Kind::Array)
        c.Fail(std::string("Dictionary.") + c.name + ": a Variant holds no array, and the " + what + " is " +
               c.binding.ClassName(c.Arg(i)));
    return c.Arg(i);
}

std::string Shown(HostCall &c, const Value &key) {
    if (key.kind == Kind::String) return "\"" + key.Text() + "\"";
    if (key.kind == Kind::Object) return "(an object of class " + c.binding.ClassName(key) + ")";
    if (key.kind == Kind::Nil) return "Nil";
    return TextOf(key);
}

// The entry of the key given as argument 0; an error in the host's words where there is none.
size_t Entry(HostCall &c) {
    DictionaryState &d = Dict(c);
    auto it = d.index.find(Held(c, 0, "key"));
    if (it == d.index.end()) c.Fail("KeyNotFoundException: the Dictionary has no key " + Shown(c, c.Arg(0)));
    return it->second;
}

Value GetValue(HostCall &c) { return Dict(c).entries[Entry(c)].second; }
void SetValue(HostCall &c, const Value &v) {
    DictionaryState &d = Dict(c);
    const Value &key = Held(c, 0, "key");
    if (v.kind == Kind::Array)
        c.Fail("Dictionary.Value: a Variant holds no array, and the value is " + c.binding.ClassName(v));
    auto it = d.index.find(key);
    if (it != d.index.end()) {
        d.entries[it->second].second = v;
        return;
    }
    d.entries.emplace_back(key, v);
    d.index.emplace(key, d.entries.size() - 1);
}
Value HasKey(HostCall &c) {
    DictionaryState &d = Dict(c);
    return Value::Boolean(d.index.count(Held(c, 0, "key")) != 0);
}
Value Lookup(HostCall &c) {
    DictionaryState &d = Dict(c);
    auto it = d.index.find(Held(c, 0, "key"));
    return it == d.index.end() ? c.Arg(1) : d.entries[it->second].second;
}
Value Remove(HostCall &c) {
    DictionaryState &d = Dict(c);
    size_t at = Entry(c);
    d.index.erase(d.entries[at].first);
    d.entries.erase(d.entries.begin() + std::ptrdiff_t(at));
    for (auto &e : d.index)
        if (e.second > at) e.second--;
    return Value();
}
Value Clear(HostCall &c) {
    DictionaryState &d = Dict(c);
    d.index.clear();
    d.entries.clear();
    return Value();
}
Value Count(HostCall &c) { return Value::Integer(int32_t(Dict(c).entries.size())); }
Value Key(HostCall &c) {
    DictionaryState &d = Dict(c);
    int32_t i = c.Int(0);
    if (i < 0 || size_t(i) >= d.entries.size())
        c.Fail("index " + std::to_string(i) + " is out of bounds: the Dictionary " +
               (d.entries.empty() ? std::string("is empty")
                                  : "has keys 0 to " + std::to_string(d.entries.size() - 1)));
    return d.entries[size_t(i)].first;
}

// The keys or the values as a new array of Variant, in the order of the keys.
Value Listed(HostCall &c, bool keys) {
    DictionaryState &d = Dict(c);
    TypeTag variant;
    variant.base = Base::Variant;
    Value list = NewArray(variant, d.entries.size(), c.at);
    for (size_t k = 0; k < d.entries.size(); k++)
        list.Items().items[k] = keys ? d.entries[k].first : d.entries[k].second;
    return list;
}
Value Keys(HostCall &c) { return Listed(c, true); }
Value Values(HostCall &c) { return Listed(c, false); }

Value NewDictionary(HostCall &c) {
    return NewOwn(c, OwnClass("Dictionary"), std::make_unique<DictionaryState>());
}

}  // namespace

const Builtin kNewDictionary = {"New Dictionary", 0, 0, NewDictionary, Base::Object};

std::vector<HostMember> DictionaryMembers() {
    return {
        {"Dictionary", "Value", 1, GetValue, SetValue, true},
        {"Dictionary", "HasKey", 1, HasKey, nullptr, true},
        {"Dictionary", "Lookup", 2, Lookup, nullptr, true},
        {"Dictionary", "Remove", 1, Remove, nullptr, false},
        {"Dictionary", "Clear", 0, Clear, nullptr, false},
        {"Dictionary", "Count", 0, Count, nullptr, true},
        {"Dictionary", "Key", 1, Key, nullptr, true},
        {"Dictionary", "Keys", 0, Keys, nullptr, true},
        {"Dictionary", "Values", 0, Values, nullptr, true},
    };
}

}  // namespace zrk::script
