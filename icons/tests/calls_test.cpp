// The drawing and extraction calls behind the folderitem icon methods, watched through the
// library's system table: drawing modes, sizes, targets, and every icon destroyed afterwards.
#include "fixture.h"
#include "system.h"

#include <functional>

namespace icontest {
namespace {

// Replaces the three entries of the plug-in's system table with watchers that note their arguments
// and then pass the call on, so drawing still happens for real. Each test calls the folderitem
// methods through the host by their declaration strings and compares the notes with a table of
// rows. The notes live in globals, because the watchers are plain function pointers with no room
// for a fixture pointer; they are therefore emptied in SetUp and again before each row. The
// extraction watcher can also return a scripted answer in place of the real one.
struct DrawCall {
    HDC dc;
    int x, y;
    HICON icon;
    int width, height;
    UINT flags;
};

// The real calls, saved in SetUp. The watchers must go through this copy: the plug-in's own table
// points back at them.
IconsSystem gReal;
std::vector<DrawCall> gDrawIconEx, gDrawIcon;
std::vector<std::pair<std::string, UINT>> gExtracts;
std::vector<HICON> gExtracted;
bool gScripted = false;  // answer ExtractIconA with gAnswer instead of the real call
uintptr_t gAnswer = 0;

// Step and brush are checked on the spot instead of being noted, since the same 0 and null are
// expected from every method.
BOOL WINAPI WatchDrawIconEx(HDC dc, int x, int y, HICON icon, int width, int height, UINT step, HBRUSH brush,
                            UINT flags) {
    gDrawIconEx.push_back({dc, x, y, icon, width, height, flags});
    EXPECT_EQ(step, 0u);
    EXPECT_EQ(brush, nullptr);
    return gReal.drawIconEx(dc, x, y, icon, width, height, step, brush, flags);
}

// DrawIcon takes no size or flags, so those members of the note are filled with 0.
BOOL WINAPI WatchDrawIcon(HDC dc, int x, int y, HICON icon) {
    gDrawIcon.push_back({dc, x, y, icon, 0, 0, 0});
    return gReal.drawIcon(dc, x, y, icon);
}

// Notes both the request and the answer, so entry 0 of gExtracts belongs to entry 0 of gExtracted.
// A null path is noted as "(null)" because a std::string cannot be built from a null pointer.
HICON WINAPI WatchExtractIconA(HINSTANCE instance, LPCSTR path, UINT index) {
    EXPECT_EQ(instance, nullptr);
    gExtracts.push_back({path ? path : "(null)", index});
    HICON icon = gScripted ? reinterpret_cast<HICON>(gAnswer) : gReal.extractIconA(instance, path, index);
    gExtracted.push_back(icon);
    return icon;
}

// GetIconInfo fails for a handle that no longer names an icon. When it succeeds it creates bitmaps
// that the caller owns, so they are deleted here; hbmColor is null for a black and white icon.
bool Destroyed(HICON icon) {
    ICONINFO info;
    if (!GetIconInfo(icon, &info)) return true;
    if (info.hbmColor) DeleteObject(info.hbmColor);
    if (info.hbmMask) DeleteObject(info.hbmMask);
    return false;
}

class CallTest : public IconTest {
protected:
    void SetUp() override {
        IconTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the code below would go on with a plug-in that may not be loaded.
        if (HasFatalFailure()) return;
        IconsSystem *table = plugin->Table<IconsSystem>();
        ASSERT_NE(table, nullptr);
        // The copy has to come before the overwrite. The table must still hold the real calls at
        // this point: if it held the watchers, each would end up calling itself.
        gReal = *table;
        *table = {WatchDrawIconEx, WatchDrawIcon, WatchExtractIconA};
        gDrawIconEx.clear();
        gDrawIcon.clear();
        gExtracts.clear();
        gExtracted.clear();
        gScripted = false;
        canvas = Canvas(64, 64, &g);
        sample = Item(samplePath);
    }
    REALpicture canvas = nullptr;
    REALgraphics g = nullptr;
    REALfolderItem sample = nullptr;
};

// Covers the methods that draw the shell's icon. Each row gives the one DrawIconEx call expected,
// with the single width standing for height too, since the icon is drawn square.
TEST_F(CallTest, ShellIconIsDrawnOnceWithTheModeAndSizeAndThenDestroyed) {
    zrk::Host &h = host();
    HDC canvasDC = h.DCOf(g);
    struct Row {
        const char *name;
        std::function<REALpicture()> call;  // the new picture, or nullptr for drawing methods
        int x, y, width;
        UINT flags;
    } rows[] = {
        {"IconZRK", [&] { return h.CallExtension<REALpicture>("folderitem", sample, "IconZRK as picture"); },
         0, 0, 32, DI_NORMAL},
        {"IconZRK(17)",
         [&] {
             return h.CallExtension<REALpicture>("folderitem", sample, "IconZRK(width as integer) as picture",
                                                 int32_t(17));
         },
         0, 0, 17, DI_NORMAL},
        {"IconMaskZRK(20)",
         [&] {
             return h.CallExtension<REALpicture>("folderitem", sample,
                                                 "IconMaskZRK(width as integer) as picture", int32_t(20));
         },
         0, 0, 20, DI_MASK},
        {"IconImageZRK(40)",
         [&] {
             return h.CallExtension<REALpicture>("folderitem", sample,
                                                 "IconImageZRK(width as integer) as picture", int32_t(40));
         },
         0, 0, 40, DI_IMAGE},
        {"DrawIconZRK",
         [&] {
             h.CallExtension<void>("folderitem", sample,
                                   "DrawIconZRK(g as Graphics,x as integer,y as integer)", g, int32_t(5),
                                   int32_t(6));
             return REALpicture(nullptr);
         },
         5, 6, 32, DI_NORMAL},
        {"DrawWideIconZRK(48)",
         [&] {
             h.CallExtension<void>(
                 "folderitem", sample,
                 "DrawWideIconZRK(g as Graphics,x as integer,y as integer,width as integer)", g, int32_t(-3),
                 int32_t(7), int32_t(48));
             return REALpicture(nullptr);
         },
         -3, 7, 48, DI_NORMAL},
        {"DrawWideIconZRK(0)",
         [&] {
             // Width 0 must reach DrawIconEx unchanged, unlike a negative width, which
             // DrawFileIcon turns away.
             h.CallExtension<void>(
                 "folderitem", sample,
                 "DrawWideIconZRK(g as Graphics,x as integer,y as integer,width as integer)", g, int32_t(1),
                 int32_t(2), int32_t(0));
             return REALpicture(nullptr);
         },
         1, 2, 0, DI_NORMAL},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        gDrawIconEx.clear();
        REALpicture picture = row.call();
        // Fatal, because the next line reads entry 0. It also catches a method that draws twice.
        ASSERT_EQ(gDrawIconEx.size(), 1u);
        const DrawCall &c = gDrawIconEx[0];
        EXPECT_EQ(c.x, row.x);
        EXPECT_EQ(c.y, row.y);
        EXPECT_EQ(c.width, row.width);
        EXPECT_EQ(c.height, row.width);
        EXPECT_EQ(c.flags, row.flags);
        // By now the method has returned, so its IconHandle has gone out of scope and destroyed
        // the icon.
        EXPECT_TRUE(Destroyed(c.icon)) << "the shell's icon was not destroyed";
        // A picture method that drew but answered nil would fall into the other branch and fail
        // there, as its target is not the canvas.
        if (picture) {
            REALgraphics pictureG = h.GraphicsOf(picture);
            EXPECT_EQ(c.dc, h.DCOf(pictureG)) << "drawn somewhere else than into the new picture";
            // The test gives back both the graphics it asked for and the picture the method
            // created, row by row.
            h.Release(pictureG);
            h.Release(picture);
        } else {
            EXPECT_EQ(c.dc, canvasDC);
        }
    }
    // These two lists are not emptied inside the loop, so the check covers all rows at once.
    EXPECT_TRUE(gDrawIcon.empty());
    EXPECT_TRUE(gExtracts.empty());
}

// Covers the method that takes an icon index. In each row, extracted tells whether ExtractIconA is
// reached at all, and drawn whether its answer counts as a handle; answer matters only when
// scripted is true.
TEST_F(CallTest, IndexedIconIsExtractedByIndexDrawnAndDestroyed) {
    struct Row {
        const char *name;
        int32_t index;
        bool scripted;
        uintptr_t answer;
        bool extracted, drawn;
    } rows[] = {
        {"index 0", 0, false, 0, true, true},
        {"index 1", 1, false, 0, true, true},
        {"index -2: the icon with resource number 2", -2, false, 0, true, true},
        {"index past the last icon", 7, false, 0, true, false},
        // -1 would ask for the number of icons, and 1 is the answer for a file without any:
        // neither is an icon handle to draw or destroy.
        {"index -1 is never asked for", -1, false, 0, false, false},
        {"answer 1: no icon file", 0, true, 1, true, false},
        {"answer 0: no icon", 0, true, 0, true, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        gExtracts.clear();
        gExtracted.clear();
        gDrawIcon.clear();
        gScripted = row.scripted;
        gAnswer = row.answer;
        // The width of 48 is passed only to show that it has no effect: the icon goes to DrawIcon,
        // which takes no size.
        host().CallExtension<void>("folderitem", sample,
                                   "DrawWideIconZRK(g as Graphics,x as integer,y as integer,width as "
                                   "integer, WindowsIconIndex as integer)",
                                   g, int32_t(10), int32_t(20), int32_t(48), row.index);
        ASSERT_EQ(gExtracts.size(), row.extracted ? 1u : 0u);
        if (row.extracted) {
            EXPECT_EQ(gExtracts[0].first, samplePath);
            // The index travels as unsigned, so -2 arrives as 4294967294; the expected value is
            // converted the same way.
            EXPECT_EQ(gExtracts[0].second, UINT(row.index));
        }
        ASSERT_EQ(gDrawIcon.size(), row.drawn ? 1u : 0u);
        if (row.drawn) {
            EXPECT_EQ(gDrawIcon[0].dc, host().DCOf(g));
            EXPECT_EQ(gDrawIcon[0].x, 10);
            EXPECT_EQ(gDrawIcon[0].y, 20);
            // Ties the two notes together: the handle drawn is the very one extracted, so the next
            // check looks at the right icon.
            EXPECT_EQ(gDrawIcon[0].icon, gExtracted[0]);
            EXPECT_TRUE(Destroyed(gDrawIcon[0].icon)) << "the extracted icon was not destroyed";
        }
    }
    // Holds for all rows, as this list is emptied only in SetUp: no indexed icon was stretched.
    EXPECT_TRUE(gDrawIconEx.empty());
}

}  // namespace
}  // namespace icontest
