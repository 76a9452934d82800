// The sweep's argument values: hostile and benign ones per declared type, each with the expression
// a script makes it with, and the receivers.
#include "sweep.h"
#include "words.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace zrk {
namespace {

// A Double as the script language writes it: digits a literal keeps exactly, or a conversion.
std::string DoubleScript(double d) {
    if (std::isnan(d)) return "Val(\"nan\")";
    if (std::isinf(d)) return d > 0 ? "Val(\"inf\")" : "Val(\"-inf\")";
    char buf[64];
    for (int digits = 15; digits <= 17; digits++) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, d);
        if (std::strtod(buf, nullptr) == d) break;
    }
    std::string s = buf;
    size_t plus = s.find("e+");
    if (plus != std::string::npos) s.erase(plus + 1, 1);
    if (s.find_first_of(".e") == std::string::npos) s += ".0";
    return s;
}

std::string Hex(uint32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "&h%X", unsigned(v));
    return buf;
}

// A string literal of the script language: quotes doubled, every byte outside printable ASCII
// written as ChrB(n).
std::string StringScript(const std::string &bytes) {
    std::string out, run;
    auto flush = [&] {
        if (!run.empty()) out += (out.empty() ? "\"" : " + \"") + run + "\"";
        run.clear();
    };
    for (unsigned char b : bytes) {
        if (b >= 0x20 && b < 0x7F) {
            run += char(b);
            if (b == '"') run += '"';
            continue;
        }
        flush();
        out += (out.empty() ? "ChrB(" : " + ChrB(") + std::to_string(b) + ")";
    }
    flush();
    return out.empty() ? "\"\"" : out;
}

// A value of one word, nothing to release; findings name it as a script writes it.
std::function<Arg()> Word(const std::string &script, uint32_t w) {
    return [=] { return Arg{script, {w}, script, "", ""}; };
}

const char kNoObjectOfAnotherClass[] =
    "the sweep passed an object of class Object, which no script makes or passes for this parameter";

}  // namespace

// ---- Values ----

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
        for (uint32_t v : {0u, 0xFFFFFFu, 0xFFFFFFFFu, 0x80000000u}) out.push_back(Word(Hex(v), v));
    } else if (type == "boolean") {
        out.push_back(Word("False", 0));
        out.push_back(Word("True", 1));
    } else {
        for (double d : {0.0, 1.0, -1.0, 0.5, std::numeric_limits<double>::quiet_NaN(),
                         std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                         1e300, -1e300, 5e9, 2147483648.0, 9.3e18}) {
            std::string script = DoubleScript(d);
            out.push_back([=] { return Arg{script, DoubleWords(d), script, "", ""}; });
        }
    }
}

// Empty, short, long past a length byte, a mebibyte, with invalid bytes and a NUL, a path, and
// one in no encoding at all.
void Sweep::HostileStrings(std::vector<Maker> &out) {
    for (std::string s : {std::string(), std::string("a"), std::string("abcd"), std::string(300, 'x'),
                          std::string("\xff\x80z\0q", 5), std::string("C:\\")}) {
        std::string script = StringScript(s);
        std::string label = s.size() > 40 ? "string of " + std::to_string(s.size()) : script;
        out.push_back([=] { return Ref(label, host_.NewString(s), script); });
    }
    out.push_back([=] {
        Arg a = Ref("string of 1048576", host_.NewString(std::string(1 << 20, 'x')), StringScript("x"));
        a.grow = "Dim @n As Integer\nFor @n = 1 To 20\n@ = @ + @\nNext";
        return a;
    });
    out.push_back([=] {
        return Ref("raw string", host_.NewString("raw\x90", kEncodingRaw), StringScript("raw\x90"),
                   "the sweep tagged the string as raw bytes; a script's string is tagged as text");
    });
}

// Blocks of sizes about a word, a length byte and a page, and one of unknown size.
void Sweep::HostileBlocks(std::vector<Maker> &out) {
    for (int n : {0, 1, 3, 4, 16, 262, 3071, 3072, 4096}) {
        std::string script = "NewMemoryBlock(" + std::to_string(n) + ")";
        out.push_back([=] { return Ref("block of " + std::to_string(n), host_.NewMemoryBlock(n), script); });
    }
    out.push_back([=] {
        return Ref("block of unknown size", host_.BlockOver(outside_.data()), "NewMemoryBlock(65536)",
                   "the sweep passed a block of unknown size (-1) over 64 KiB; a script makes no such block");
    });
}

// Folder items in the sweep's folder: a file, a folder, a missing file, a locked one, the folder.
void Sweep::HostileFolderItems(std::vector<Maker> &out) {
    out.push_back([=] {
        return Ref("folderitem without path", host_.NewFolderItemWithoutPath(), "Nil",
                   "the sweep passed a folder item without a path, which no script makes");
    });
    for (const char *name : {"file.txt", "folder", "missing\\nothing.txt", "locked.txt", ""}) {
        std::string path = *name ? folder_ + "\\" + name : folder_;
        std::string script = "GetFolderItem(" + StringScript(*name ? name : ".") + ")";
        std::string inexact = std::string(name) == "locked.txt"
                                  ? "the sweep held locked.txt open without sharing it, as no script can"
                                  : "";
        out.push_back([=] {
            return Ref(std::string("folderitem ") + name, host_.NewFolderItem(path), script, inexact);
        });
    }
}

void Sweep::HostileReferences(const std::string &type, std::vector<Maker> &out) {
    std::string nil = "nil " + std::string(type == "memoryblock" ? "block" : type);
    // A String never given a value is the host's empty string, which a plug-in receives as Nil.
    std::string script = type == "string" ? "" : "Nil";
    out.push_back([=] { return Arg{nil, {0}, script, "", ""}; });
    if (type == "string") {
        HostileStrings(out);
    } else if (type == "memoryblock") {
        HostileBlocks(out);
    } else if (type == "folderitem") {
        HostileFolderItems(out);
    } else if (type == "picture") {
        out.push_back([=] { return Ref("picture 1x1", host_.NewPicture(1, 1), "NewPicture(1, 1, 32)"); });
        out.push_back(
            [=] { return Ref("picture 64x64", host_.NewPicture(64, 64), "NewPicture(64, 64, 32)"); });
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
        std::string name = cls->name;
        out.push_back([=] { return Ref("script-made " + type, host_.NewInstance(name), "New " + name); });
        auto f = factories_.find(LowerCase(cls->name));
        if (f != factories_.end()) out.push_back([=] { return Benign(type)(); });
    }
    out.push_back(
        [=] { return Ref("plain object", host_.NewInstance("object"), "Nil", kNoObjectOfAnotherClass); });
}

Sweep::Maker Sweep::Benign(const std::string &type, bool zeroIntegers) {
    if (type == "integer" || type == "single" || type.empty())
        return Word(zeroIntegers ? "0" : "1", zeroIntegers ? 0 : 1);
    if (type == "color") return [] { return Arg{"&h336699", {0x336699}, "&c336699", "", ""}; };
    if (type == "boolean") return Word("False", 0);
    if (type == "double") return [] { return Arg{"1.0", DoubleWords(1.0), "1.0", "", ""}; };
    if (type == "string") return [=] { return Ref("\"abc\"", host_.NewString("abc"), "\"abc\""); };
    if (type == "memoryblock")
        return [=] { return Ref("block of 16", host_.NewMemoryBlock(16), "NewMemoryBlock(16)"); };
    if (type == "folderitem")
        return [=] {
            return Ref("folderitem file", host_.NewFolderItem(folder_ + "\\file.txt"),
                       "GetFolderItem(\"file.txt\")");
        };
    if (type == "picture")
        return [=] { return Ref("picture 32x32", host_.NewPicture(32, 32), "NewPicture(32, 32, 32)"); };
    if (type == "graphics") return Graphics(32);
    return BenignReference(type);
}

// A graphics object drawing into a square picture of its own (held too).
Sweep::Maker Sweep::Graphics(int size) {
    return [=] {
        REALpicture p = host_.NewPicture(size, size);
        Hold(p);
        std::string side = std::to_string(size);
        return Ref("graphics " + side + "x" + side, host_.GraphicsOf(p),
                   "NewPicture(" + side + ", " + side + ", 32).Graphics");
    };
}

// An instance: library-made where the library has a factory, a script-made one otherwise.
Sweep::Maker Sweep::BenignReference(const std::string &type) {
    auto f = factories_.find(type);
    if (f != factories_.end()) {
        Factory factory = f->second;
        // Made by the library itself through the function that first answered one.
        return [=] {
            std::string script;
            uint64_t o = CallWords(factory.call.fn,
                                   FactoryWords(factory.call, factory.receiver, factory.zeros, &script));
            return Ref("library-made " + type, reinterpret_cast<const void *>(uintptr_t(uint32_t(o))),
                       script);
        };
    }
    const ClassInfo *cls = host_.FindClass(type);
    std::string name = cls ? cls->name : std::string("object");
    if (!cls || cls->hostClass)
        return [=] {
            return Ref("script-made " + name, host_.NewInstance(name), "Nil", kNoObjectOfAnotherClass);
        };
    return [=] { return Ref("script-made " + name, host_.NewInstance(name), "New " + name); };
}

// The receiver's words, then benign values of the parameters; `script`, when given, receives the
// call as an expression.
std::vector<uint32_t> Sweep::FactoryWords(const Callable &c, const Maker &receiver, bool zeros,
                                          std::string *script) {
    std::vector<uint32_t> w;
    std::string call;
    if (receiver) {
        Arg self = receiver();
        w = self.words;
        bool made = self.script.compare(0, 4, "New ") == 0;
        call = (made ? "(" + self.script + ")" : self.script) + ".";
    }
    call += c.name;
    for (size_t i = 0; i < c.parameters.size(); i++) {
        Arg a = Benign(c.parameters[i].type, zeros)();
        w.insert(w.end(), a.words.begin(), a.words.end());
        call += (i ? ", " : "(") + a.script;
    }
    if (!c.parameters.empty()) call += ")";
    if (script) *script = call;
    return w;
}

std::vector<Sweep::Maker> Sweep::Receivers(const Callable &c) {
    if (c.receiver == Callable::Instance) return InstanceReceivers(c.receiverClass);
    if (c.receiver == Callable::None) return {[] { return Arg{"", {}, "", "", ""}; }};
    if (LowerCase(c.receiverClass) != "folderitem") {
        std::string cls = c.receiverClass;
        return {[=] {
            return Ref(cls, host_.NewInstance(cls), "Nil",
                       "the sweep called the method on a bare " + cls + ", which no script makes");
        }};
    }
    std::vector<Maker> out = Hostile("folderitem");
    out.erase(out.begin());  // the host never calls a method on nil
    return out;
}

std::vector<Sweep::Maker> Sweep::InstanceReceivers(const std::string &cls) {
    std::vector<Maker> out;
    out.push_back([=] { return Ref("script-made " + cls, host_.NewInstance(cls), "New " + cls); });
    if (factories_.count(LowerCase(cls))) out.push_back(Benign(LowerCase(cls)));
    return out;
}

// Receivers to try a factory on: a library-made instance where there is one; for folder items an
// existing file, then a folder.
std::vector<Sweep::Maker> Sweep::FactoryReceivers(const Callable &c) {
    if (c.receiver == Callable::None) return {Maker()};
    if (c.receiver == Callable::Extension && LowerCase(c.receiverClass) == "folderitem")
        return {Benign("folderitem"), [=] {
                    return Ref("folderitem folder", host_.NewFolderItem(folder_ + "\\folder"),
                               "GetFolderItem(\"folder\")");
                }};
    return {Receivers(c).back()};
}

}  // namespace zrk
