// The sweep's argument values: hostile and benign ones per declared type, and the receivers.
#include "sweep.h"
#include "words.h"

#include <cstdio>
#include <limits>

namespace zrk {
namespace {

std::string Num(double d) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g", d);
    return buf;
}

}  // namespace

// ---- Values ----

// A value of one word, nothing to release.
static std::function<Arg()> Word(const std::string &label, uint32_t w) {
    return [=] { return Arg{label, {w}}; };
}

std::vector<Sweep::Maker> Sweep::Hostile(const std::string &type) {
    std::vector<Maker> out;
    if (type == "integer" || type == "single" || type.empty() || type == "color" || type == "boolean" ||
        type == "double")
        HostileNumbers(type, out);
    else
        HostileReferences(type, out);
    return out;
}

void Sweep::HostileNumbers(const std::string &type, std::vector<Maker> &out) {
    if (type == "integer" || type == "single" || type.empty()) {
        for (int64_t v : {0LL, 1LL, -1LL, 3LL, 255LL, 65536LL, 0x7FFFFFFFLL, -2147483648LL, -65536LL})
            out.push_back(Word(std::to_string(v), uint32_t(v)));
    } else if (type == "color") {
        for (uint32_t v : {0u, 0xFFFFFFu, 0xFFFFFFFFu, 0x80000000u})
            out.push_back(Word("&h" + std::to_string(v), v));
    } else if (type == "boolean") {
        out.push_back(Word("false", 0));
        out.push_back(Word("true", 1));
    } else {
        for (double d : {0.0, 1.0, -1.0, 0.5, std::numeric_limits<double>::quiet_NaN(),
                         std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                         1e300, -1e300, 5e9, 2147483648.0, 9.3e18})
            out.push_back([=] { return Arg{Num(d), DoubleWords(d)}; });
    }
}

void Sweep::HostileReferences(const std::string &type, std::vector<Maker> &out) {
    out.push_back(Word("nil " + std::string(type == "memoryblock" ? "block" : type), 0));
    if (type == "string") {
        for (std::string s : {std::string(), std::string("a"), std::string("abcd"), std::string(300, 'x'),
                              std::string("\xff\x80z\0q", 5), std::string("C:\\")}) {
            out.push_back([=] { return Ref("string of " + std::to_string(s.size()), host_.NewString(s)); });
        }
        out.push_back([=] { return Ref("raw string", host_.NewString("raw\x90", kEncodingRaw)); });
    } else if (type == "memoryblock") {
        for (int n : {0, 1, 3, 4, 16, 262, 3071, 3072, 4096})
            out.push_back([=] { return Ref("block of " + std::to_string(n), host_.NewMemoryBlock(n)); });
        out.push_back([=] { return Ref("block of unknown size", host_.BlockOver(outside_.data())); });
    } else if (type == "folderitem") {
        out.push_back([=] { return Ref("folderitem without path", host_.NewFolderItemWithoutPath()); });
        for (const char *name : {"\\file.txt", "\\folder", "\\missing\\nothing.txt", "\\locked.txt", ""})
            out.push_back(
                [=] { return Ref(std::string("folderitem ") + name, host_.NewFolderItem(folder_ + name)); });
    } else if (type == "picture") {
        out.push_back([=] { return Ref("picture 1x1", host_.NewPicture(1, 1)); });
        out.push_back([=] { return Ref("picture 64x64", host_.NewPicture(64, 64)); });
    } else if (type == "graphics") {
        out.push_back(Graphics(48));
    } else {
        HostileInstances(type, out);
    }
}

// Instances of a class: made by the script, by the library, or of another class altogether.
void Sweep::HostileInstances(const std::string &type, std::vector<Maker> &out) {
    const ClassInfo *cls = host_.FindClass(type);
    if (cls && !cls->extension) {
        out.push_back([=] { return Ref("script-made " + type, host_.NewInstance(cls->name)); });
        auto f = factories_.find(LowerCase(cls->name));
        if (f != factories_.end()) out.push_back([=] { return Benign(type)(); });
    }
    out.push_back([=] { return Ref("plain object", host_.NewInstance("object")); });
}

Sweep::Maker Sweep::Benign(const std::string &type, bool zeroIntegers) {
    if (type == "integer" || type == "single" || type.empty())
        return Word(zeroIntegers ? "0" : "1", zeroIntegers ? 0 : 1);
    if (type == "color") return Word("&h336699", 0x336699);
    if (type == "boolean") return Word("false", 0);
    if (type == "double") return [] { return Arg{"1.0", DoubleWords(1.0)}; };
    if (type == "string") return [=] { return Ref("\"abc\"", host_.NewString("abc")); };
    if (type == "memoryblock") return [=] { return Ref("block of 16", host_.NewMemoryBlock(16)); };
    if (type == "folderitem")
        return [=] { return Ref("folderitem file", host_.NewFolderItem(folder_ + "\\file.txt")); };
    if (type == "picture") return [=] { return Ref("picture 32x32", host_.NewPicture(32, 32)); };
    if (type == "graphics") return Graphics(32);
    return BenignReference(type);
}

// A graphics object drawing into a square picture of its own (held too).
Sweep::Maker Sweep::Graphics(int size) {
    return [=] {
        REALpicture p = host_.NewPicture(size, size);
        Hold(p);
        std::string side = std::to_string(size);
        return Ref("graphics " + side + "x" + side, host_.GraphicsOf(p));
    };
}

// An instance: library-made where the library has a factory, a script-made one otherwise.
Sweep::Maker Sweep::BenignReference(const std::string &type) {
    auto f = factories_.find(type);
    if (f != factories_.end()) {
        Factory factory = f->second;
        // Made by the library itself through the function that first answered one.
        return [=] {
            uint64_t o =
                CallWords(factory.call.fn, FactoryWords(factory.call, factory.receiver, factory.zeros));
            return Ref("library-made " + type, reinterpret_cast<const void *>(uintptr_t(uint32_t(o))));
        };
    }
    const ClassInfo *cls = host_.FindClass(type);
    std::string name = cls ? cls->name : std::string("object");
    return [=] { return Ref("script-made " + name, host_.NewInstance(name)); };
}

// The receiver's words, then benign values of the parameters.
std::vector<uint32_t> Sweep::FactoryWords(const Callable &c, const Maker &receiver, bool zeros) {
    std::vector<uint32_t> w;
    if (receiver)
        for (uint32_t x : receiver().words) w.push_back(x);
    for (const Parameter &p : c.parameters)
        for (uint32_t x : Benign(p.type, zeros)().words) w.push_back(x);
    return w;
}

std::vector<Sweep::Maker> Sweep::Receivers(const Callable &c) {
    if (c.receiver == Callable::Instance) return InstanceReceivers(c.receiverClass);
    if (c.receiver == Callable::None) return {[] { return Arg{"", {}}; }};
    if (LowerCase(c.receiverClass) != "folderitem") {
        std::string cls = c.receiverClass;
        return {[=] { return Ref(cls, host_.NewInstance(cls)); }};
    }
    std::vector<Maker> out = Hostile("folderitem");
    out.erase(out.begin());  // the host never calls a method on nil
    return out;
}

std::vector<Sweep::Maker> Sweep::InstanceReceivers(const std::string &cls) {
    std::vector<Maker> out;
    out.push_back([=] { return Ref("script-made " + cls, host_.NewInstance(cls)); });
    if (factories_.count(LowerCase(cls))) out.push_back(Benign(LowerCase(cls)));
    return out;
}

// Receivers to try a factory on: a library-made instance where there is one; for folder items an
// existing file, then a folder.
std::vector<Sweep::Maker> Sweep::FactoryReceivers(const Callable &c) {
    if (c.receiver == Callable::None) return {Maker()};
    if (c.receiver == Callable::Extension && LowerCase(c.receiverClass) == "folderitem")
        return {Benign("folderitem"),
                [=] { return Ref("folderitem folder", host_.NewFolderItem(folder_ + "\\folder")); }};
    return {Receivers(c).back()};
}

}  // namespace zrk
