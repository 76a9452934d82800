// Font families, iterators and fonts: fixed neutral answers that ask and keep nothing.
#include "testing.h"

#include "fixture.h"

#include <string>

namespace {

using fonts::Answer;

// Checks that the font classes and global methods give neutral answers and leave the host as they
// found it. The tests create instances by class name, call methods by their declaration text and
// compare the results with the rows in fixture.h. Around those calls they compare host-side counts
// of entries asked for, live values and references, so a lookup or a leaked value shows even when
// the returned answer is right.
class FontFamilyTest : public zrk::PluginTest {
protected:
    FontFamilyTest() : PluginTest("ZRKFontPlugin") {}
};

TEST_F(FontFamilyTest, EveryMethodAnswersItsFixedResultAndCallsNothing) {
    for (const fonts::ClassRow &cls : fonts::FontClasses()) {
        REALobject self = host().NewInstance(cls.name);
        ASSERT_NE(self, nullptr) << cls.name;
        // Both counts are taken after the instance exists, so what creating it costs is not held
        // against the methods.
        size_t asked = host().AskedEntries().size();
        size_t live = host().LiveCount();
        for (const fonts::MethodRow &method : cls.methods) {
            SCOPED_TRACE(std::string(cls.name) + "." + method.declaration);
            // Twice: Close and Reset change nothing that a second call could see.
            for (int round = 0; round < 2; round++) {
                // One 32-bit read serves both kinds of answer, since a nil reference and an
                // integer zero are both 0 here. For Answer::Nothing the value means nothing and
                // goes unchecked.
                uint32_t result = host().CallMethod<uint32_t>(self, method.declaration);
                if (method.answer != Answer::Nothing) {
                    EXPECT_EQ(result, 0u);
                }
            }
        }
        EXPECT_EQ(host().AskedEntries().size(), asked) << cls.name << " asked the host for an entry";
        EXPECT_EQ(host().LiveCount(), live) << cls.name << " made a host value";
        // Only the reference from NewInstance may remain; a method that kept the object would
        // raise the count.
        EXPECT_EQ(host().RefCount(self), 1) << cls.name;
        host().Release(self);  // the destructor (Close where there is one) runs on a closed object
    }
}

TEST_F(FontFamilyTest, AFamilyIteratorIsExhaustedFromTheStart) {
    REALobject families = host().NewInstance("FontFamilyIteratorZRK");
    ASSERT_NE(families, nullptr);
    for (const char *phase : {"new", "after Reset"}) {
        SCOPED_TRACE(phase);
        int seen = 0;
        // The bound of 3 ends the loop even if an iterator never returns nil, so a regression
        // fails the test instead of hanging it.
        while (seen < 3) {
            REALobject family = host().CallMethod<REALobject>(families, "NextFontFamily as FontFamilyZRK");
            if (!family) break;
            seen++;
            host().Release(family);
        }
        EXPECT_EQ(seen, 0);
        // Prepares the second pass, which must find the iterator just as exhausted as a new one.
        host().CallMethod<void>(families, "Reset");
    }
    host().Release(families);
}

TEST_F(FontFamilyTest, GlobalMethodsFindNoFamilyAndCountNoGeneration) {
    EXPECT_EQ(host().CallGlobal<int32_t>(fonts::kGenerationCount), 0);
    // Installed, so a family service would find it.
    REALstring installed = host().NewString("DejaVu Sans");
    REALstring empty = host().NewString("");
    struct Row {
        const char *name;
        REALstring argument;
    } rows[] = {{"installed family", installed}, {"empty name", empty}, {"nil name", nullptr}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(host().CallGlobal<REALobject>(fonts::kGetFontFamily, row.argument), nullptr);
        // The nil row has no string whose references could be counted.
        if (row.argument) {
            EXPECT_EQ(host().RefCount(row.argument), 1) << "the name was kept or dropped";
        }
    }
    host().Release(installed);
    host().Release(empty);
}

TEST_F(FontFamilyTest, AScriptMadeFontReadsEmptyAndCannotBeAssigned) {
    REALobject font = host().NewInstance("FontZRK");
    ASSERT_NE(font, nullptr);
    // Relies on FontZRK being the first row of the table; putting another class in front would
    // check the wrong properties.
    const fonts::ClassRow &row = fonts::FontClasses().front();
    for (const fonts::PropertyRow &property : row.properties) {
        SCOPED_TRACE(property.name);
        std::string type = property.type;
        if (type == "Integer") {
            EXPECT_EQ(host().GetInt(font, property.name), 0);
        } else if (type == "Boolean") {
            EXPECT_FALSE(host().GetBool(font, property.name));
        } else {
            // Folderitem and String properties both end up here, because each is a reference that
            // must read as nil.
            REALobject value = host().GetObject(font, property.name);
            EXPECT_EQ(value, nullptr);
            host().Release(value);
        }
        EXPECT_FALSE(host().HasSetter(font, property.name));
    }
    host().Release(font);
}

}  // namespace
