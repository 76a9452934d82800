// The script classes as the host sees them: registration records of the shipped library, and
// instances that a script made itself.
#include "fake_display.h"

namespace {

struct PropertyRow {
    const char *group, *name, *type;
    uint32_t offset;
};

struct MethodRow {
    const char *declaration;
    bool setter;
};

const PropertyRow kDisplayProperties[] = {
    {"Display", "DisplayNum", "Integer", 0},     {"Position", "Left", "Integer", 4},
    {"Position", "Top", "Integer", 8},           {"Position", "Width", "Integer", 12},
    {"Position", "Height", "Integer", 16},       {"Appearance", "Depth", "Integer", 20},
    {"Appearance", "Hz", "Integer", 24},         {"Appearance", "GammaIntensity", "Integer", 28},
    {"Appearance", "GammaColor", "Color", 32},
};

const MethodRow kDisplayMethods[] = {
    {"ResolutionCount(safe As Boolean) As Integer", false},
    {"ResolutionCount(depth As Integer, safe As Boolean) As Integer", false},
    {"GetResolution(num As Integer) As ResolutionZRK", false},
    {"GetCurrentResolution As ResolutionZRK", false},
    {"GetBestResolution(width As Integer, height As Integer, depth As Integer, safe As Boolean) As ResolutionZRK",
     false},
    {"GetBestResolution(width As Integer, height As Integer, safe As Boolean) As ResolutionZRK", false},
    {"GetLargestResolution(depth As Integer, safe As Boolean) As ResolutionZRK", false},
    {"GetLargestResolution(safe As Boolean) As ResolutionZRK", false},
    {"SwitchTo(width As Integer, height As Integer, depth As Integer, safe As Boolean) As Boolean", false},
    {"CanDepth(depth As Integer) As Boolean", false},
    {"SetDepth(depth As Integer) As Boolean", false},
    {"FadeGamma(intensity As Integer, col As Color)", false},
    {"FadeGammaTo(intensity As Integer, col As Color, ticks As Integer)", false},
    {"NativeGamma as memoryblock", true},
    {"Update", false},
};

const PropertyRow kResolutionProperties[] = {
    {"Resolution", "DisplayNum", "Integer", 0},  {"Resolution", "ResolutionNum", "Integer", 4},
    {"Resolution", "IsSafe", "Boolean", 40},     {"Position", "Left", "Integer", 8},
    {"Position", "Top", "Integer", 12},          {"Position", "Width", "Integer", 16},
    {"Position", "Height", "Integer", 20},       {"Appearance", "Depth", "Integer", 24},
    {"Appearance", "Hz", "Integer", 28},
};

const MethodRow kResolutionMethods[] = {{"Switch As Boolean", false}};

const char *const kGlobals[] = {
    "DisplayCountZRK as Integer",
    "GetDisplayZRK(num As Integer) As DisplayZRK",
    "ResolutionLibraryPresentZRK as boolean",
};

template <size_t P, size_t M>
void ExpectClass(const zrk::Registration &r, const char *name, uint32_t dataSize, const PropertyRow (&properties)[P],
                 const MethodRow (&methods)[M], bool shortForm) {
    SCOPED_TRACE(name);
    ASSERT_EQ(zrk::Registration::Class, r.kind);
    ASSERT_NE(nullptr, r.cls);
    const zrk::ClassInfo &c = *r.cls;
    EXPECT_EQ(name, c.name);
    EXPECT_EQ("", c.superName);
    EXPECT_FALSE(c.extension);
    EXPECT_EQ(dataSize, c.dataSize);
    EXPECT_EQ(0u, c.flags);
    EXPECT_NE(nullptr, c.constructor);
    EXPECT_NE(nullptr, c.destructor);
    EXPECT_EQ(shortForm, c.shortMethods);
    ASSERT_EQ(P, c.properties.size());
    for (size_t i = 0; i < P; i++) {
        SCOPED_TRACE(properties[i].name);
        const zrk::PropertyInfo &p = c.properties[i];
        EXPECT_EQ(properties[i].group, p.group);
        EXPECT_EQ(properties[i].name, p.name);
        EXPECT_EQ(properties[i].type, p.type);
        EXPECT_EQ(0u, p.flags);
        EXPECT_EQ(kStandardAccessor, p.getter);
        EXPECT_EQ(nullptr, p.setter) << "the property is writable";
        EXPECT_EQ(properties[i].offset, p.offset);
    }
    ASSERT_EQ(M, c.methods.size());
    for (size_t i = 0; i < M; i++) {
        SCOPED_TRACE(methods[i].declaration);
        const zrk::MethodInfo &m = c.methods[i];
        EXPECT_EQ(methods[i].declaration, m.declaration);
        EXPECT_NE(nullptr, m.function);
        EXPECT_EQ(methods[i].setter, m.setter != nullptr);
        EXPECT_EQ(0u, m.flags);
    }
}

void ExpectRegistrations(const std::vector<zrk::Registration> &r, bool shortForm) {
    ASSERT_EQ(5u, r.size());
    ExpectClass(r[0], "DisplayZRK", 44, kDisplayProperties, kDisplayMethods, shortForm);
    ExpectClass(r[1], "ResolutionZRK", 48, kResolutionProperties, kResolutionMethods, shortForm);
    for (size_t i = 0; i < 3; i++) {
        SCOPED_TRACE(kGlobals[i]);
        const zrk::Registration &g = r[2 + i];
        ASSERT_EQ(zrk::Registration::Global, g.kind);
        EXPECT_EQ(kGlobals[i], g.global.declaration);
        EXPECT_NE(nullptr, g.global.function);
        EXPECT_EQ(nullptr, g.global.setter);
        EXPECT_EQ(0u, g.global.flags);
    }
}

class ShippedRegistrationTest : public zrk::PluginTest {
protected:
    ShippedRegistrationTest() : PluginTest("ZRKResPlugin", /*shipped=*/true) {}
};

TEST_F(ShippedRegistrationTest, RegistersTwoClassesThenThreeGlobalsInOrder) {
    ExpectRegistrations(plugin->registrations, false);
    EXPECT_EQ(9, host().registeredVersion);
    EXPECT_EQ(nullptr, plugin->SystemTable()) << "the shipped library exports its system table";
}

class OldHostRegistrationTest : public zrk::PluginTest {
protected:
    OldHostRegistrationTest() : PluginTest("ZRKResPlugin", /*shipped=*/true, 5.8) {}
};

TEST_F(OldHostRegistrationTest, OlderHostGetsTheSameRecordsInTheShortForm) {
    ExpectRegistrations(plugin->registrations, true);
}

class ScriptMadeTest : public DisplayTest {};

TEST_F(ScriptMadeTest, UnattachedDisplayAnswersNeutrallyWithoutTouchingTheDevice) {
    fake.modes = {{640, 480, 32, 60}};
    Held display(host(), host().NewInstance("DisplayZRK"));
    ASSERT_TRUE(display);
    REALobject d = display.get();
    EXPECT_EQ(0, host().CallMethod<int32_t>(d, kResolutionCount, false));
    EXPECT_EQ(0, host().CallMethod<int32_t>(d, kResolutionCountForDepth, int32_t(32), false));
    EXPECT_EQ(nullptr, host().CallMethod<REALobject>(d, kGetResolution, int32_t(0)));
    EXPECT_EQ(nullptr, host().CallMethod<REALobject>(d, kGetCurrentResolution));
    EXPECT_EQ(nullptr, host().CallMethod<REALobject>(d, kGetBest, int32_t(0), int32_t(0), int32_t(-1), false));
    EXPECT_EQ(nullptr, host().CallMethod<REALobject>(d, kGetBestAnyDepth, int32_t(0), int32_t(0), false));
    EXPECT_EQ(nullptr, host().CallMethod<REALobject>(d, kGetLargest, int32_t(-1), false));
    EXPECT_EQ(nullptr, host().CallMethod<REALobject>(d, kGetLargestAnyDepth, false));
    EXPECT_FALSE(host().CallMethod<bool>(d, kSwitchTo, int32_t(640), int32_t(480), int32_t(32), false));
    host().CallMethod<void>(d, kUpdate);
    for (const char *name :
         {"DisplayNum", "Left", "Top", "Width", "Height", "Depth", "Hz", "GammaIntensity", "GammaColor"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(0, host().GetInt(d, name));
    }
    EXPECT_TRUE(fake.enumCalls.empty());
    EXPECT_TRUE(fake.changes.empty());
    EXPECT_EQ(0, fake.capsCalls);
}

TEST_F(ScriptMadeTest, DroppingAScriptMadeDisplayLeavesTheLiveOneInPlace) {
    fake.modes = {{640, 480, 32, 60}};
    Held live(host(), GetDisplay(0));
    ASSERT_TRUE(live);
    // Its DisplayNum reads 0 like the live display's: its destructor must not forget that one.
    host().Release(host().NewInstance("DisplayZRK"));
    Held again(host(), GetDisplay(0));
    EXPECT_EQ(live.get(), again.get());
}

TEST_F(ScriptMadeTest, UnattachedResolutionCannotSwitch) {
    Held resolution(host(), host().NewInstance("ResolutionZRK"));
    ASSERT_TRUE(resolution);
    EXPECT_FALSE(host().CallMethod<bool>(resolution.get(), kSwitch));
    EXPECT_FALSE(host().GetBool(resolution.get(), "IsSafe"));
    for (const char *name : {"DisplayNum", "ResolutionNum", "Left", "Top", "Width", "Height", "Depth", "Hz"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(0, host().GetInt(resolution.get(), name));
    }
    EXPECT_TRUE(fake.changes.empty());
}

}  // namespace
