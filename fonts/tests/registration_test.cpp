// The shipped ZRKFontPlugin DLL: what it registers, in order, record by record.
#include "testing.h"

#include "fixture.h"

#include <string>

namespace {

// Compares what the shipped library registers with the rows of fixture.h. Each row is converted
// into an expected class record, the folderitem extension is appended, and the whole list is
// checked together with the two global methods. Only then are the recorded registrations indexed
// directly, to check what declarations alone cannot show, such as which function serves as a
// destructor.
class FontRegistrationTest : public zrk::PluginTest {
protected:
    FontRegistrationTest() : PluginTest("ZRKFontPlugin", /*shipped=*/true) {}
};

using zrk::Accessor;

// Matches the whole declaration text, so a method with parameters or a result needs them in the
// argument too. The pointer refers into cls.methods and is valid only as long as that list;
// nullptr means no match.
const zrk::MethodInfo *MethodNamed(const zrk::ClassInfo &cls, const std::string &declaration) {
    for (const zrk::MethodInfo &m : cls.methods)
        if (m.declaration == declaration) return &m;
    return nullptr;
}

// The shared rows as registration records: read-only fields and plain methods.
zrk::ExpectedClass Expected(const fonts::ClassRow &row) {
    zrk::ExpectedClass c = {zrk::Registration::Class, row.name, "", row.dataSize, 0, row.constructor,
                            row.destructorIsClose,    {},       {}};
    // Accessor::None as the setter makes each field read-only, in line with the HasSetter check in
    // the family tests.
    for (const fonts::PropertyRow &p : row.properties)
        c.properties.push_back({p.name, p.type, Accessor::Standard, Accessor::None, p.offset});
    for (const fonts::MethodRow &m : row.methods) c.methods.push_back({m.declaration});
    return c;
}

TEST_F(FontRegistrationTest, RegistersFourClassesTheFolderItemMethodsAndTwoGlobalsInOrder) {
    const std::vector<fonts::ClassRow> &rows = fonts::FontClasses();
    std::vector<zrk::ExpectedClass> classes;
    for (const fonts::ClassRow &row : rows) classes.push_back(Expected(row));
    classes.push_back({zrk::Registration::Extension,
                       "folderitem",
                       "",
                       0,
                       0,
                       false,
                       false,
                       {},
                       zrk::PlainMethods({fonts::kActivate, fonts::kDeactivate})});
    // A fatal failure in the comparison ends the test here, before the indexing below relies on
    // the list having the expected length and order.
    ASSERT_NO_FATAL_FAILURE(zrk::ExpectRegistrations(
        *plugin, classes, zrk::PlainMethods({fonts::kGenerationCount, fonts::kGetFontFamily})));

    const std::vector<zrk::Registration> &regs = plugin->registrations;
    for (size_t i = 0; i < rows.size(); i++) {
        const zrk::ClassInfo &cls = *regs[i].cls;
        SCOPED_TRACE(cls.name);
        // FontZRK has no Close method, so there is nothing to compare its destructor with.
        if (!rows[i].destructorIsClose) continue;
        const zrk::MethodInfo *close = MethodNamed(cls, "Close");
        ASSERT_NE(close, nullptr);
        EXPECT_EQ(cls.destructor, close->function) << "the destructor is not the Close operation";
    }
    // The extension follows the classes, so with four rows it is registration 4, counting from 0.
    const zrk::ClassInfo &folderItem = *regs[rows.size()].cls;
    // The expected records carry only declarations, so activate and deactivate sharing one
    // function would otherwise go unnoticed.
    EXPECT_NE(folderItem.methods[0].function, folderItem.methods[1].function);
    EXPECT_EQ(host().registeredVersion, 9);
}

TEST_F(FontRegistrationTest, TheShippedLibraryHandsOutNoSystemTable) {
    EXPECT_EQ(plugin->SystemTable(), nullptr);
}

}  // namespace
