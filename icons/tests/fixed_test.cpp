// IconZRK, IconFamilyZRK, the global makers and the custom-icon folderitem methods: no icon
// service on Windows, only fixed results and LastError = -1 on the marked operations.
#include "fixture.h"

#include <functional>

namespace icontest {
namespace {

// Stored in both LastError fields before each row. It is neither 0 nor -1, so a field that still
// reads 12345 was left alone, and one cleared to 0 shows as a failure.
const int32_t kPoison = 12345;

// Property names without their type. The test below adds " as picture" to each and makes two rows
// of it, an assignment and a read.
const char *const kFamilyPictures[] = {
    "Thumbnail32BitData", "Thumbnail8BitMask", "Huge1BitMask",   "Huge1BitData",   "Huge4BitData",
    "Huge8BitData",       "Huge32BitData",     "Huge8BitMask",   "Large1BitMask",  "Large1BitData",
    "Large4BitData",      "Large8BitData",     "Large32BitData", "Large8BitMask",  "Small1BitMask",
    "Small1BitData",      "Small4BitData",     "Small8BitData",  "Small32BitData", "Small8BitMask",
};

// Brings a pointer, boolean or integer result to one type so that all rows can share a table: nil
// and false give 0, and int32_t -1 gives 0xFFFFFFFF. The branch must be "if constexpr", because
// reinterpret_cast from a bool or int32_t to uintptr_t does not compile.
template <class T> uint32_t Word(T v) {
    if constexpr (std::is_pointer_v<T>)
        return uint32_t(reinterpret_cast<uintptr_t>(v));
    else
        return uint32_t(v);
}

// Holds one IconZRK and one IconFamilyZRK whose fields SetUp fills with non-zero values, so that
// an operation that clears or overwrites one is noticed by ExpectFieldsKept. The canvas, file and
// text serve as arguments.
class FixedTest : public IconTest {
protected:
    void SetUp() override {
        IconTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be
        // checked again here before the host is used.
        if (HasFatalFailure()) return;
        icon = host().NewInstance("IconZRK");
        family = host().NewInstance("IconFamilyZRK");
        ASSERT_TRUE(icon && family);
        // Canvas and Item put what they return on the base fixture's release list. The two objects
        // and the string are made through the host directly, so TearDown has to release them
        // itself.
        canvas = Canvas(40, 40, &g);
        file = Item(samplePath);
        text = host().NewString("TEXT");
        for (REALobject o : {icon, family}) {
            // This has to come before any write to the object, as it is the one place where the
            // initial value is seen.
            EXPECT_EQ(host().GetInt(o, "LastError"), 0) << "a new object starts from zero";
            host().SetInt(o, "Handle", 0x1234567);
            host().SetBool(o, "Valid", true);
            host().SetBool(o, "Release", true);
        }
        // Dither is set and checked on the family only, which is why it stands outside the loop.
        host().SetBool(family, "Dither", true);
    }
    // Releases just the three references that SetUp took directly. Releasing canvas, g or file
    // here as well would release them twice, since IconTest::TearDown goes through its own list
    // afterwards.
    void TearDown() override {
        host().Release(text);
        host().Release(family);
        host().Release(icon);
        IconTest::TearDown();
    }
    // The fields no operation may touch.
    void ExpectFieldsKept(REALobject o) {
        // Must match the number stored in SetUp. LastError is left out of these checks because
        // marked operations do change it.
        EXPECT_EQ(host().GetInt(o, "Handle"), 0x1234567);
        EXPECT_TRUE(host().GetBool(o, "Valid"));
        EXPECT_TRUE(host().GetBool(o, "Release"));
        if (o == family) {
            EXPECT_TRUE(host().GetBool(o, "Dither"));
        }
    }

    REALobject icon = nullptr, family = nullptr;
    REALpicture canvas = nullptr;
    REALgraphics g = nullptr;
    REALfolderItem file = nullptr;
    REALstring text = nullptr;
};

TEST_F(FixedTest, EveryOperationAnswersItsFixedResult) {
    zrk::Host &h = host();
    // kNone means that neither object's LastError may change, even when the operation is called on
    // one of them, as with Close.
    enum Target { kIcon, kFamily, kNone };
    struct Row {
        std::string name;
        Target marked;  // whose LastError becomes -1
        uint32_t result;
        // Makes the call and returns its result through Word. Operations without a result return
        // 0u themselves, so for them the comparison with result proves nothing and the row rests
        // on the checks of LastError, fields and reference counts.
        std::function<uint32_t()> call;
    };
    const int32_t a = 1, b = 2, c = 3, d = 4, e = 5, f = 6, x = 7, y = 8, z = 9;
    // The lambdas capture by reference and run only in the loop further down, so the table must
    // not outlive this function's locals. Rows run in the order listed, on the same two objects.
    std::vector<Row> rows = {
        {"IconZRK.DrawIcon/5", kIcon, 0,
         [&] {
             h.CallMethod<void>(
                 icon, "DrawIcon(g as graphics,x as integer,y as integer,width as integer,height as integer)",
                 g, a, b, c, d);
             return 0u;
         }},
        {"IconZRK.DrawIcon/6", kIcon, 0,
         [&] {
             h.CallMethod<void>(icon,
                                "DrawIcon(g as graphics,x as integer,y as integer,width as integer,height as "
                                "integer,align as integer)",
                                g, a, b, c, d, e);
             return 0u;
         }},
        {"IconZRK.DrawIcon/7", kIcon, 0,
         [&] {
             h.CallMethod<void>(icon,
                                "DrawIcon(g as graphics,x as integer,y as integer,width as integer,height as "
                                "integer,align as integer,transform as integer)",
                                g, a, b, c, d, e, f);
             return 0u;
         }},
        {"IconZRK(f)", kNone, 0,
         [&] {
             h.CallMethod<void>(icon, "IconZRK(f as folderitem)", file);
             return 0u;
         }},
        {"IconZRK.IconFamily", kIcon, 0,
         [&] { return Word(h.CallMethod<REALobject>(icon, "IconFamily as IconFamilyZRK")); }},
        {"IconZRK.IsIconRefMaskEmpty", kIcon, 0,
         [&] { return Word(h.CallMethod<bool>(icon, "IsIconRefMaskEmpty as boolean")); }},
        {"IconZRK.GetForeground", kIcon, 0,
         [&] { return Word(h.CallMethod<REALobject>(icon, "GetForeground as IconZRK")); }},
        {"IconZRK.GetBackground", kIcon, 0,
         [&] { return Word(h.CallMethod<REALobject>(icon, "GetBackground as IconZRK")); }},
        {"IconZRK.RetainCount", kIcon, 0,
         [&] { return Word(h.CallMethod<int32_t>(icon, "RetainCount as integer")); }},
        {"IconZRK(type, creator)", kNone, 0,
         [&] {
             h.CallMethod<void>(icon, "IconZRK(type as string, creator as string)", text, text);
             return 0u;
         }},
        {"IconZRK()", kNone, 0,
         [&] {
             h.CallMethod<void>(icon, "IconZRK");
             return 0u;
         }},
        {"IconZRK.PointInIcon", kNone, 0,
         [&] {
             // The point (1,1) lies inside a 32 by 32 icon at (0,0), so a real hit test would
             // answer true. The expected 0 shows that the answer is fixed.
             return Word(
                 h.CallMethod<bool>(icon,
                                    "PointInIcon(pointx as integer,pointy as integer,x as integer,y as "
                                    "integer,width as integer,height as integer,align as integer) as boolean",
                                    a, a, int32_t(0), int32_t(0), int32_t(32), int32_t(32), int32_t(0)));
         }},
        {"IconZRK.RectInIcon", kNone, 0,
         [&] {
             // A 7 by 8 rectangle at (0,0) lies wholly inside the 9 by 9 icon at (0,0), and the
             // expected answer is still false.
             return Word(h.CallMethod<bool>(
                 icon,
                 "RectInIcon(rectx as integer,recty as integer,rectwidth as integer,rectheight as integer,x "
                 "as integer,y as integer,width as integer,height as integer,align as integer) as boolean",
                 int32_t(0), int32_t(0), x, y, int32_t(0), int32_t(0), z, z, int32_t(0)));
         }},
        {"IconZRK.Close", kNone, 0,
         [&] {
             // Close is expected to leave Handle, Valid and Release as they were and the object's
             // reference count at 1. Later rows go on using the same icon.
             h.CallMethod<void>(icon, "Close");
             return 0u;
         }},
        {"IconFamilyZRK.WriteFile", kFamily, 0,
         [&] {
             // The file is the copy of the sample program. Its write time and size are compared
             // after all rows, so a write that changed either would be found there.
             h.CallMethod<void>(family, "WriteFile(f as folderitem)", file);
             return 0u;
         }},
        {"IconFamilyZRK.PutOnScrap", kFamily, 0,
         [&] {
             h.CallMethod<void>(family, "PutOnScrap");
             return 0u;
         }},
        {"IconFamilyZRK.Close", kNone, 0,
         [&] {
             h.CallMethod<void>(family, "Close");
             return 0u;
         }},
        {"IconFamilyZRK.Register", kFamily, 0,
         [&] {
             return Word(h.CallMethod<REALobject>(
                 family, "Register(creator as string, type as string) as IconZRK", text, text));
         }},
        {"IconFamilyZRK.Data get", kNone, 0,
         [&] { return Word(h.CallMethod<REALstring>(family, "Data as string")); }},
        {"IconFamilyZRK.Data set", kNone, 0,
         [&] {
             // Assigns a non-nil string and reads the property back; the expected 0 means the read
             // gives nil, so the string was not kept.
             h.SetComputed(family, "Data as string", text);
             return Word(h.CallMethod<REALstring>(family, "Data as string"));
         }},
        {"NewIconFamilyZRKFromScrap", kNone, 0,
         [&] { return Word(h.CallGlobal<REALobject>("NewIconFamilyZRKFromScrap as IconFamilyZRK")); }},
        {"NewIconFamilyZRK", kNone, 0,
         [&] { return Word(h.CallGlobal<REALobject>("NewIconFamilyZRK as IconFamilyZRK")); }},
        {"CompositeIconsZRK", kNone, 0,
         [&] {
             // The same icon is passed for both parameters, and its count must still be 1
             // afterwards, so neither use may keep a reference.
             return Word(h.CallGlobal<REALobject>(
                 "CompositeIconsZRK(ForeGround as IconZRK, BackGround as IconZRK) as IconZRK", icon, icon));
         }},
        {"folderitem.OpenAsIconFamilyZRK", kNone, 0,
         [&] {
             return Word(
                 h.CallExtension<REALobject>("folderitem", file, "OpenAsIconFamilyZRK as IconFamilyZRK"));
         }},
        {"folderitem.OpenAsIconsFamilyZRK", kNone, 0,
         [&] {
             return Word(
                 h.CallExtension<REALobject>("folderitem", file, "OpenAsIconsFamilyZRK as IconFamilyZRK"));
         }},
        {"folderitem.RemoveCustomIconFromFileZRK", kNone, uint32_t(-1),
         [&] {
             // Failure is reported in the return value here, not in LastError: -1 passes through
             // Word as 0xFFFFFFFF, which equals uint32_t(-1) in the row.
             return Word(
                 h.CallExtension<int32_t>("folderitem", file, "RemoveCustomIconFromFileZRK as integer"));
         }},
        {"folderitem.AddCustomIconZRK", kNone, uint32_t(-1),
         [&] {
             return Word(h.CallExtension<int32_t>(
                 "folderitem", file, "AddCustomIconZRK(icon as IconFamilyZRK, Compat as boolean) as integer",
                 family, true));
         }},
        {"folderitem.FinderUpdateZRK", kNone, 0,
         [&] { return Word(h.CallExtension<int32_t>("folderitem", file, "FinderUpdateZRK as integer")); }},
    };
    for (const char *name : kFamilyPictures) {
        // The lambdas below copy this string, because it ends with each turn of the loop while
        // they run only after the loop.
        std::string decl = std::string(name) + " as picture";
        // The assigned picture is not kept: the read after the assignment still gives nil.
        rows.push_back({std::string("IconFamilyZRK.") + name + " set", kFamily, 0, [&h, this, decl] {
                            h.SetComputed(family, decl, canvas);
                            return 0u;
                        }});
        // Has to follow the assignment row of the same name, or the read would no longer show that
        // the picture was dropped.
        rows.push_back({std::string("IconFamilyZRK.") + name + " get", kFamily, 0,
                        [&h, this, decl] { return Word(h.CallMethod<REALpicture>(family, decl)); }});
    }

    WIN32_FILE_ATTRIBUTE_DATA before, after;
    ASSERT_TRUE(GetFileAttributesExA(samplePath.c_str(), GetFileExInfoStandard, &before));
    // The counts that must hold after every row: canvas stands at 2 and the others at 1. They are
    // not restored between rows, so one leaked or surplus release also fails the rows after it;
    // the first failing row is the one to look at.
    std::vector<std::pair<const void *, int32_t>> borrowed = {{icon, 1}, {family, 1}, {canvas, 2},
                                                              {g, 1},    {file, 1},   {text, 1}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Both are reset for each row, since a marked row leaves -1 behind. After
        // IconFamilyZRK.Register, for example, the family must read -1 and the icon still 12345.
        h.SetInt(icon, "LastError", kPoison);
        h.SetInt(family, "LastError", kPoison);
        EXPECT_EQ(row.call(), row.result);
        EXPECT_EQ(h.GetInt(icon, "LastError"), row.marked == kIcon ? -1 : kPoison);
        EXPECT_EQ(h.GetInt(family, "LastError"), row.marked == kFamily ? -1 : kPoison);
        ExpectFieldsKept(icon);
        ExpectFieldsKept(family);
        for (auto &ref : borrowed) EXPECT_EQ(h.RefCount(ref.first), ref.second) << "a borrowed argument";
    }
    // Checked once after all rows, so a failure here does not tell which operation drew.
    EXPECT_TRUE(Read(canvas).Blank()) << "something drew into the graphics";
    ASSERT_TRUE(GetFileAttributesExA(samplePath.c_str(), GetFileExInfoStandard, &after));
    EXPECT_EQ(CompareFileTime(&before.ftLastWriteTime, &after.ftLastWriteTime), 0) << "the file was touched";
    EXPECT_EQ(before.nFileSizeLow, after.nFileSizeLow);
}

TEST_F(FixedTest, PropertiesKeepWhatIsStored) {
    struct Row {
        const char *name;
        // Points to the fixture's field, which SetUp has filled by the time the table is built.
        REALobject *object;
        bool boolean;
    } rows[] = {
        {"IconZRK.Handle", &icon, false},
        {"IconZRK.Valid", &icon, true},
        {"IconZRK.Release", &icon, true},
        {"IconZRK.LastError", &icon, false},
        {"IconFamilyZRK.Handle", &family, false},
        {"IconFamilyZRK.Valid", &family, true},
        {"IconFamilyZRK.LastError", &family, false},
        {"IconFamilyZRK.Release", &family, true},
        {"IconFamilyZRK.Dither", &family, true},
    };
    // Each property in turn gets a value that differs from every other field, so fields that
    // overlapped would show.
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Clears all nine properties first, which also removes the non-zero values from SetUp and
        // the value the previous row stored.
        for (const Row &other : rows) {
            // Takes the part after the dot, so "IconZRK.Handle" gives "Handle". Every name in the
            // table needs a dot, as strchr would otherwise return null.
            const char *prop = std::strchr(other.name, '.') + 1;
            if (other.boolean)
                host().SetBool(*other.object, prop, false);
            else
                host().SetInt(*other.object, prop, 0);
        }
        const char *prop = std::strchr(row.name, '.') + 1;
        // None of the four bytes of -123456789 (0xF8A432EB) is zero, so a field sharing even one
        // byte with the integer would no longer read as 0 or false.
        if (row.boolean)
            host().SetBool(*row.object, prop, true);
        else
            host().SetInt(*row.object, prop, -123456789);
        for (const Row &other : rows) {
            SCOPED_TRACE(std::string("reading ") + other.name);
            const char *otherProp = std::strchr(other.name, '.') + 1;
            // Compares addresses, so both loops must walk the same array by reference. Storing
            // IconZRK.Valid must leave IconFamilyZRK.Valid false too, which shows that the two
            // objects do not share storage.
            bool same = &other == &row;
            if (other.boolean)
                EXPECT_EQ(host().GetBool(*other.object, otherProp), same);
            else
                EXPECT_EQ(host().GetInt(*other.object, otherProp), same ? -123456789 : 0);
        }
    }
}

}  // namespace
}  // namespace icontest
