// The script classes as the host sees them: registration records of the shipped library, and
// instances that a script made itself.
#include "fixture.h"

namespace {

// Every property is a field the script reads but cannot write.
zrk::ExpectedProperty Field(const char *group, const char *name, const char *type, uint32_t offset) {
    // The setter slot is Accessor::None, which is what makes each field read only. The group comes
    // first in the call but last in the record, so a table row reads as group, name, type, offset.
    return {name, type, zrk::Accessor::Standard, zrk::Accessor::None, offset, 0, group};
}

// The offsets are written out by hand, so a field that moves in the library has to move here too.
// DisplayZRK runs from 0 to 32 in steps of four. The ResolutionZRK rows follow the property
// groups, not the offsets: IsSafe stands third but lies at 40, apart from the other fields at 0 to
// 28. Overloads such as the two ResolutionCount entries differ only in their parameters, so it
// takes the whole declaration to tell them apart.
const std::vector<zrk::ExpectedClass> kClasses = {
    {zrk::Registration::Class,
     "DisplayZRK",
     "",
     44,
     0,
     true,
     true,
     {
         Field("Display", "DisplayNum", "Integer", 0),
         Field("Position", "Left", "Integer", 4),
         Field("Position", "Top", "Integer", 8),
         Field("Position", "Width", "Integer", 12),
         Field("Position", "Height", "Integer", 16),
         Field("Appearance", "Depth", "Integer", 20),
         Field("Appearance", "Hz", "Integer", 24),
         Field("Appearance", "GammaIntensity", "Integer", 28),
         Field("Appearance", "GammaColor", "Color", 32),
     },
     {
         {"ResolutionCount(safe As Boolean) As Integer"},
         {"ResolutionCount(depth As Integer, safe As Boolean) As Integer"},
         {"GetResolution(num As Integer) As ResolutionZRK"},
         {"GetCurrentResolution As ResolutionZRK"},
         {"GetBestResolution(width As Integer, height As Integer, depth As Integer, safe As Boolean) As "
          "ResolutionZRK"},
         {"GetBestResolution(width As Integer, height As Integer, safe As Boolean) As ResolutionZRK"},
         {"GetLargestResolution(depth As Integer, safe As Boolean) As ResolutionZRK"},
         {"GetLargestResolution(safe As Boolean) As ResolutionZRK"},
         {"SwitchTo(width As Integer, height As Integer, depth As Integer, safe As Boolean) As Boolean"},
         {"CanDepth(depth As Integer) As Boolean"},
         {"SetDepth(depth As Integer) As Boolean"},
         {"FadeGamma(intensity As Integer, col As Color)"},
         {"FadeGammaTo(intensity As Integer, col As Color, ticks As Integer)"},
         {"NativeGamma as memoryblock", true, true},
         {"Update"},
     }},
    {zrk::Registration::Class,
     "ResolutionZRK",
     "",
     48,
     0,
     true,
     true,
     {
         Field("Resolution", "DisplayNum", "Integer", 0),
         Field("Resolution", "ResolutionNum", "Integer", 4),
         Field("Resolution", "IsSafe", "Boolean", 40),
         Field("Position", "Left", "Integer", 8),
         Field("Position", "Top", "Integer", 12),
         Field("Position", "Width", "Integer", 16),
         Field("Position", "Height", "Integer", 20),
         Field("Appearance", "Depth", "Integer", 24),
         Field("Appearance", "Hz", "Integer", 28),
     },
     zrk::PlainMethods({"Switch As Boolean"})},
};

const std::vector<zrk::ExpectedMethod> kGlobals = zrk::PlainMethods({
    "DisplayCountZRK as Integer",
    "GetDisplayZRK(num As Integer) As DisplayZRK",
    "ResolutionLibraryPresentZRK as boolean",
});

// Derives straight from PluginTest because DisplayTest::SetUp asserts that there is a system
// table, and the shipped library gives none. No fake display is in place here, so these tests stay
// with the registration records.
class ShippedRegistrationTest : public zrk::PluginTest {
protected:
    ShippedRegistrationTest() : PluginTest("ZRKResPlugin", /*shipped=*/true) {}
};

TEST_F(ShippedRegistrationTest, RegistersTwoClassesThenThreeGlobalsInOrder) {
    zrk::ExpectRegistrations(*plugin, kClasses, kGlobals);
    EXPECT_EQ(9, host().registeredVersion);
    EXPECT_EQ(nullptr, plugin->SystemTable()) << "the shipped library exports its system table";
}

// Differs from the fixture above only in the extra 5.8. Both share the expected tables, so an edit
// to a record changes what is demanded under both hosts.
class OldHostRegistrationTest : public zrk::PluginTest {
protected:
    OldHostRegistrationTest() : PluginTest("ZRKResPlugin", /*shipped=*/true, 5.8) {}
};

TEST_F(OldHostRegistrationTest, OlderHostGetsTheSameRecordsInTheShortForm) {
    zrk::ExpectRegistrations(*plugin, kClasses, kGlobals, /*shortMethods=*/true);
}

class ScriptMadeTest : public DisplayTest {};

TEST_F(ScriptMadeTest, UnattachedDisplayAnswersNeutrallyWithoutTouchingTheDevice) {
    // A mode is listed so that the zeros and nils below must come from the object being
    // unattached, not from an empty mode list.
    fake.modes = {{640, 480, 32, 60}};
    Held display(host(), host().NewInstance("DisplayZRK"));
    ASSERT_TRUE(display);
    REALobject d = display.get();
    EXPECT_EQ(0, host().CallMethod<int32_t>(d, kResolutionCount, false));
    EXPECT_EQ(0, host().CallMethod<int32_t>(d, kResolutionCountForDepth, int32_t(32), false));
    EXPECT_EQ(nullptr, host().CallMethod<REALobject>(d, kGetResolution, int32_t(0)));
    EXPECT_EQ(nullptr, host().CallMethod<REALobject>(d, kGetCurrentResolution));
    EXPECT_EQ(nullptr,
              host().CallMethod<REALobject>(d, kGetBest, int32_t(0), int32_t(0), int32_t(-1), false));
    EXPECT_EQ(nullptr, host().CallMethod<REALobject>(d, kGetBestAnyDepth, int32_t(0), int32_t(0), false));
    EXPECT_EQ(nullptr, host().CallMethod<REALobject>(d, kGetLargest, int32_t(-1), false));
    EXPECT_EQ(nullptr, host().CallMethod<REALobject>(d, kGetLargestAnyDepth, false));
    // Asks for exactly the mode the fake lists, so the refusal cannot be blamed on a size or depth
    // that does not exist.
    EXPECT_FALSE(host().CallMethod<bool>(d, kSwitchTo, int32_t(640), int32_t(480), int32_t(32), false));
    host().CallMethod<void>(d, kUpdate);
    for (const char *name :
         {"DisplayNum", "Left", "Top", "Width", "Height", "Depth", "Hz", "GammaIntensity", "GammaColor"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(0, host().GetInt(d, name));
    }
    // Neutral answers alone would not prove that the device was left alone. The fake logs an
    // enumeration even when it fails, so an empty list rules out every attempt.
    EXPECT_TRUE(fake.enumCalls.empty());
    EXPECT_TRUE(fake.changes.empty());
    EXPECT_EQ(0, fake.capsCalls);
}

TEST_F(ScriptMadeTest, DroppingAScriptMadeDisplayLeavesTheLiveOneInPlace) {
    fake.modes = {{640, 480, 32, 60}};
    // Held for the whole test, so the first display is still alive when GetDisplay(0) is called
    // again.
    Held live(host(), GetDisplay(0));
    ASSERT_TRUE(live);
    // Its DisplayNum reads 0 like the live display's: its destructor must not forget that one.
    host().Release(host().NewInstance("DisplayZRK"));
    // If the library had forgotten the live display, this call would have to make another object.
    // Equal pointers while both references are held show that it handed out the same one.
    Held again(host(), GetDisplay(0));
    EXPECT_EQ(live.get(), again.get());
}

TEST_F(ScriptMadeTest, UnattachedResolutionCannotSwitch) {
    Held resolution(host(), host().NewInstance("ResolutionZRK"));
    ASSERT_TRUE(resolution);
    // With no driver answers scripted, the fake accepts every change, so a false here is the
    // library's own refusal. The empty change list at the end confirms that the driver was not
    // asked.
    EXPECT_FALSE(host().CallMethod<bool>(resolution.get(), kSwitch));
    // IsSafe is the one Boolean field and is read with GetBool, which is why it is missing from
    // the integer loop below.
    EXPECT_FALSE(host().GetBool(resolution.get(), "IsSafe"));
    for (const char *name :
         {"DisplayNum", "ResolutionNum", "Left", "Top", "Width", "Height", "Depth", "Hz"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(0, host().GetInt(resolution.get(), name));
    }
    EXPECT_TRUE(fake.changes.empty());
}

}  // namespace
