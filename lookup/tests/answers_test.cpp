// DNSLookupZRK objects built from scripted answers: what they copy, their index bounds, counts a
// script changed, Close, and objects a script made itself.
#include "fixture.h"

#include <climits>

namespace {

using lookuptest::Answer;
using lookuptest::FakeLookupTest;
using lookuptest::FakeNameService;
using zrk::Host;

// The explicit length 4 is needed because the bytes contain zeros. Built from the literal alone, a
// std::string would stop at the first zero, leaving kFirst one byte long and kSecond two.
const std::string kFirst("\x0a\x00\x00\x01", 4);
const std::string kSecond("\xc0\xa8\x00\xfe", 4);
const std::string kThird("\xff\xff\xff\xff", 4);

// The empty alias sits in the middle on purpose: it must take up slot 1 as nil without ending the
// copy, so "third.example" still has to come back at index 2. The name holds a two-byte UTF-8
// character, which shows that bytes are copied unchanged. Family and address length stay at the
// defaults of Answer.
Answer FullAnswer() {
    Answer a;
    a.name = "h\xc3\xb4te.example";
    a.aliases = {"first.example", "", "third.example"};
    a.addresses = {kFirst, kSecond, kThird};
    return a;
}

TEST_F(FakeLookupTest, ObjectHoldsCopiesOfTheWholeAnswer) {
    REALobject o = LookUp(FullAnswer());
    ASSERT_NE(o, nullptr);
    // The service's record is reused by the next look-up: nothing may point into it.
    FakeNameService::Scribble();

    REALstring name = host().GetString(o, "Name");
    EXPECT_EQ("h\xc3\xb4te.example", Host::Text(name));
    EXPECT_EQ(kEncodingUTF8, Host::Encoding(name));
    host().Release(name);
    EXPECT_EQ(AF_INET, host().GetInt(o, "AddressType"));

    // Counts list entries, not usable strings: the empty alias is nil yet still counted, so the
    // result is 3 and not 2.
    EXPECT_EQ(3, host().GetInt(o, "AliasCount"));
    const char *const aliases[] = {"first.example", nullptr, "third.example"};
    for (int32_t i = 0; i < 3; i++) {
        SCOPED_TRACE("alias " + std::to_string(i));
        REALstring alias = Aliases(o, i);
        if (!aliases[i]) {
            EXPECT_EQ(nullptr, alias) << "an empty alias is nil";
            continue;
        }
        ASSERT_NE(nullptr, alias);
        EXPECT_EQ(aliases[i], Host::Text(alias));
        EXPECT_EQ(kEncodingUTF8, Host::Encoding(alias));
        // TableEntry locks the string before handing it out, so each successful call owes one
        // release. Without it the string would outlive the object.
        host().Release(alias);
    }

    EXPECT_EQ(3, host().GetInt(o, "AddressesCount"));
    const std::string addresses[] = {kFirst, kSecond, kThird};
    for (int32_t i = 0; i < 3; i++) {
        SCOPED_TRACE("address " + std::to_string(i));
        REALstring address = Addresses(o, i);
        ASSERT_NE(nullptr, address);
        EXPECT_EQ(addresses[i], Host::Text(address));
        // Addresses are marked as raw bytes, unlike the name and aliases, because they are binary
        // data and not text in any encoding.
        EXPECT_EQ(kEncodingRaw, Host::Encoding(address));
        host().Release(address);
    }
    host().Release(o);
}

TEST_F(FakeLookupTest, AddressIsEntryZeroWithAReferenceOfItsOwn) {
    REALobject o = LookUp(FullAnswer());
    ASSERT_NE(o, nullptr);
    REALstring first = Addresses(o, 0);
    REALstring address = host().GetString(o, "Address");
    // Compares the string pointers, not the contents: Address must be the very string in slot 0,
    // or the reference counts below would describe two different strings.
    ASSERT_EQ(first, address);
    // Held by the table, by Address and by the two references just handed out.
    EXPECT_EQ(4, host().RefCount(first));
    host().Release(address);
    // A script clearing Address drops only Address's own reference.
    host().SetString(o, "Address", nullptr);
    // Down from 4: one reference went with the release of `address` and one with the cleared
    // property. The table and `first` hold the remaining 2.
    EXPECT_EQ(2, host().RefCount(first));
    EXPECT_EQ(kFirst, Host::Text(first));
    host().Release(first);
    // With `first` given back, the table's reference alone must keep the entry readable, even
    // though Address is now nil.
    EXPECT_EQ(kFirst, Entry(o, true, 0));
    host().Release(o);
}

// Each row changes one aspect of a default Answer, whose own results are those of the "ordinary"
// row. A nil name or address is a valid outcome here and must not stop the object from being
// created.
TEST_F(FakeLookupTest, UnusualAnswersAreCopiedAsTheyCome) {
    struct Row {
        const char *label;
        Answer answer;
        bool nameNil;
        int32_t type, aliasCount, addressCount;
        // Null covers two cases that addressCount tells apart: no entries at all (0), and an entry
        // that exists but whose string is nil (1), as with address length 0 or -4.
        const char *address;  // bytes of Address and Addresses(0); nullptr for nil
        int addressLength;
    };
    // Takes a plain function pointer, so the lambdas passed in cannot capture anything. That is
    // why the sixteen-byte row spells its bytes out again instead of using `sixteen`.
    auto with = [](void (*change)(Answer &)) {
        Answer a;
        change(a);
        return a;
    };
    // Must outlive `rows`, because the sixteen-byte row keeps only the pointer from data() and no
    // copy.
    const std::string sixteen("\x20\x01\x0d\xb8\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x01", 16);
    std::vector<Row> rows = {
        {"ordinary", Answer(), false, 2, 0, 1, "\x0a\x00\x00\x01", 4},
        {"no name", with([](Answer &a) { a.nullName = true; }), true, 2, 0, 1, "\x0a\x00\x00\x01", 4},
        {"empty name", with([](Answer &a) { a.name = ""; }), true, 2, 0, 1, "\x0a\x00\x00\x01", 4},
        {"name longer than a length byte", with([](Answer &a) { a.name = std::string(70000, 'n'); }), false,
         2, 0, 1, "\x0a\x00\x00\x01", 4},
        {"no alias list", with([](Answer &a) { a.nullAliases = true; }), false, 2, 0, 1, "\x0a\x00\x00\x01",
         4},
        {"no address list", with([](Answer &a) { a.nullAddresses = true; }), false, 2, 0, 0, nullptr, 0},
        {"no addresses", with([](Answer &a) { a.addresses.clear(); }), false, 2, 0, 0, nullptr, 0},
        {"address length 0", with([](Answer &a) { a.length = 0; }), false, 2, 0, 1, nullptr, 0},
        {"negative address length", with([](Answer &a) { a.length = -4; }), false, 2, 0, 1, nullptr, 0},
        {"sixteen-byte addresses", with([](Answer &a) {
             a.type = 23;
             // Entries in the address list carry no length of their own. This one value decides
             // how many bytes are copied from each, so it has to match the data below.
             a.length = 16;
             a.addresses = {
                 std::string("\x20\x01\x0d\xb8\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x01", 16)};
         }),
         false, 23, 0, 1, sixteen.data(), 16},
        {"family with the top bit set", with([](Answer &a) { a.type = short(-2); }), false, -2, 0, 1,
         "\x0a\x00\x00\x01", 4},
        {"many aliases", with([](Answer &a) { a.aliases.assign(300, "alias.example"); }), false, 2, 300, 1,
         "\x0a\x00\x00\x01", 4},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.label);
        REALobject o = LookUp(row.answer);
        ASSERT_NE(o, nullptr);
        bool nameNil = false, addressNil = false;
        std::string name = Prop(o, "Name", &nameNil);
        EXPECT_EQ(row.nameNil, nameNil);
        // Where nil is expected the text is not compared: the "no name" row sets only nullName, so
        // its answer.name still holds the default text.
        if (!row.nameNil) {
            EXPECT_EQ(row.answer.name, name);
        }
        // The family is a 16-bit signed field widened to 32 bits, so the row with short(-2) must
        // read -2. Widening without the sign would give 65534.
        EXPECT_EQ(row.type, host().GetInt(o, "AddressType"));
        EXPECT_EQ(row.aliasCount, host().GetInt(o, "AliasCount"));
        EXPECT_EQ(row.addressCount, host().GetInt(o, "AddressesCount"));
        std::string address = Prop(o, "Address", &addressNil);
        EXPECT_EQ(row.address == nullptr, addressNil);
        // Built with an explicit length since address bytes may be zero. "<nil>" is the text Entry
        // gives for a nil string.
        const std::string expected =
            row.address ? std::string(row.address, size_t(row.addressLength)) : "<nil>";
        if (row.address) {
            EXPECT_EQ(expected, address);
        }
        // Address is taken from slot 0 only if that slot holds a string, so both must agree in
        // every row, including those where both are nil.
        EXPECT_EQ(expected, Entry(o, true, 0));
        // Reads the last slot, index 299 for the row of 300, to show that a long list is copied to
        // its end.
        if (row.aliasCount) {
            EXPECT_EQ("alias.example", Entry(o, false, row.aliasCount - 1));
        }
        host().Release(o);
    }
}

TEST_F(FakeLookupTest, IndexesOutsideTheTablesAnswerNil) {
    Answer a = FullAnswer();
    // Two aliases against three addresses make index 2 valid in one table and out of range in the
    // other, so a bound taken from the wrong table would show.
    a.aliases = {"first.example", "second.example"};
    REALobject o = LookUp(a);
    ASSERT_NE(o, nullptr);
    struct Row {
        int32_t index;
        const char *alias;
        std::string address;
    } rows[] = {
        {INT32_MIN, "<nil>", "<nil>"},  {-1, "<nil>", "<nil>"},        {0, "first.example", kFirst},
        {1, "second.example", kSecond}, {2, "<nil>", kThird},          {3, "<nil>", "<nil>"},
        {4, "<nil>", "<nil>"},          {INT32_MAX, "<nil>", "<nil>"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE("index " + std::to_string(row.index));
        EXPECT_EQ(row.alias, Entry(o, false, row.index));
        EXPECT_EQ(row.address, Entry(o, true, row.index));
    }
    host().Release(o);
}

// A default Answer has no aliases, so clearing the addresses empties both lists. The tables are
// still allocated, with just the 10 spare bytes, and index 0 is refused because it is not below
// the stored count of 0.
TEST_F(FakeLookupTest, EmptyTablesAnswerNil) {
    Answer a;
    a.addresses.clear();
    REALobject o = LookUp(a);
    ASSERT_NE(o, nullptr);
    for (int32_t index : {-1, 0, 1}) {
        SCOPED_TRACE("index " + std::to_string(index));
        EXPECT_EQ("<nil>", Entry(o, false, index));
        EXPECT_EQ("<nil>", Entry(o, true, index));
    }
    host().Release(o);
}

// The counts have standard setters; the tables still answer, and are released, by what the
// look-up stored.
TEST_F(FakeLookupTest, CountsAScriptWroteNeitherWidenNorNarrowTheTables) {
    // The look-up stores 3 entries, so these values lie below, above and far outside the real
    // size, negative ones included.
    const int32_t written[] = {0, -3, 1, 50, INT32_MAX, INT32_MIN};
    for (int32_t count : written) {
        SCOPED_TRACE("counts set to " + std::to_string(count));
        REALobject o = LookUp(FullAnswer());
        ASSERT_NE(o, nullptr);
        // These extra references keep the two strings alive after Close, so that their counts can
        // still be read: 2 before (table and local variable), 1 after.
        REALstring alias = Aliases(o, 2);
        REALstring address = Addresses(o, 2);
        ASSERT_NE(alias, nullptr);
        ASSERT_NE(address, nullptr);
        host().SetInt(o, "AliasCount", count);
        host().SetInt(o, "AddressesCount", count);
        EXPECT_EQ(count, host().GetInt(o, "AliasCount"));
        EXPECT_EQ("third.example", Entry(o, false, 2));
        EXPECT_EQ(kThird, Entry(o, true, 2));
        EXPECT_EQ("<nil>", Entry(o, false, 3));
        EXPECT_EQ("<nil>", Entry(o, true, 3));
        // Index 40 is below a written count of 50 but beyond the 3 stored entries, so it would be
        // read if the bound came from the public count.
        EXPECT_EQ("<nil>", Entry(o, true, 40));
        // Close gives back the table's references whatever the counts say.
        EXPECT_EQ(2, host().RefCount(alias));
        EXPECT_EQ(2, host().RefCount(address));
        Close(o);
        EXPECT_EQ(1, host().RefCount(alias));
        EXPECT_EQ(1, host().RefCount(address));
        EXPECT_EQ(0, host().GetInt(o, "AliasCount"));
        EXPECT_EQ(0, host().GetInt(o, "AddressesCount"));
        host().Release(alias);
        host().Release(address);
        host().Release(o);
    }
}

TEST_F(FakeLookupTest, CloseEmptiesTheObjectAndCanBeRepeated) {
    Answer a = FullAnswer();
    a.type = 2;
    REALobject o = LookUp(a);
    ASSERT_NE(o, nullptr);
    for (int round = 1; round <= 2; round++) {
        SCOPED_TRACE("Close " + std::to_string(round));
        Close(o);
        bool nameNil = false, addressNil = false;
        Prop(o, "Name", &nameNil);
        Prop(o, "Address", &addressNil);
        EXPECT_TRUE(nameNil);
        EXPECT_TRUE(addressNil);
        EXPECT_EQ(0, host().GetInt(o, "AliasCount"));
        EXPECT_EQ(0, host().GetInt(o, "AddressesCount"));
        EXPECT_EQ(2, host().GetInt(o, "AddressType")) << "the family is kept";
        // Close frees the tables and sets the stored counts to 0, so even index 0 is now out of
        // range.
        EXPECT_EQ("<nil>", Entry(o, false, 0));
        EXPECT_EQ("<nil>", Entry(o, true, 0));
    }
    // The destructor after Close finds nothing more to release.
    host().Release(o);
}

TEST_F(FakeLookupTest, CloseReleasesStringsAScriptStored) {
    REALobject o = LookUp(FullAnswer());
    ASSERT_NE(o, nullptr);
    REALstring name = host().NewString("script.example");
    host().SetString(o, "Name", name);
    host().SetString(o, "Address", name);
    // One reference from NewString and one for each of the two properties. Close drops Name and
    // Address separately, so the same string in both must lose two, leaving 1.
    EXPECT_EQ(3, host().RefCount(name));
    Close(o);
    EXPECT_EQ(1, host().RefCount(name));
    host().Release(name);
    host().Release(o);
}

// Such an object never passes through DNSLookupFromAnswer, so its accessors and Close depend on
// every field starting at zero: null tables and stored counts of 0.
TEST_F(FakeLookupTest, ObjectAScriptMadeStartsEmpty) {
    REALobject o = host().NewInstance("DNSLookupZRK");
    ASSERT_NE(o, nullptr);
    bool nameNil = false, addressNil = false;
    Prop(o, "Name", &nameNil);
    Prop(o, "Address", &addressNil);
    EXPECT_TRUE(nameNil);
    EXPECT_TRUE(addressNil);
    for (const char *count : {"AliasCount", "AddressType", "AddressesCount"}) {
        SCOPED_TRACE(count);
        EXPECT_EQ(0, host().GetInt(o, count));
    }
    // Counts written into an object with no tables reach nothing.
    host().SetInt(o, "AliasCount", 5);
    host().SetInt(o, "AddressesCount", 5);
    EXPECT_EQ("<nil>", Entry(o, false, 0));
    EXPECT_EQ("<nil>", Entry(o, true, 0));
    Close(o);
    host().Release(o);
}

TEST_F(FakeLookupTest, DestructorReleasesEverything) {
    // No Close: dropping the last reference must give back every string (the leak check).
    REALobject o = LookUp(FullAnswer());
    ASSERT_NE(o, nullptr);
    // Holding one alias past the object's end makes the destructor's work visible: the count falls
    // from 2 to 1 when the table gives up its reference.
    REALstring alias = Aliases(o, 0);
    host().Release(o);
    EXPECT_EQ(1, host().RefCount(alias));
    host().Release(alias);
}

}  // namespace
