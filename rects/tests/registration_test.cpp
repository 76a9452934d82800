// The shipped ZRKRectPlugin.dll registers its four classes, the window extension and the seven
// globals, in order and with every record as the host reads it.
#include "testing.h"

#include <vector>

namespace {

using zrk::Accessor;
using zrk::Registration;

// Getter and setter alike: both standard, or both functions.
zrk::ExpectedProperty Field(const char *name, const char *type, uint32_t offset) {
    return {name, type, Accessor::Standard, Accessor::Standard, offset};
}
zrk::ExpectedProperty Computed(const char *name, const char *type) {
    return {name, type, Accessor::Function, Accessor::Function, 0};
}

class RectRegistrationTest : public zrk::PluginTest {
protected:
    RectRegistrationTest() : PluginTest("ZRKRectPlugin", /*shipped=*/true) {}
};

TEST_F(RectRegistrationTest, RegistersClassesExtensionAndGlobalsInOrder) {
    const std::vector<zrk::ExpectedClass> classes = {
        {Registration::Class,
         "DoublePointZRK",
         "",
         16,
         0,
         false,
         false,
         {Computed("X", "Double"), Computed("Y", "Double")},
         zrk::PlainMethods({"Move(deltax as double, deltay as double)", "Close"})},
        {Registration::Class,
         "DoubleRectZRK",
         "",
         32,
         0,
         false,
         false,
         {Computed("Left", "Double"), Computed("Top", "Double"), Computed("Bottom", "Double"),
          Computed("Right", "Double"), Computed("Width", "Double"), Computed("Height", "Double")},
         zrk::PlainMethods({"Move(deltax as Double, deltay as Double)", "Close"})},
        {Registration::Class,
         "IntegerPointZRK",
         "",
         8,
         0,
         false,
         false,
         {Field("X", "Integer", 0), Field("Y", "Integer", 4)},
         zrk::PlainMethods({"Move(deltax as integer, deltay as integer)", "Close"})},
        {Registration::Class,
         "IntegerRectZRK",
         "",
         16,
         0,
         false,
         false,
         {Field("Left", "Integer", 8), Field("Top", "Integer", 0), Field("Bottom", "Integer", 4),
          Field("Right", "Integer", 12), Computed("Width", "Integer"), Computed("Height", "Integer")},
         zrk::PlainMethods({"Move(deltax as integer, deltay as integer)", "Close"})},
        {Registration::Extension,
         "window",
         "",
         0,
         0,
         false,
         false,
         {},
         zrk::PlainMethods(
             {"WindowTitleBarRectZRK as IntegerRectZRK", "WindowTitleTextRectZRK as IntegerRectZRK",
              "WindowCloseBoxRectZRK as IntegerRectZRK", "WindowZoomBoxRectZRK as IntegerRectZRK",
              "WindowDragRectZRK as IntegerRectZRK", "WindowGrowRectZRK as IntegerRectZRK",
              "WindowCollapseBoxRectZRK as IntegerRectZRK", "WindowTitleProxyIconRectZRK as IntegerRectZRK",
              "WindowStructureRectZRK as IntegerRectZRK", "WindowContentRectZRK as IntegerRectZRK"})},
    };
    const std::vector<zrk::ExpectedMethod> globals = zrk::PlainMethods({
        "MakeIntegerRectZRK(left as integer, top as integer, width as integer, height as integer) as "
        "IntegerRectZRK",
        "MakeIntegerPointZRK(x as integer, y as integer) as IntegerPointZRK",
        "MakeDoubleRectZRK(left as double, top as double, width as double, height as double) as "
        "DoubleRectZRK",
        "MakeDoublePointZRK(x as double, y as double) as DoublePointZRK",
        "UseZRKRectPlugin",
        "MacZoomRectZRK(fromRect as IntegerRectZRK, toRect as IntegerRectZRK, steps as integer, "
        "ZoomAcceleration as integer) as integer",
        "GetAvailableWindowPositioningBoundsZRK as IntegerRectZRK",
    });
    ASSERT_NO_FATAL_FAILURE(zrk::ExpectRegistrations(*plugin, classes, globals));
    // A class without properties hands over no table at all; a computed property has two functions.
    for (size_t i = 0; i < classes.size(); i++) {
        const zrk::ClassInfo &cls = *plugin->registrations[i].cls;
        SCOPED_TRACE(cls.name);
        if (cls.properties.empty()) {
            EXPECT_EQ(nullptr, cls.def->properties);
        }
        for (const zrk::PropertyInfo &p : cls.properties) {
            if (zrk::AccessorOf(p.getter) == Accessor::Function) {
                EXPECT_NE(p.getter, p.setter) << p.name;
            }
        }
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
