// The shipped ZRKRectPlugin.dll registers its four classes, the window extension and the seven
// globals, in order and with every record as the host reads it.
#include "testing.h"

#include <vector>

namespace {

using zrk::Registration;

enum Accessor { Standard, Function };

struct ExpectedProperty {
    const char *name;
    const char *type;
    Accessor accessor;  // getter and setter alike
    uint32_t offset;
};

struct ExpectedClass {
    Registration::Kind kind;
    const char *name;
    uint32_t dataSize;
    std::vector<ExpectedProperty> properties;
    std::vector<const char *> methods;
};

class RectRegistrationTest : public zrk::PluginTest {
protected:
    RectRegistrationTest() : PluginTest("ZRKRectPlugin", /*shipped=*/true) {}
};

void ExpectClass(const ExpectedClass &want, const Registration &got) {
    SCOPED_TRACE(want.name);
    ASSERT_EQ(want.kind, got.kind);
    const zrk::ClassInfo &cls = *got.cls;
    EXPECT_EQ(want.name, cls.name);
    EXPECT_EQ("", cls.superName);
    EXPECT_EQ(want.dataSize, cls.dataSize);
    EXPECT_EQ(0u, cls.flags);
    EXPECT_EQ(nullptr, cls.constructor);
    EXPECT_EQ(nullptr, cls.destructor);
    EXPECT_FALSE(cls.shortMethods);
    for (uint32_t word : cls.def->reserved1) EXPECT_EQ(0u, word);
    for (uint32_t word : cls.def->reserved2) EXPECT_EQ(0u, word);
    if (want.properties.empty()) {
        EXPECT_EQ(nullptr, cls.def->properties);
    }

    ASSERT_EQ(want.properties.size(), cls.properties.size());
    for (size_t i = 0; i < want.properties.size(); i++) {
        const ExpectedProperty &w = want.properties[i];
        const zrk::PropertyInfo &p = cls.properties[i];
        SCOPED_TRACE(std::string("property ") + w.name);
        EXPECT_EQ(w.name, p.name);
        EXPECT_EQ(w.type, p.type);
        EXPECT_EQ("", p.group);
        EXPECT_EQ(0u, p.flags);
        EXPECT_EQ(w.offset, p.offset);
        if (w.accessor == Standard) {
            EXPECT_EQ(kStandardAccessor, p.getter);
            EXPECT_EQ(kStandardAccessor, p.setter);
        } else {
            EXPECT_TRUE(p.getter && p.getter != kStandardAccessor);
            EXPECT_TRUE(p.setter && p.setter != kStandardAccessor);
            EXPECT_NE(p.getter, p.setter);
        }
    }

    ASSERT_EQ(want.methods.size(), cls.methods.size());
    for (size_t i = 0; i < want.methods.size(); i++) {
        SCOPED_TRACE(want.methods[i]);
        EXPECT_EQ(want.methods[i], cls.methods[i].declaration);
        EXPECT_NE(nullptr, cls.methods[i].function);
        EXPECT_EQ(nullptr, cls.methods[i].setter);
        EXPECT_EQ(0u, cls.methods[i].flags);
    }
}

TEST_F(RectRegistrationTest, RegistersClassesExtensionAndGlobalsInOrder) {
    const ExpectedClass classes[] = {
        {Registration::Class, "DoublePointZRK", 16,
         {{"X", "Double", Function, 0}, {"Y", "Double", Function, 0}},
         {"Move(deltax as double, deltay as double)", "Close"}},
        {Registration::Class, "DoubleRectZRK", 32,
         {{"Left", "Double", Function, 0}, {"Top", "Double", Function, 0}, {"Bottom", "Double", Function, 0},
          {"Right", "Double", Function, 0}, {"Width", "Double", Function, 0}, {"Height", "Double", Function, 0}},
         {"Move(deltax as Double, deltay as Double)", "Close"}},
        {Registration::Class, "IntegerPointZRK", 8,
         {{"X", "Integer", Standard, 0}, {"Y", "Integer", Standard, 4}},
         {"Move(deltax as integer, deltay as integer)", "Close"}},
        {Registration::Class, "IntegerRectZRK", 16,
         {{"Left", "Integer", Standard, 8}, {"Top", "Integer", Standard, 0}, {"Bottom", "Integer", Standard, 4},
          {"Right", "Integer", Standard, 12}, {"Width", "Integer", Function, 0}, {"Height", "Integer", Function, 0}},
         {"Move(deltax as integer, deltay as integer)", "Close"}},
        {Registration::Extension, "window", 0, {},
         {"WindowTitleBarRectZRK as IntegerRectZRK", "WindowTitleTextRectZRK as IntegerRectZRK",
          "WindowCloseBoxRectZRK as IntegerRectZRK", "WindowZoomBoxRectZRK as IntegerRectZRK",
          "WindowDragRectZRK as IntegerRectZRK", "WindowGrowRectZRK as IntegerRectZRK",
          "WindowCollapseBoxRectZRK as IntegerRectZRK", "WindowTitleProxyIconRectZRK as IntegerRectZRK",
          "WindowStructureRectZRK as IntegerRectZRK", "WindowContentRectZRK as IntegerRectZRK"}},
    };
    const char *const globals[] = {
        "MakeIntegerRectZRK(left as integer, top as integer, width as integer, height as integer) as IntegerRectZRK",
        "MakeIntegerPointZRK(x as integer, y as integer) as IntegerPointZRK",
        "MakeDoubleRectZRK(left as double, top as double, width as double, height as double) as DoubleRectZRK",
        "MakeDoublePointZRK(x as double, y as double) as DoublePointZRK",
        "UseZRKRectPlugin",
        "MacZoomRectZRK(fromRect as IntegerRectZRK, toRect as IntegerRectZRK, steps as integer, "
        "ZoomAcceleration as integer) as integer",
        "GetAvailableWindowPositioningBoundsZRK as IntegerRectZRK",
    };
    const auto &regs = plugin->registrations;
    ASSERT_EQ(std::size(classes) + std::size(globals), regs.size());
    for (size_t i = 0; i < std::size(classes); i++) ExpectClass(classes[i], regs[i]);
    for (size_t i = 0; i < std::size(globals); i++) {
        SCOPED_TRACE(globals[i]);
        const Registration &r = regs[std::size(classes) + i];
        ASSERT_EQ(Registration::Global, r.kind);
        EXPECT_EQ(globals[i], r.global.declaration);
        EXPECT_NE(nullptr, r.global.function);
        EXPECT_EQ(nullptr, r.global.setter);
        EXPECT_EQ(0u, r.global.flags);
    }
    EXPECT_EQ(9, host().registeredVersion);
    EXPECT_EQ(nullptr, plugin->SystemTable()) << "the shipped build exports no system table";
}

// The test build exports the table entry, which answers nullptr: there is nothing to replace.
class RectTestBuildTest : public zrk::PluginTest {
protected:
    RectTestBuildTest() : PluginTest("ZRKRectPlugin") {}
};

TEST_F(RectTestBuildTest, HasNoSystemTable) {
    ASSERT_NE(nullptr, GetProcAddress(plugin->module, "ZRKSystemTable"));
    EXPECT_EQ(nullptr, plugin->SystemTable());
}

}  // namespace
