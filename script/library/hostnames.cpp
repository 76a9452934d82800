// The host's names the runner lacks, by what they are. A name here that the runner comes to offer
// is found in the runner's own tables first and never reaches this one.
#include "library/hostnames.h"

#include "syntax/lexer.h"

namespace zrk::script {

namespace {

struct HostName {
    const char *name, *what;
};

const HostName kHostNames[] = {
    // Strings
    {"Split", "function"},
    {"SplitB", "function"},
    {"Join", "function"},
    {"Replace", "function"},
    {"ReplaceB", "function"},
    {"ReplaceAll", "function"},
    {"ReplaceAllB", "function"},
    {"NthField", "function"},
    {"NthFieldB", "function"},
    {"CountFields", "function"},
    {"CountFieldsB", "function"},
    {"StrComp", "function"},
    {"InStrB", "function"},
    {"LTrim", "function"},
    {"RTrim", "function"},
    {"Titlecase", "function"},
    {"Oct", "function"},
    {"Bin", "function"},
    {"Array", "function"},
    {"Input", "function"},
    {"DefineEncoding", "function"},
    {"ConvertEncoding", "function"},
    // Numbers
    {"Sqrt", "function"},
    {"Pow", "function"},
    {"Ceil", "function"},
    {"Floor", "function"},
    {"Max", "function"},
    {"Min", "function"},
    {"Sin", "function"},
    {"Cos", "function"},
    {"Tan", "function"},
    {"ASin", "function"},
    {"ACos", "function"},
    {"ATan", "function"},
    {"ATan2", "function"},
    {"Exp", "function"},
    {"Log", "function"},
    {"Sign", "function"},
    {"Rnd", "function"},
    {"RGB", "function"},
    {"HSV", "function"},
    {"CMY", "function"},
    {"Beep", "function"},
    // Modules
    {"Bitwise", "module"},
    {"Encodings", "module"},
    {"System", "module"},
    {"App", "module"},
    // Classes
    {"Dictionary", "class"},
    {"Date", "class"},
    {"RegEx", "class"},
    {"RegExMatch", "class"},
    {"Random", "class"},
    {"Collection", "class"},
    {"TextInputStream", "class"},
    {"TextOutputStream", "class"},
    {"BinaryStream", "class"},
    {"Timer", "class"},
    {"Thread", "class"},
    {"Shell", "class"},
    {"Semaphore", "class"},
    {"CriticalSection", "class"},
    {"TextEncoding", "class"},
    {"TextConverter", "class"},
    {"Clipboard", "class"},
    {"Socket", "class"},
    {"TCPSocket", "class"},
    // Types
    {"Int8", "type"},
    {"Int16", "type"},
    {"Int32", "type"},
    {"Int64", "type"},
    {"UInt8", "type"},
    {"UInt16", "type"},
    {"UInt32", "type"},
    {"UInt64", "type"},
    {"Byte", "type"},
    {"Ptr", "type"},
    {"CString", "type"},
    {"WString", "type"},
    {"PString", "type"},
    {"OSType", "type"},
};

// Classes of the host that need its event loop, its windows or its threads, none of which this
// runner has (windows themselves are the plug-ins' class `window`, which no script can make):
// naming one says so, rather than that the name is unknown.
const char *const kEventLoopClasses[] = {
    "Thread",    "Timer",      "Canvas",   "PushButton", "EditField", "TextField",       "TextArea",
    "ListBox",   "StaticText", "CheckBox", "PopupMenu",  "Semaphore", "CriticalSection", "Mutex",
    "TCPSocket", "UDPSocket",  "Serial",   "Shell",      "Clipboard",
};

}  // namespace

std::string NeedsEventLoop(const std::string &name) {
    for (const char *host : kEventLoopClasses)
        if (SameWord(name, host))
            return std::string("the host's class ") + host +
                   " is not supported by this runner: it runs no event loop, window or thread";
    return "";
}

std::string NotOffered(const std::string &name) {
    std::string loop = NeedsEventLoop(name);
    if (!loop.empty()) return loop;
    for (const HostName &h : kHostNames)
        if (SameWord(name, h.name))
            return std::string(h.name) + " is a " + h.what + " of the host that this runner does not offer";
    return "";
}

}  // namespace zrk::script
