// The two look-ups: the real resolver for the loopback name and address, and what reaches the
// name service from a script's arguments.
#include "fixture.h"

namespace {

using lookuptest::Answer;
using lookuptest::FakeLookupTest;
using lookuptest::FakeNameService;
using lookuptest::Query;
using zrk::Host;

// Drives the two global look-ups through the host in two ways. RealLookupTest lets the library
// call the system resolver for the loopback name and address and checks the object that comes
// back. The FakeLookupTest cases put the scripted name service in its place, so they can count the
// queries, compare the exact bytes passed and choose the answer. That service keeps its state in
// statics shared by the cases: SetUp empties the query list and turns answering off, so a case
// that wants an object must call Answer first, directly or through the fixture's LookUp.
const char kByName[] = "LookupHostbyNameZRK(HostName as string) as DNSLookupZRK";
const char kByAddress[] = "LookupHostbyAddressZRK(HostAddress as string) as DNSLookupZRK";
// The length is given because the address holds zero bytes; built from the literal alone, the
// string would end after \x7f.
const std::string kLoopback("\x7f\x00\x00\x01", 4);

// The real resolver is asked only for "localhost" and for 127.0.0.1, which the machine answers
// from its hosts file without a name server.
class RealLookupTest : public zrk::PluginTest {
protected:
    RealLookupTest() : PluginTest("ZRKLookupPlugin") {}
    // The argument is released as soon as the call is back, while the object passes to the caller,
    // who releases it.
    REALobject LookUp(const char *decl, const std::string &argument, uint32_t encoding) {
        REALstring s = host().NewString(argument, encoding);
        REALobject o = host().CallGlobal<REALobject>(decl, s);
        host().Release(s);
        return o;
    }
    // Serves both look-ups, since name and address must lead to the same IPv4 answer: type 2 is
    // AF_INET. The address count has only a lower bound, because a machine may list more than one
    // for localhost.
    void ExpectLoopbackAnswer(REALobject o) {
        EXPECT_EQ(2, host().GetInt(o, "AddressType"));
        EXPECT_GE(host().GetInt(o, "AddressesCount"), 1);
        REALstring address = host().GetString(o, "Address");
        EXPECT_EQ(kLoopback, Host::Text(address));
        EXPECT_EQ(kEncodingRaw, Host::Encoding(address));
        REALstring first =
            host().CallMethod<REALstring>(o, "Addresses(index as integer) as string", int32_t(0));
        // Compares the references, not the bytes, so an equal copy of the string would fail. Each
        // read came with a reference of its own, hence the two releases.
        EXPECT_EQ(first, address) << "Address is entry 0 of the address table";
        host().Release(first);
        host().Release(address);
        REALstring name = host().GetString(o, "Name");
        EXPECT_NE("", Host::Text(name));
        EXPECT_EQ(kEncodingUTF8, Host::Encoding(name));
        host().Release(name);
    }
};

TEST_F(RealLookupTest, LocalhostAnswersTheLoopbackAddressAsFourBytes) {
    REALobject o = LookUp(kByName, "localhost", kEncodingUTF8);
    ASSERT_NE(o, nullptr);
    ExpectLoopbackAnswer(o);
    host().Release(o);
}

TEST_F(RealLookupTest, LoopbackAddressAnswersAName) {
    REALobject o = LookUp(kByAddress, kLoopback, kEncodingRaw);
    ASSERT_NE(o, nullptr);
    ExpectLoopbackAnswer(o);
    host().Release(o);
}

// The host process starts Windows Sockets; the library never does, so in a process where it is
// stopped the name look-up fails. (Wine answers gethostbyaddr even then, so only the name shows it.)
TEST_F(RealLookupTest, WithoutWindowsSocketsTheNameLookUpAnswersNil) {
    // Starts Windows Sockets again however the test ends, because later tests in this process need
    // the real resolver.
    struct Restart {
        ~Restart() {
            WSADATA wsa;
            EXPECT_EQ(0, WSAStartup(MAKEWORD(1, 1), &wsa));
        }
    };
    // ASSERT_EQ leaves the test at once on failure, so the guard below exists only after a
    // successful cleanup and its WSAStartup pairs with exactly that call.
    ASSERT_EQ(0, WSACleanup());
    Restart restart;
    // A marker in place of any older error: the last check passes only if something during the
    // look-up set WSANOTINITIALISED.
    WSASetLastError(0xdeadbeef);
    EXPECT_EQ(nullptr, LookUp(kByName, "localhost", kEncodingUTF8));
    EXPECT_EQ(WSANOTINITIALISED, WSAGetLastError());
}

// SetUp left the service failing, so every row gets nil, yet the query is recorded before the
// answer is chosen. The row with a zero passes ten bytes, "local", a zero and "host", and must be
// asked as "local"; the empty name is still asked.
TEST_F(FakeLookupTest, NameReachesTheServiceUpToItsZeroByte) {
    struct Row {
        const char *label;
        std::string argument;
        std::string asked;
    } rows[] = {
        {"plain name", "host.example", "host.example"},
        {"empty name", "", ""},
        {"zero inside the name", std::string("local\0host", 10), "local"},
        {"bytes above 0x7f", "h\xc3\xa9te.example", "h\xc3\xa9te.example"},
        {"format characters", "%s%n%x.example", "%s%n%x.example"},
        {"name longer than a length byte", std::string(70000, 'a'), std::string(70000, 'a')},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.label);
        // Drops the previous row's query, so that the count of one and entry 0 below belong to
        // this row.
        FakeNameService::queries().clear();
        REALstring s = host().NewString(row.argument);
        REALobject o = host().CallGlobal<REALobject>(kByName, s);
        EXPECT_EQ(o, nullptr) << "the service found nothing";
        ASSERT_EQ(1u, FakeNameService::queries().size());
        EXPECT_FALSE(FakeNameService::queries()[0].byAddress);
        EXPECT_EQ(row.asked, FakeNameService::queries()[0].bytes);
        host().Release(s);
        host().Release(o);
    }
}

TEST_F(FakeLookupTest, AddressIsItsFirstFourBytes) {
    struct Row {
        const char *label;
        bool nil;
        std::string argument;
        bool asks;
        std::string asked;
    } rows[] = {
        {"nil", true, "", false, ""},
        {"empty", false, "", false, ""},
        {"one byte", false, "\x7f", false, ""},
        {"three bytes", false, std::string("\x7f\x00\x00", 3), false, ""},
        {"four bytes", false, kLoopback, true, kLoopback},
        {"five bytes", false, std::string("\x0a\x01\x02\x03\xff", 5), true, "\x0a\x01\x02\x03"},
        {"dotted text", false, "127.0.0.1", true, "\x31\x32\x37\x2e"},
    };
    // Every argument ends flush against a no-access page: reading past it would fault.
    host().SetGuarded(true);
    // With an answer ready, nil can only mean that the argument was turned down, so an object is
    // expected exactly where a query is.
    FakeNameService::Answer(Answer());
    for (const Row &row : rows) {
        SCOPED_TRACE(row.label);
        FakeNameService::queries().clear();
        REALstring s = row.nil ? nullptr : host().NewString(row.argument, kEncodingRaw);
        REALobject o = host().CallGlobal<REALobject>(kByAddress, s);
        EXPECT_EQ(row.asks, o != nullptr);
        ASSERT_EQ(row.asks ? 1u : 0u, FakeNameService::queries().size());
        if (row.asks) {
            const Query &q = FakeNameService::queries()[0];
            EXPECT_TRUE(q.byAddress);
            EXPECT_EQ(row.asked, q.bytes);
            EXPECT_EQ(4, q.length);
            EXPECT_EQ(AF_INET, q.type);
        }
        host().Release(s);
        host().Release(o);
    }
}

// The service would answer here, so nil together with an empty query list shows that the look-up
// stops before asking. An empty name, by contrast, is passed on.
TEST_F(FakeLookupTest, NilNameAsksNothing) {
    FakeNameService::Answer(Answer());
    EXPECT_EQ(nullptr, host().CallGlobal<REALobject>(kByName, (REALstring) nullptr));
    EXPECT_TRUE(FakeNameService::queries().empty());
}

// No Answer call is made, so the failing state from SetUp stands. The two queries show that the
// nil results come from the service and not from rejected arguments.
TEST_F(FakeLookupTest, FailedLookUpsAnswerNil) {
    REALstring name = host().NewString("no-such-host.invalid");
    REALstring address = host().NewString(std::string("\xc0\x00\x02\x01", 4), kEncodingRaw);
    EXPECT_EQ(nullptr, host().CallGlobal<REALobject>(kByName, name));
    EXPECT_EQ(nullptr, host().CallGlobal<REALobject>(kByAddress, address));
    EXPECT_EQ(2u, FakeNameService::queries().size());
    host().Release(name);
    host().Release(address);
}

// The service does answer, and the single query shows it was asked even though no object came of
// it.
TEST_F(FakeLookupTest, NoObjectWhenTheHostCannotMakeOne) {
    Answer a;
    a.aliases = {"alias.example"};
    host().FailCall("PluginNewInstance");
    EXPECT_EQ(nullptr, LookUp(a));
    EXPECT_EQ(1u, FakeNameService::queries().size());
}

// Strings are built in the answer's order: name, aliases, addresses. The one the host cannot
// build stays nil and the rest of the object is still filled.
TEST_F(FakeLookupTest, StringTheHostCannotBuildStaysNil) {
    Answer a;
    a.aliases = {"one.example", "two.example"};
    a.addresses = {std::string("\x0a\x00\x00\x01", 4), std::string("\x0a\x00\x00\x02", 4)};
    const char *const items[] = {"Name", "Aliases(0)", "Aliases(1)", "Addresses(0)", "Addresses(1)"};
    for (int failing = 0; failing < 5; failing++) {
        SCOPED_TRACE(std::string("no string for ") + items[failing]);
        // The loop counts from 0 and the failing call from 1: with failing at 3 the fourth string
        // fails, which is Addresses(0) after the name and two aliases.
        host().FailCall("REALBuildString", failing + 1);
        REALobject o = LookUp(a);
        ASSERT_NE(o, nullptr);
        // Prop hands back plain text, so these flags are what tells a nil string from an empty
        // one.
        bool nameNil = false, addressNil = false;
        const std::string name = Prop(o, "Name", &nameNil);
        const std::string address = Prop(o, "Address", &addressNil);
        const std::string got[] = {nameNil ? "<nil>" : name, Entry(o, false, 0), Entry(o, false, 1),
                                   Entry(o, true, 0), Entry(o, true, 1)};
        const std::string whole[] = {a.name, a.aliases[0], a.aliases[1], a.addresses[0], a.addresses[1]};
        for (int i = 0; i < 5; i++) EXPECT_EQ(i == failing ? "<nil>" : whole[i], got[i]) << items[i];
        // The counts include an entry whose string is nil, so the later entries keep their
        // indexes.
        EXPECT_EQ(2, host().GetInt(o, "AliasCount"));
        EXPECT_EQ(2, host().GetInt(o, "AddressesCount"));
        // Address follows entry 0 of the address table.
        EXPECT_EQ(failing == 3, addressNil);
        if (!addressNil) {
            EXPECT_EQ(a.addresses[0], address);
        }
        host().Release(o);
    }
}

}  // namespace
