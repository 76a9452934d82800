// What the shipped DLL registers: classes, the folderitem extension and the globals, in order.
#include "testing.h"

#include <string>
#include <vector>

namespace {

struct ExpectedProperty {
    const char *name, *type;
    uint32_t offset;
};

struct ExpectedMethod {
    const char *declaration;
    bool computed;  // has a setter
};

struct ExpectedClass {
    const char *name;
    bool extension;
    uint32_t dataSize;
    bool destructor;
    std::vector<ExpectedProperty> properties;
    std::vector<ExpectedMethod> methods;
};

std::vector<ExpectedMethod> FamilyMethods() {
    std::vector<ExpectedMethod> m = {{"WriteFile(f as folderitem)", false}};
    for (const char *name : {"Thumbnail32BitData", "Thumbnail8BitMask", "Huge1BitMask", "Huge1BitData",
                             "Huge4BitData", "Huge8BitData", "Huge32BitData", "Huge8BitMask", "Large1BitMask",
                             "Large1BitData", "Large4BitData", "Large8BitData", "Large32BitData",
                             "Large8BitMask", "Small1BitMask", "Small1BitData", "Small4BitData",
                             "Small8BitData", "Small32BitData", "Small8BitMask"}) {
        static std::vector<std::string> keep;
        keep.push_back(std::string(name) + " as picture");
        m.push_back({keep.back().c_str(), true});
    }
    m.push_back({"PutOnScrap", false});
    m.push_back({"Close", false});
    m.push_back({"Register(creator as string, type as string) as IconZRK", false});
    m.push_back({"Data as string", true});
    return m;
}

const std::vector<ExpectedClass> &ExpectedClasses() {
    static const std::vector<ExpectedClass> classes = {
        {"IconZRK", false, 16, true,
         {{"Handle", "Integer", 0}, {"Valid", "Boolean", 4}, {"Release", "Boolean", 12}, {"LastError", "Integer", 8}},
         {{"DrawIcon(g as graphics,x as integer,y as integer,width as integer,height as integer)", false},
          {"DrawIcon(g as graphics,x as integer,y as integer,width as integer,height as integer,align as integer)", false},
          {"DrawIcon(g as graphics,x as integer,y as integer,width as integer,height as integer,align as integer,transform as integer)", false},
          {"IconZRK(f as folderitem)", false},
          {"IconFamily as IconFamilyZRK", false},
          {"IsIconRefMaskEmpty as boolean", false},
          {"GetForeground as IconZRK", false},
          {"GetBackground as IconZRK", false},
          {"RetainCount as integer", false},
          {"IconZRK(type as string, creator as string)", false},
          {"IconZRK", false},
          {"PointInIcon(pointx as integer,pointy as integer,x as integer,y as integer,width as integer,height as integer,align as integer) as boolean", false},
          {"RectInIcon(rectx as integer,recty as integer,rectwidth as integer,rectheight as integer,x as integer,y as integer,width as integer,height as integer,align as integer) as boolean", false},
          {"Close", false}}},
        {"IconFamilyZRK", false, 20, true,
         {{"Handle", "Integer", 4}, {"Valid", "Boolean", 8}, {"LastError", "Integer", 12}, {"Release", "Boolean", 16},
          {"Dither", "Boolean", 0}},
         FamilyMethods()},
        {"folderitem", true, 0, false, {},
         {{"OpenAsIconFamilyZRK as IconFamilyZRK", false},
          {"OpenAsIconsFamilyZRK as IconFamilyZRK", false},
          {"IconZRK as picture", false},
          {"IconMaskZRK(width as integer) as picture", false},
          {"IconImageZRK(width as integer) as picture", false},
          {"IconZRK(width as integer) as picture", false},
          {"DrawIconZRK(g as Graphics,x as integer,y as integer)", false},
          {"DrawWideIconZRK(g as Graphics,x as integer,y as integer,width as integer)", false},
          {"DrawWideIconZRK(g as Graphics,x as integer,y as integer,width as integer, WindowsIconIndex as integer)", false},
          {"RemoveCustomIconFromFileZRK as integer", false},
          {"AddCustomIconZRK(icon as IconFamilyZRK, Compat as boolean) as integer", false},
          {"FinderUpdateZRK as integer", false}}},
    };
    return classes;
}

const char *const kGlobals[] = {
    "NewIconFamilyZRKFromScrap as IconFamilyZRK",
    "NewIconFamilyZRK as IconFamilyZRK",
    "CompositeIconsZRK(ForeGround as IconZRK, BackGround as IconZRK) as IconZRK",
};

class ShippedRegistrationTest : public zrk::PluginTest {
protected:
    ShippedRegistrationTest() : PluginTest("ZRKIconPlugin", /*shipped=*/true) {}
};

TEST_F(ShippedRegistrationTest, RegistersTheClassesExtensionAndGlobalsInOrder) {
    EXPECT_EQ(host().registeredVersion, 9);
    const std::vector<ExpectedClass> &classes = ExpectedClasses();
    const auto &regs = plugin->registrations;
    ASSERT_EQ(regs.size(), classes.size() + 3);
    for (size_t i = 0; i < classes.size(); i++) {
        const ExpectedClass &want = classes[i];
        SCOPED_TRACE(want.name);
        ASSERT_EQ(regs[i].kind, want.extension ? zrk::Registration::Extension : zrk::Registration::Class);
        const zrk::ClassInfo &got = *regs[i].cls;
        EXPECT_EQ(got.name, want.name);
        EXPECT_EQ(got.superName, "");
        EXPECT_EQ(got.dataSize, want.dataSize);
        EXPECT_EQ(got.flags, 0u);
        EXPECT_EQ(got.constructor, nullptr);
        EXPECT_EQ(got.destructor != nullptr, want.destructor);
        ASSERT_EQ(got.properties.size(), want.properties.size());
        for (size_t p = 0; p < want.properties.size(); p++) {
            SCOPED_TRACE(want.properties[p].name);
            const zrk::PropertyInfo &prop = got.properties[p];
            EXPECT_EQ(prop.name, want.properties[p].name);
            EXPECT_EQ(prop.type, want.properties[p].type);
            EXPECT_EQ(prop.group, "");
            EXPECT_EQ(prop.flags, 0u);
            EXPECT_EQ(prop.getter, kStandardAccessor);
            EXPECT_EQ(prop.setter, kStandardAccessor);
            EXPECT_EQ(prop.offset, want.properties[p].offset);
        }
        ASSERT_EQ(got.methods.size(), want.methods.size());
        for (size_t m = 0; m < want.methods.size(); m++) {
            SCOPED_TRACE(want.methods[m].declaration);
            const zrk::MethodInfo &method = got.methods[m];
            EXPECT_EQ(method.declaration, want.methods[m].declaration);
            EXPECT_NE(method.function, nullptr);
            EXPECT_EQ(method.setter != nullptr, want.methods[m].computed);
            EXPECT_EQ(method.flags, 0u);
        }
    }
    for (size_t g = 0; g < 3; g++) {
        const zrk::Registration &r = regs[classes.size() + g];
        SCOPED_TRACE(kGlobals[g]);
        ASSERT_EQ(r.kind, zrk::Registration::Global);
        EXPECT_EQ(r.global.declaration, kGlobals[g]);
        EXPECT_NE(r.global.function, nullptr);
        EXPECT_EQ(r.global.setter, nullptr);
        EXPECT_EQ(r.global.flags, 0u);
    }
}

}  // namespace
