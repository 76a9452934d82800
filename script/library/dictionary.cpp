// Dictionary: Variant keys to Variant values, found by a hash of the key. Keys compare as the
// host's = compares them: Strings without regard to letter case, numbers by value (1 and 1.0 are
// one key), Booleans and Colors by value, objects by identity; a String is never a number's key.
// The keys keep the order they were first set in, which Key(i) and Keys follow.
#include "library/ownclasses.h"

#include "values/array.h"

#include <cctype>
#include <cmath>
#include <string>
#include <unordered_map>

namespace zrk::script {

namespace {

// What finds a key: its kind and the value = compares, taken when the key is set. Strings are
// kept as their bytes in lower case, as they were then: a plug-in that writes into a key's bytes
// later changes neither where it is found nor what else is found.
std::string IndexKey(const Value &v) {
    auto bytes = [](char kind, const void *p, size_t n) {
        return std::string(1, kind) + std::string(static_cast<const char *>(p), n);
    };
    if (v.IsNumber()) {
        double d = v.Number();
        if (std::isnan(d)) return "n";  // NaN is one key: a key must find itself
        if (d == 0) d = 0;              // and -0 is 0
        return bytes('d', &d, sizeof d);
    }
    if (v.kind == Kind::String) {
        std::string text = v.Text();
        for (char &ch : text) ch = char(std::tolower((unsigned char)ch));
        return "s" + text;
    }
    uint32_t code;
    if (EncodingOf(v, code)) return bytes('e', &code, sizeof code);
    if (v.kind == Kind::Object) return bytes('o', &v.ref, sizeof v.ref);
    if (v.kind == Kind::Nil) return "0";
    return bytes(v.kind == Kind::Boolean ? 'b' : 'c', &v.i, sizeof v.i);
}

struct Entry {
    Value key, value;
    std::string found;  // its IndexKey
};

struct DictionaryState : OwnState {
    std::vector<Entry> entries;  // in the order the keys were first set
    std::unordered_map<std::string, size_t> index;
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
size_t Found(HostCall &c) {
    DictionaryState &d = Dict(c);
    auto it = d.index.find(IndexKey(Held(c, 0, "key")));
    if (it == d.index.end()) c.Fail("KeyNotFoundException: the Dictionary has no key " + Shown(c, c.Arg(0)));
    return it->second;
}

Value GetValue(HostCall &c) { return Dict(c).entries[Found(c)].value; }
void SetValue(HostCall &c, const Value &v) {
    DictionaryState &d = Dict(c);
    const Value &key = Held(c, 0, "key");
    if (v.kind == Kind::Array)
        c.Fail("Dictionary.Value: a Variant holds no array, and the value is " + c.binding.ClassName(v));
    std::string found = IndexKey(key);
    auto it = d.index.find(found);
    if (it != d.index.end()) {
        d.entries[it->second].value = v;
        return;
    }
    d.entries.push_back(Entry{key, v, found});
    d.index.emplace(std::move(found), d.entries.size() - 1);
}
Value HasKey(HostCall &c) {
    DictionaryState &d = Dict(c);
    return Value::Boolean(d.index.count(IndexKey(Held(c, 0, "key"))) != 0);
}
Value Lookup(HostCall &c) {
    DictionaryState &d = Dict(c);
    auto it = d.index.find(IndexKey(Held(c, 0, "key")));
    return it == d.index.end() ? c.Arg(1) : d.entries[it->second].value;
}
Value Remove(HostCall &c) {
    DictionaryState &d = Dict(c);
    size_t at = Found(c);
    d.index.erase(d.entries[at].found);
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
    return d.entries[size_t(i)].key;
}

// The keys or the values as a new array of Variant, in the order of the keys.
Value Listed(HostCall &c, bool keys) {
    DictionaryState &d = Dict(c);
    TypeTag variant;
    variant.base = Base::Variant;
    Value list = NewArray(variant, d.entries.size(), c.at);
    for (size_t k = 0; k < d.entries.size(); k++)
        list.Items().Set(k, keys ? d.entries[k].key : d.entries[k].value);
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
