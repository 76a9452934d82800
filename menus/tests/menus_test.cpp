// Menus, menu bars and their extensions: fixed answers, before and after assignments.
#include "testing.h"

#include "fixture.h"

#include <string>

namespace {

using menus::Args;
using menus::Get;
using menus::Set;

// Calls the registered functions through raw 32-bit words instead of typed signatures, so one
// routine serves every record in the fixture's table.
class MenuTest : public zrk::PluginTest {
protected:
    MenuTest() : PluginTest("ZRKMenuPlugin") {}

    // Calls a record's function or setter with the words the host pushes: the instance, the
    // declared arguments, then (for a setter) the new value.
    uint32_t CallRecord(const void *fn, REALobject self, const menus::MenuRow &row, bool withValue) {
        // The longest list the switches can build is four words: the instance, two arguments and a
        // new value. The rest stay zero.
        uint32_t w[24] = {};
        size_t n = 0;
        w[n++] = Word(self);
        switch (row.args) {
            case Args::None: break;
            case Args::Index: w[n++] = 1; break;
            case Args::Text: w[n++] = Word(text); break;
            case Args::TextIndex:
                w[n++] = Word(text);
                w[n++] = 2;
                break;
            case Args::IdText:
                w[n++] = 128;
                w[n++] = Word(text);
                break;
        }
        if (withValue) {
            switch (row.set) {
                case Set::NoSet: break;
                case Set::Int: w[n++] = 0x1234; break;
                // The opposite of the fixed answer, so a setter that really stored it would change
                // the next read.
                case Set::Bool: w[n++] = row.value ? 0 : 1; break;
                case Set::String: w[n++] = Word(value); break;
                case Set::Object: w[n++] = Word(other); break;
            }
        }
        return uint32_t(zrk::CallWords(fn, w));
    }
    void ExpectFixed(const zrk::MethodInfo &m, REALobject self, const menus::MenuRow &row) {
        // These records have no function, so there is no address to call.
        if (row.get == Get::WriteOnly) return;
        uint32_t result = CallRecord(m.function, self, row, false);
        switch (row.get) {
            case Get::NilString:
            case Get::NilObject: EXPECT_EQ(result, 0u); break;
            case Get::Int: EXPECT_EQ(int32_t(result), row.value); break;
            // A Boolean result fills only the lowest byte of the register; the upper bits may hold
            // anything and are masked off.
            case Get::Bool: EXPECT_EQ(result & 0xFFu, uint32_t(row.value)); break;
            default: break;
        }
    }
    // Keeps the whole address only where pointers are 32 bits wide, as the word-by-word calls
    // expect.
    static uint32_t Word(const void *p) { return uint32_t(reinterpret_cast<uintptr_t>(p)); }

    // text is passed as a declared argument and value as the new value of string setters. The test
    // must create both before the first CallRecord.
    REALstring text = nullptr, value = nullptr;
    REALobject other = nullptr;
};

// Reads each record, assigns to it where it has a setter and reads it again. The totals after both
// rounds then show that no call kept, dropped or created anything.
TEST_F(MenuTest, EveryRecordAnswersItsFixedValueBeforeAndAfterAnAssignment) {
    text = host().NewString("Open\xE2\x80\xA6");
    value = host().NewString("New value");
    other = host().NewInstance("MenuZRK");
    for (const menus::MenuClassRow &cls : menus::MenuClasses()) {
        REALobject self = host().NewInstance(cls.name);
        ASSERT_NE(self, nullptr) << cls.name;
        bool menu = std::string(cls.name) == "MenuZRK";
        // A recognisable pattern, so that any method writing to the instance's data shows up at
        // the end.
        if (menu) host().SetInt(self, "Handle", 0x5A5A5A5A);
        // Both baselines are taken after the instance and the shared arguments exist, so only what
        // the calls themselves add can move them.
        size_t asked = host().AskedEntries().size();
        size_t live = host().LiveCount();
        // Twice over: the second round reads Count and Text after AppendItem and Close.
        for (int round = 0; round < 2; round++) {
            for (const menus::MenuRow &row : cls.methods) {
                SCOPED_TRACE(std::string(cls.name) + "." + row.declaration + (round ? " (again)" : ""));
                const zrk::MethodInfo *m = cls.extension
                                               ? host().FindExtensionMethod(cls.name, row.declaration)
                                               : host().FindMethod(cls.name, row.declaration);
                ASSERT_NE(m, nullptr);
                ExpectFixed(*m, self, row);
                // Plain methods have no setter to call.
                if (row.set == Set::NoSet) continue;
                CallRecord(m->setter, self, row, true);
                ExpectFixed(*m, self, row);
            }
        }
        SCOPED_TRACE(cls.name);
        if (menu) {
            EXPECT_EQ(uint32_t(host().GetInt(self, "Handle")), 0x5A5A5A5Au) << "Handle was written";
        }
        EXPECT_EQ(host().AskedEntries().size(), asked) << "asked the host for an entry";
        EXPECT_EQ(host().LiveCount(), live) << "made a host value";
        // One reference each is the test's own: 2 would mean that a setter kept its argument, 0
        // that a call released something it did not own.
        for (const void *ref : {static_cast<const void *>(text), static_cast<const void *>(value),
                                static_cast<const void *>(other), static_cast<const void *>(self)})
            EXPECT_EQ(host().RefCount(ref), 1) << "an argument was kept or dropped";
        host().Release(self);
    }
    host().Release(text);
    host().Release(value);
    host().Release(other);
}

}  // namespace
