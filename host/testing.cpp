// The registration checkers of testing.h: every field of what the host read against a table.
#include "testing.h"

#include <string>

namespace zrk {

// Null is tested first, so a property without an accessor reads as None; any address other than
// the standard marker counts as a function.
Accessor AccessorOf(const void *accessor) {
    if (!accessor) return Accessor::None;
    return accessor == kStandardAccessor ? Accessor::Standard : Accessor::Function;
}

// Each entry keeps the pointer it was given, not a copy of the text, so the declarations must
// outlive the returned table; string literals do.
std::vector<ExpectedMethod> PlainMethods(std::initializer_list<const char *> declarations, uint32_t flags) {
    std::vector<ExpectedMethod> methods;
    for (const char *d : declarations) methods.push_back({d, true, false, flags});
    return methods;
}

// Function and setter are compared only for presence, because the table holds booleans and not
// addresses. Every check is an EXPECT, so one mismatch does not hide the others.
void ExpectMethod(const MethodInfo &got, const ExpectedMethod &want) {
    EXPECT_EQ(want.declaration, got.declaration);
    EXPECT_EQ(want.function, got.function != nullptr);
    EXPECT_EQ(want.setter, got.setter != nullptr);
    EXPECT_EQ(want.flags, got.flags);
}

// Takes the raw record beside the host's reading of it, since the reserved words are checked
// there.
static void ExpectProperty(const PropertyInfo &got, const REALproperty &record,
                           const ExpectedProperty &want) {
    EXPECT_EQ(want.group, got.group);
    EXPECT_EQ(want.name, got.name);
    EXPECT_EQ(want.type, got.type);
    EXPECT_EQ(want.flags, got.flags);
    EXPECT_EQ(want.getter, AccessorOf(got.getter));
    EXPECT_EQ(want.setter, AccessorOf(got.setter));
    EXPECT_EQ(want.offset, got.offset);
    for (uint32_t word : record.reserved) EXPECT_EQ(0u, word);
}

void ExpectClass(const Registration &got, const ExpectedClass &want, bool shortMethods) {
    SCOPED_TRACE(want.name);
    // ASSERT leaves only this function: the rest of this class goes unchecked, while
    // ExpectRegistrations carries on with the next one.
    ASSERT_EQ(want.kind, got.kind);
    ASSERT_NE(nullptr, got.cls);
    const ClassInfo &c = *got.cls;
    EXPECT_EQ(want.name, c.name);
    EXPECT_EQ(want.superName, c.superName);
    EXPECT_EQ(want.kind == Registration::Extension, c.extension);
    EXPECT_EQ(want.dataSize, c.dataSize);
    EXPECT_EQ(want.flags, c.flags);
    EXPECT_EQ(want.constructor, c.constructor != nullptr);
    EXPECT_EQ(want.destructor, c.destructor != nullptr);
    EXPECT_EQ(shortMethods, c.shortMethods);
    ASSERT_NE(nullptr, c.def);
    EXPECT_EQ(uint32_t(kInterfaceVersion), c.def->version);
    for (uint32_t word : c.def->reserved1) EXPECT_EQ(0u, word);
    for (uint32_t word : c.def->reserved2) EXPECT_EQ(0u, word);
    // The loop below indexes both lists by the expected count, so a different size must stop here.
    ASSERT_EQ(want.properties.size(), c.properties.size());
    for (size_t i = 0; i < want.properties.size(); i++) {
        SCOPED_TRACE("property " + std::to_string(i + 1) + " " + want.properties[i].name);
        ExpectProperty(c.properties[i], c.def->properties[i], want.properties[i]);
    }
    ASSERT_EQ(want.methods.size(), c.methods.size());
    for (size_t i = 0; i < want.methods.size(); i++) {
        SCOPED_TRACE("method " + std::to_string(i + 1) + " " + want.methods[i].declaration);
        ExpectMethod(c.methods[i], want.methods[i]);
    }
}

void ExpectRegistrations(const Plugin &plugin, const std::vector<ExpectedClass> &classes,
                         const std::vector<ExpectedMethod> &globals, bool shortMethods) {
    const std::vector<Registration> &regs = plugin.registrations;
    // The loops index the registrations by the tables' sizes. With 2 classes and 3 globals they
    // read entries 0 to 1, then 2 to 4.
    ASSERT_EQ(classes.size() + globals.size(), regs.size());
    for (size_t i = 0; i < classes.size(); i++) ExpectClass(regs[i], classes[i], shortMethods);
    for (size_t i = 0; i < globals.size(); i++) {
        const Registration &r = regs[classes.size() + i];
        SCOPED_TRACE("global " + std::to_string(i + 1) + " " + globals[i].declaration);
        ASSERT_EQ(Registration::Global, r.kind);
        ExpectMethod(r.global, globals[i]);
    }
}

ServedPipe::ServedPipe(const std::string &name)
    : path_("\\\\.\\pipe\\zrk-" + name + "-" + std::to_string(GetCurrentProcessId())) {
    // One instance serves every client in turn. The overlapped flag lets Listen start a connect
    // without waiting for it.
    pipe_ = CreateNamedPipeA(path_.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED, PIPE_TYPE_BYTE, 1,
                             4096, 4096, 0, nullptr);
    // Manual reset: the signal survives the wait in Clients and is cleared in Listen.
    wait_.hEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    if (made()) Listen();
}

ServedPipe::~ServedPipe() {
    if (made()) {
        // A connect may still be pending on wait_, which is part of this object, so it is
        // cancelled before the handles are closed.
        CancelIo(pipe_);
        CloseHandle(pipe_);
    }
    if (wait_.hEvent) CloseHandle(wait_.hEvent);
}

std::vector<std::string> ServedPipe::Names() const {
    // Drops the four characters "\\.\" so that other prefixes can be put before the rest.
    std::string tail = path_.substr(4);  // "pipe\zrk-..."
    std::string slashed = tail;
    for (char &c : slashed)
        if (c == '\\') c = '/';
    return {path_, "\\\\?\\" + tail, "//?/" + slashed};
}

// Waits for the next client without blocking; one that came already is counted at once.
void ServedPipe::Listen() {
    ResetEvent(wait_.hEvent);
    // A connect left pending signals the event itself when a client comes. For a client already
    // connected nothing is pending, so the event is set by hand.
    if (!ConnectNamedPipe(pipe_, &wait_) && GetLastError() == ERROR_PIPE_CONNECTED) SetEvent(wait_.hEvent);
}

// Counting happens only here, by polling with a zero timeout. The single instance stays taken
// until it is disconnected, so call this between opens that are to be counted separately.
int ServedPipe::Clients() {
    while (made() && WaitForSingleObject(wait_.hEvent, 0) == WAIT_OBJECT_0) {
        clients_++;
        DisconnectNamedPipe(pipe_);
        Listen();
    }
    return clients_;
}

}  // namespace zrk
